/*
 * Hands out audio handles, loads and starts their clips, and moves their volume over time with
 * fades. A handle goes back through RecycleAudioAsset and keeps its source for the next use, until
 * ReleaseAll destroys it. Pausing and stopping music change playStatus at once but leave the
 * source running until a fade-out ends and its callback acts. A handle has at most one fade, so a
 * later request takes over the running one, end callback included. Fades move only while Update is
 * called.
 */
#include "Core/Audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "host/Log.h"
#include "host/Time.h"

namespace VornEngine::Core {

void AudioFade::initialize() {
    fadeStatus = fadeType == AudioFadeType::FadeIn ? AudioFadeStatus::FadeIn : AudioFadeStatus::FadeOut;
    // Starting from the source's present level lets a new fade take over a half-finished one
    // without a jump.
    tempVolume = audioAsset ? audioAsset->volume() : 0.0f;
}

AudioPlayer::AudioPlayer(Host::GameObject* object) : sceneObject(object) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::Update() {
    // Unscaled time keeps fades moving while the game's time scale is zero.
    UpdateFade(Host::Time::unscaledDeltaTime());
    OnUpdate();
}

// Use the result at once: when the fade is removed, its record is blanked and reused for another
// handle.
const AudioFade* AudioPlayer::FadeOf(const AudioAsset* handle) const {
    for (auto& f : mFadeDict)
        if (f->audioAsset.get() == handle) return f.get();
    return nullptr;
}

// The carrier counts only when a new handle is made, with the player's own object as the fallback;
// a cached handle keeps the source it has. If neither object exists, the handle comes back without
// a source.
AudioAssetPtr AudioPlayer::GetCacheAudioAsset(Host::GameObject* carrier, bool is3D, AudioAssetType type) {
    AudioAssetPtr handle;
    while (!mAudioAssetCache.empty() && !handle) {
        handle = mAudioAssetCache.back();
        mAudioAssetCache.pop_back();
        if (!handle->audioSource.Get()) handle.reset();  // its carrier is gone: make a new one
    }
    if (handle) {
        handle->Reset();
    } else {
        handle = std::make_shared<AudioAsset>();
        if (!carrier) carrier = sceneObject.Get();
        if (carrier) handle->audioSource = Host::WeakRef<Host::AudioSource>(carrier->AddComponent<Host::AudioSource>());
        // Only new handles are tracked; a cached one was tracked when it was made.
        Track(handle);
    }
    if (Host::AudioSource* s = handle->audioSource.Get()) s->SetSpatialBlend(is3D ? 1.0f : 0.0f);
    handle->assetType = type;
    handle->SetTotalVolume(type == AudioAssetType::Sound ? soundVolume : musicVolume);
    return handle;
}

// Loads the clip synchronously and starts it. On any failure the handle keeps its previous clip,
// asset name and loader, and the loader taken here is given back.
void AudioPlayer::PlayWithAudioClip(AudioAsset& handle, const std::string& asset, bool loop, float volumeScale,
                                    float delay, float pitch) {
    std::shared_ptr<AssetBundleLoader> loader;
    try {
        loader = AssetBundleLoader::Allocate(asset, nullptr);
    } catch (const std::exception&) {
        loader.reset();  // already logged by the mapping
    }
    std::shared_ptr<Host::AudioClip> clip;
    if (loader) {
        if (!loader->LoadSync()) {
            loader->Unload();
            loader.reset();
        } else {
            auto res = loader->assetRes();
            clip = res ? res->GetAsset<Host::AudioClip>() : nullptr;
            if (!clip) {
                std::string name = res && res->asset() ? res->asset()->name() : asset;
                Host::Debug::LogError("无法加载音频文件: " + name);
                loader->Unload();  // not a clip: give the bundle back
                loader.reset();
            }
        }
    }
    if (!clip) {
        Host::Debug::LogError("音频文件无法播放, 无法加载音频文件");
        return;
    }
    Host::AudioSource* s = handle.audioSource.Get();
    if (!s) {
        loader->Unload();
        return;
    }
    // If the same loader object comes back, it must stay loaded, because the new clip comes from
    // it.
    if (handle.assetLoader && handle.assetLoader != loader) handle.UnloadLoader();  // the old clip's bundle
    handle.asset = asset;
    handle.assetLoader = loader;
    // The clip has to be set before Play, which does nothing on a source without one.
    s->SetClip(clip);
    s->SetLoop(loop);
    s->SetPitch(pitch);
    handle.SetVolumeScale(volumeScale);
    handle.Play(delay);
}

// Pass a handle once per use: the cache does not look for duplicates, and a second entry would
// give one source to two users.
void AudioPlayer::RecycleAudioAsset(const AudioAssetPtr& handle) {
    RemoveFade(handle.get());
    Host::AudioSource* s = handle->audioSource.Get();
    // The source lets go of the clip before the bundle behind it is unloaded.
    if (s && s->clip()) s->SetClip(nullptr);
    handle->UnloadLoader();
    mAudioAssetCache.push_back(handle);
}

void AudioPlayer::PlayMusicWithAudioAsset(const AudioAssetPtr& handle, const std::string& asset, bool loop,
                                          float volumeScale, float delay, float fadeTime) {
    // Asking for the asset that is already playing changes nothing. If it was paused or stopped,
    // it fades back in without being loaded again.
    if (handle->asset == asset && !asset.empty()) {
        if (handle->playStatus == AudioPlayStatus::Playing) return;
        AddFade(handle, AudioFadeType::FadeIn, fadeTime, delay, nullptr, nullptr);
        handle->Play();
        return;
    }
    // A handle that is not playing gets half the time: 1.0 becomes 0.5.
    float time = handle->playStatus == AudioPlayStatus::Playing ? fadeTime : fadeTime * 0.5f;
    // AddFade reads the volume first and then runs this callback at once, so the fade-in goes on
    // from the level before the clip switch. The callback is not stored, so capturing this is
    // fine.
    AddFade(
        handle, AudioFadeType::FadeIn, time, delay,
        [this, asset, loop, volumeScale, delay](AudioAsset& h) { PlayWithAudioClip(h, asset, loop, volumeScale, delay, 1); },
        nullptr);
}

void AudioPlayer::PauseMusicWithAudioAsset(const AudioAssetPtr& handle, bool isPause, float fadeTime) {
    if (isPause && handle->playStatus == AudioPlayStatus::Playing) {
        // The status changes before the fade ends, so a second pause is ignored and a resume
        // during the fade-out is recognised. That resume replaces the fade's end callback, and the
        // pending pause never happens.
        handle->playStatus = AudioPlayStatus::Pause;
        AddFade(handle, AudioFadeType::FadeOut, fadeTime, 0, nullptr, [](AudioAsset& h) {
            if (Host::AudioSource* s = h.audioSource.Get()) s->Pause();
        });
    } else if (!isPause && handle->playStatus == AudioPlayStatus::Pause) {
        handle->Play();
        AddFade(handle, AudioFadeType::FadeIn, fadeTime, 0, nullptr, nullptr);
    }
}

void AudioPlayer::StopMusicWithAudioAsset(const AudioAssetPtr& handle, float fadeTime) {
    if (handle->playStatus == AudioPlayStatus::Stop) return;
    // With the status already Stop, playing the same asset during the fade-out turns it into a
    // fade-in and drops the pending stop.
    handle->playStatus = AudioPlayStatus::Stop;
    AddFade(handle, AudioFadeType::FadeOut, fadeTime, 0, nullptr, [](AudioAsset& h) {
        if (Host::AudioSource* s = h.audioSource.Get()) s->Stop();
    });
}

void AudioPlayer::AddFade(const AudioAssetPtr& handle, AudioFadeType type, float fadeTime, float delay,
                          AudioFadeCallback fadeCompleteCallback, AudioFadeCallback fadeOutCompleteCallback) {
    std::shared_ptr<AudioFade> fade;
    for (auto& f : mFadeDict)
        if (f->audioAsset == handle) fade = f;
    if (!fade) {
        if (!mFadeCache.empty()) {
            fade = mFadeCache.back();
            mFadeCache.pop_back();
        } else {
            fade = std::make_shared<AudioFade>();
        }
        mFadeDict.push_back(fade);
    }
    // A fade that ended this frame and is taken again must not be dropped at the end of the pass.
    mFadeDeletes.erase(std::remove(mFadeDeletes.begin(), mFadeDeletes.end(), handle.get()), mFadeDeletes.end());
    fade->audioAsset = handle;
    fade->fadeType = type;
    // Avoids a division by zero in UpdateFade; with so short a time the fade ends on the next
    // normal frame.
    fade->fadeTime = fadeTime <= 0 ? 1e-6f : fadeTime;
    fade->delayTime = delay;
    fade->initialize();
    fade->fadeCompleteCallback = nullptr;
    fade->fadeOutCompleteCallback = std::move(fadeOutCompleteCallback);
    // Runs immediately, not when the fade ends, and comes last so that the fade is fully set up by
    // then.
    if (fadeCompleteCallback) fadeCompleteCallback(*handle);
}

void AudioPlayer::RemoveFade(const AudioAsset* handle) {
    for (auto it = mFadeDict.begin(); it != mFadeDict.end(); ++it) {
        if ((*it)->audioAsset.get() == handle) {
            // Holds the record past the erase. It is blanked before caching, so the cache keeps no
            // handle or callback alive.
            auto fade = *it;
            mFadeDict.erase(it);
            *fade = AudioFade{};
            mFadeCache.push_back(fade);
            return;
        }
    }
}

void AudioPlayer::UpdateFade(float dt) {
    if (mFadeDict.empty()) return;
    mFadeDeletes.clear();
    auto fades = mFadeDict;
    for (auto& f : fades) {
        AudioAsset& h = *f->audioAsset;
        if (!h.audioSource.Get()) {  // its source is gone: end quietly
            f->fadeOutCompleteCallback = nullptr;
            mFadeDeletes.push_back(&h);
            continue;
        }
        float target = h.totalVolume() * h.volumeScale();
        auto fadeIn = [&] {
            // Rises at twice the rate of a fade-out. With target 0.8, fadeTime 0.5 and dt 0.1 the
            // step is 0.32, so from silence it passes 0.32 and 0.64 and is held at 0.8 on the
            // third frame; fading out takes steps of 0.16.
            f->tempVolume += dt * (target / f->fadeTime * 2);
            h.SetVolume(f->tempVolume);
            if (f->tempVolume >= target) {
                h.SetVolume(target);
                return true;
            }
            return false;
        };
        auto fadeOut = [&] {
            f->tempVolume -= target / f->fadeTime * dt;
            h.SetVolume(f->tempVolume);
            if (f->tempVolume <= 0) {
                h.SetVolume(0);
                return true;
            }
            return false;
        };
        bool done = false;
        switch (f->fadeType) {
        case AudioFadeType::FadeIn: done = fadeIn(); break;
        case AudioFadeType::FadeOut: done = fadeOut(); break;
        // Runs one phase per frame: out, wait, in. A delayTime of 0.2 at dt 0.125 takes two
        // frames, and the rise starts on the one after.
        case AudioFadeType::FadeOut2In:
            if (f->fadeStatus == AudioFadeStatus::FadeOut) {
                if (fadeOut()) f->fadeStatus = AudioFadeStatus::Delay;
            } else if (f->fadeStatus == AudioFadeStatus::Delay) {
                f->delayTime -= dt;
                if (f->delayTime <= 0) f->fadeStatus = AudioFadeStatus::FadeIn;
            } else if (f->fadeStatus == AudioFadeStatus::FadeIn) {
                if (fadeIn()) {
                    f->fadeStatus = AudioFadeStatus::Complete;
                    done = true;
                }
            }
            break;
        }
        if (done) mFadeDeletes.push_back(&h);
    }
    // Works on a copy, because an end callback may call AddFade, which edits mFadeDeletes.
    auto deletes = mFadeDeletes;
    for (AudioAsset* h : deletes) {
        std::shared_ptr<AudioFade> fade;
        for (auto& f : mFadeDict)
            if (f->audioAsset.get() == h) fade = f;
        if (!fade) continue;
        // RemoveFade blanks the record, so the handle and callback are taken out first. Calling
        // back after the removal lets the callback start a new fade on the same handle.
        auto keep = fade->audioAsset;
        auto callback = std::move(fade->fadeOutCompleteCallback);
        fade->fadeOutCompleteCallback = nullptr;
        RemoveFade(h);
        if (callback && keep->audioSource.Get()) callback(*keep);
    }
    mFadeDeletes.clear();
}

void AudioPlayer::DestroySource(AudioAsset& handle) {
    RemoveFade(&handle);  // never drive a destroyed source
    if (Host::AudioSource* s = handle.audioSource.Get()) {
        // Silent now; the component goes at the end of the frame, which is safe
        // also while its object is being torn down.
        s->Stop();
        Host::Object::Destroy(s);
    }
    // Destruction is deferred, so the reference is cleared here to make the handle read as having
    // no source from now on.
    handle.audioSource.Reset();
    handle.UnloadLoader();
    handle.playStatus = AudioPlayStatus::Stop;
}

void AudioPlayer::ReleaseAll() {
    // Must come before the caches are cleared: mMade holds weak references, and a handle owned
    // only by the cache would expire with its source still on the object.
    for (auto& w : mMade)
        if (auto h = w.lock()) DestroySource(*h);
    mMade.clear();
    mFadeDict.clear();
    mFadeCache.clear();
    mAudioAssetCache.clear();
}

} // namespace VornEngine::Core
