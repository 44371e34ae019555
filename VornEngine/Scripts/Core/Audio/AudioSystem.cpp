#include "Core/Audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "Core/Table/Generated/AudioTable.h"
#include "host/KeyValueStore.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/ui/UIRoot.h"

HOST_TYPE_NAME(VornEngine::Core::AudioSystem, "VornEngine.Core.AudioSystem");
HOST_TYPE_NAME(VornEngine::ComponentSingleton<VornEngine::Core::AudioSystem>,
               "VornEngine.ComponentSingleton`1[VornEngine.Core.AudioSystem]");

namespace VornEngine::Core {

namespace {

constexpr const char* kIsMusic = "Syste_IsMusic";
constexpr const char* kIsSound = "Syste_IsSound";
constexpr const char* kMusicVolume = "System_musicVolume";
constexpr const char* kSoundVolume = "System_soundVolume";

struct Hooks {
    std::function<std::optional<std::string>(int)> lookup;
    std::function<void()> mapCheck;
};

Hooks& TheHooks() {
    static Hooks h;
    return h;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

// ---- AudioAsset ----

void AudioAsset::SetTotalVolume(float v) {
    _totalVolume = v;
    SetVolume(v * _volumeScale);
}

void AudioAsset::SetVolumeScale(float v) {
    _volumeScale = v;
    SetVolume(_totalVolume * v);
}

float AudioAsset::volume() const {
    Host::AudioSource* s = audioSource.Get();
    return s ? s->volume() : 0.0f;
}

void AudioAsset::SetVolume(float v) {
    if (Host::AudioSource* s = audioSource.Get()) s->SetVolume(v);
}

void AudioAsset::Reset() {
    asset.clear();
    if (Host::AudioSource* s = audioSource.Get()) s->SetPitch(1);
}

void AudioAsset::Play(float delay) {
    Host::AudioSource* s = audioSource.Get();
    if (!s || !s->hasClip()) return;
    s->Play(delay);
    playStatus = AudioPlayStatus::Playing;
}

void AudioAsset::Pause() {
    Host::AudioSource* s = audioSource.Get();
    if (!s || !s->hasClip() || !s->isPlaying()) return;
    s->Pause();
    playStatus = AudioPlayStatus::Pause;
}

void AudioAsset::Stop() {
    if (Host::AudioSource* s = audioSource.Get()) s->Stop();
    playStatus = AudioPlayStatus::Stop;
}

void AudioAsset::Update() {
    if (playStatus == AudioPlayStatus::Stop) return;
    Host::AudioSource* s = audioSource.Get();
    if (!s) {
        Stop();
        return;
    }
    if (s->isPlaying() || playStatus == AudioPlayStatus::Pause) return;
    Stop();
}

void AudioAsset::UnloadLoader() {
    if (assetLoader) {
        auto loader = std::move(assetLoader);
        assetLoader.reset();
        loader->Unload();
    }
}

// ---- AudioFade ----

void AudioFade::initialize() {
    fadeStatus = fadeType == AudioFadeType::FadeIn ? AudioFadeStatus::FadeIn : AudioFadeStatus::FadeOut;
    tempVolume = audioAsset ? audioAsset->volume() : 0.0f;
}

// ---- AudioPlayer ----

AudioPlayer::AudioPlayer(Host::GameObject* object) : sceneObject(object) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::Update() {
    UpdateFade(Host::Time::unscaledDeltaTime());
    OnUpdate();
}

const AudioFade* AudioPlayer::FadeOf(const AudioAsset* handle) const {
    for (auto& f : mFadeDict)
        if (f->audioAsset.get() == handle) return f.get();
    return nullptr;
}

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
        Track(handle);
    }
    if (Host::AudioSource* s = handle->audioSource.Get()) s->SetSpatialBlend(is3D ? 1.0f : 0.0f);
    handle->assetType = type;
    handle->SetTotalVolume(type == AudioAssetType::Sound ? soundVolume : musicVolume);
    return handle;
}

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
    if (handle.assetLoader && handle.assetLoader != loader) handle.UnloadLoader();  // the old clip's bundle
    handle.asset = asset;
    handle.assetLoader = loader;
    s->SetClip(clip);
    s->SetLoop(loop);
    s->SetPitch(pitch);
    handle.SetVolumeScale(volumeScale);
    handle.Play(delay);
}

void AudioPlayer::RecycleAudioAsset(const AudioAssetPtr& handle) {
    RemoveFade(handle.get());
    Host::AudioSource* s = handle->audioSource.Get();
    if (s && s->clip()) s->SetClip(nullptr);
    handle->UnloadLoader();
    mAudioAssetCache.push_back(handle);
}

void AudioPlayer::PlayMusicWithAudioAsset(const AudioAssetPtr& handle, const std::string& asset, bool loop,
                                          float volumeScale, float delay, float fadeTime) {
    if (handle->asset == asset && !asset.empty()) {
        if (handle->playStatus == AudioPlayStatus::Playing) return;
        AddFade(handle, AudioFadeType::FadeIn, fadeTime, delay, nullptr, nullptr);
        handle->Play();
        return;
    }
    float time = handle->playStatus == AudioPlayStatus::Playing ? fadeTime : fadeTime * 0.5f;
    AddFade(
        handle, AudioFadeType::FadeIn, time, delay,
        [this, asset, loop, volumeScale, delay](AudioAsset& h) { PlayWithAudioClip(h, asset, loop, volumeScale, delay, 1); },
        nullptr);
}

void AudioPlayer::PauseMusicWithAudioAsset(const AudioAssetPtr& handle, bool isPause, float fadeTime) {
    if (isPause && handle->playStatus == AudioPlayStatus::Playing) {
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
    fade->fadeTime = fadeTime <= 0 ? 1e-6f : fadeTime;
    fade->delayTime = delay;
    fade->initialize();
    fade->fadeCompleteCallback = nullptr;
    fade->fadeOutCompleteCallback = std::move(fadeOutCompleteCallback);
    if (fadeCompleteCallback) fadeCompleteCallback(*handle);
}

void AudioPlayer::RemoveFade(const AudioAsset* handle) {
    for (auto it = mFadeDict.begin(); it != mFadeDict.end(); ++it) {
        if ((*it)->audioAsset.get() == handle) {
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
    auto deletes = mFadeDeletes;
    for (AudioAsset* h : deletes) {
        std::shared_ptr<AudioFade> fade;
        for (auto& f : mFadeDict)
            if (f->audioAsset.get() == h) fade = f;
        if (!fade) continue;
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
    handle.audioSource.Reset();
    handle.UnloadLoader();
    handle.playStatus = AudioPlayStatus::Stop;
}

void AudioPlayer::ReleaseAll() {
    for (auto& w : mMade)
        if (auto h = w.lock()) DestroySource(*h);
    mMade.clear();
    mFadeDict.clear();
    mFadeCache.clear();
    mAudioAssetCache.clear();
}

// ---- Audio2DPlayer ----

AudioAssetPtr Audio2DPlayer::Music(int id) const {
    auto it = mMusicDict.find(id);
    return it == mMusicDict.end() ? nullptr : it->second;
}

AudioAssetPtr Audio2DPlayer::PlayMusic(int id, const std::string& asset, bool loop, float volumeScale, float delay,
                                       float fadeTime) {
    AudioAssetPtr& h = mMusicDict[id];
    if (!h) h = GetCacheAudioAsset(nullptr, false, AudioAssetType::Music);
    h->id = id;
    PlayMusicWithAudioAsset(h, asset, loop, volumeScale, delay, fadeTime);
    return h;
}

void Audio2DPlayer::PauseMusic(int id, bool isPause, float fadeTime) {
    if (auto h = Music(id)) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio2DPlayer::PauseMusicAll(bool isPause, float fadeTime) {
    for (auto& [id, h] : mMusicDict) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio2DPlayer::StopMusic(int id, float fadeTime) {
    if (auto h = Music(id)) StopMusicWithAudioAsset(h, fadeTime);
}

void Audio2DPlayer::StopMusicAll(float) {
    for (auto& [id, h] : mMusicDict) StopMusicWithAudioAsset(h, 0.5f);
}

AudioAssetPtr Audio2DPlayer::PlaySound(const std::string& asset, float volumeScale, float delay, float pitch) {
    auto h = GetCacheAudioAsset(nullptr, false, AudioAssetType::Sound);
    mSounds.push_back(h);
    PlayWithAudioClip(*h, asset, false, volumeScale, delay, pitch);
    return h;
}

void Audio2DPlayer::PauseSoundAll(bool isPause) {
    for (auto& h : mSounds) {
        if (isPause) h->Pause();
        else h->Play();
    }
}

void Audio2DPlayer::StopSoundAll() {
    for (auto& h : mSounds) h->Stop();
}

void Audio2DPlayer::SetMusicVolume(float v) {
    AudioPlayer::SetMusicVolume(v);
    for (auto& [id, h] : mMusicDict) h->SetTotalVolume(v);
}

void Audio2DPlayer::SetSoundVolume(float v) {
    AudioPlayer::SetSoundVolume(v);
    for (auto& h : mSounds) h->SetTotalVolume(v);
}

void Audio2DPlayer::OnUpdate() {
    mClearSounds.clear();
    for (auto& h : mSounds) {
        h->Update();
        if (h->playStatus == AudioPlayStatus::Stop) mClearSounds.push_back(h);
    }
    for (auto& h : mClearSounds) {
        RecycleAudioAsset(h);
        mSounds.erase(std::remove(mSounds.begin(), mSounds.end(), h), mSounds.end());
    }
    mClearSounds.clear();
}

// ---- Audio2DMapPlayer ----

AudioAssetPtr Audio2DMapPlayer::Sound(int id) const {
    auto it = mSoundDict.find(id);
    return it == mSoundDict.end() ? nullptr : it->second;
}

AudioAssetPtr Audio2DMapPlayer::PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch) {
    auto art = AudioSystem::LookupSound(soundId);
    if (!art) return nullptr;
    return PlaySound(soundId, *art, volumeScale, delay, pitch);
}

AudioAssetPtr Audio2DMapPlayer::PlaySound(int soundId, const std::string& asset, float volumeScale, float delay, float) {
    AudioAssetPtr& h = mSoundDict[soundId];
    if (!h) h = GetCacheAudioAsset(nullptr, false, AudioAssetType::Sound);
    h->id = soundId;
    PlayMusicWithAudioAsset(h, asset, true, volumeScale, delay, 0.5f);
    return h;
}

void Audio2DMapPlayer::StopSound(int id, float) {
    if (auto h = Sound(id)) h->Stop();
}

void Audio2DMapPlayer::StopSoundAll() {
    for (auto& [id, h] : mSoundDict) h->Stop();
}

void Audio2DMapPlayer::SetSoundVolume(float v) {
    AudioPlayer::SetSoundVolume(v);
    for (auto& [id, h] : mSoundDict) h->SetTotalVolume(v);
}

// ---- Audio3DPlayer ----

AudioAssetPtr Audio3DPlayer::Music(Host::GameObject* owner, int id) const {
    if (!Host::Object::IsAlive(owner)) return nullptr;
    auto it = mMusicDict.find(owner->GetInstanceID());
    if (it == mMusicDict.end()) return nullptr;
    auto m = it->second.music.find(id);
    return m == it->second.music.end() ? nullptr : m->second;
}

AudioAssetPtr Audio3DPlayer::PlayMusic(Host::GameObject* owner, int id, const std::string& asset, bool loop,
                                       float volumeScale, float delay, float fadeTime) {
    if (!Host::Object::IsAlive(owner)) return nullptr;
    MusicOwner& entry = mMusicDict[owner->GetInstanceID()];
    entry.owner = Host::WeakRef<Host::GameObject>(owner);
    AudioAssetPtr& h = entry.music[id];
    if (!h) {
        // Music sources live on their owner, so a cached handle from another owner is not taken.
        h = std::make_shared<AudioAsset>();
        h->audioSource = Host::WeakRef<Host::AudioSource>(owner->AddComponent<Host::AudioSource>());
        h->audioSource->SetSpatialBlend(1.0f);
        h->assetType = AudioAssetType::Music;
        h->SetTotalVolume(musicVolume);
        Track(h);
    }
    h->id = id;
    PlayMusicWithAudioAsset(h, asset, loop, volumeScale, delay, fadeTime);
    return h;
}

void Audio3DPlayer::PauseMusic(Host::GameObject* owner, int id, bool isPause, float fadeTime) {
    if (auto h = Music(owner, id)) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio3DPlayer::PuaseMusicAll(bool isPause, float fadeTime) {
    for (auto& [key, entry] : mMusicDict)
        for (auto& [id, h] : entry.music) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio3DPlayer::StopMusic(Host::GameObject* owner, int id, float fadeTime) {
    if (auto h = Music(owner, id)) StopMusicWithAudioAsset(h, fadeTime);
}

void Audio3DPlayer::StopMusicOwnerAll(Host::GameObject* owner, float fadeTime) {
    if (!Host::Object::IsAlive(owner)) return;
    auto it = mMusicDict.find(owner->GetInstanceID());
    if (it == mMusicDict.end()) return;
    for (auto& [id, h] : it->second.music) StopMusicWithAudioAsset(h, fadeTime);
}

void Audio3DPlayer::StopMusicAll(float fadeTime) {
    for (auto& [key, entry] : mMusicDict)
        for (auto& [id, h] : entry.music) StopMusicWithAudioAsset(h, fadeTime);
}

void Audio3DPlayer::ReleaseOwnerMusic(Host::GameObject* owner) {
    if (!owner) return;
    auto it = mMusicDict.find(owner->GetInstanceID());
    if (it == mMusicDict.end()) return;
    for (auto& [id, h] : it->second.music) {
        StopMusicWithAudioAsset(h, 0.5f);
        DestroySource(*h);  // drops the stop fade first
    }
    mMusicDict.erase(it);
}

void Audio3DPlayer::ReleaseMusicAll() {
    for (auto& [key, entry] : mMusicDict)
        for (auto& [id, h] : entry.music) {
            StopMusicWithAudioAsset(h, 0.5f);
            DestroySource(*h);
        }
    mMusicDict.clear();
}

AudioAssetPtr Audio3DPlayer::PlaySound(Host::GameObject* owner, const std::string& asset, float volumeScale,
                                       float delay) {
    if (!Host::Object::IsAlive(owner)) return nullptr;
    SoundOwner& entry = mSoundDict[owner->GetInstanceID()];
    entry.owner = Host::WeakRef<Host::GameObject>(owner);
    auto h = GetCacheAudioAsset(nullptr, true, AudioAssetType::Sound);
    entry.sounds.push_back(h);
    PlayWithAudioClip(*h, asset, false, volumeScale, delay, 1);
    mClearSounds.clear();
    for (auto& s : entry.sounds) {
        s->Update();
        if (s->playStatus == AudioPlayStatus::Stop) mClearSounds.push_back(s);
    }
    for (auto& s : mClearSounds) {
        RecycleAudioAsset(s);
        entry.sounds.erase(std::remove(entry.sounds.begin(), entry.sounds.end(), s), entry.sounds.end());
    }
    mClearSounds.clear();
    return h;
}

void Audio3DPlayer::PlaySoundAtPoint(const glm::vec3& position, const std::string& asset, float volume, float delay) {
    std::shared_ptr<AssetBundleLoader> loader;
    try {
        loader = AssetBundleLoader::Allocate(asset, nullptr);
    } catch (const std::exception&) {
        return;
    }
    if (!loader->LoadSync()) {
        loader->Unload();
        Host::Debug::LogError("音频文件无法播放, 无法加载音频文件");
        return;
    }
    auto clip = loader->assetRes() ? loader->assetRes()->GetAsset<Host::AudioClip>() : nullptr;
    if (!clip) {
        Host::Debug::LogError("无法加载音频文件: " + asset);
        loader->Unload();
        return;
    }
    PointSound p{loader, clip, position, volume, delay, clip->length()};
    if (delay <= 0) {
        Host::AudioDevice::PlayClipAtPoint(clip, position, volume);
        p.played = true;
    }
    mPoints.push_back(std::move(p));
}

void Audio3DPlayer::UpdatePointSounds() {
    float dt = Host::Time::deltaTime();
    float real = Host::Time::unscaledDeltaTime();
    for (auto& p : mPoints) {
        if (!p.played) {
            p.delayLeft -= dt;
            if (p.delayLeft > 1e-6f) continue;
            Host::AudioDevice::PlayClipAtPoint(p.clip, p.position, p.volume);
            p.played = true;
            continue;
        }
        p.holdLeft -= real;
    }
    for (auto it = mPoints.begin(); it != mPoints.end();) {
        if (it->played && it->holdLeft <= 0) {
            it->loader->Unload();
            it = mPoints.erase(it);
        } else {
            ++it;
        }
    }
}

void Audio3DPlayer::PauseSoundAll(bool isPause) {
    for (auto& [key, entry] : mSoundDict)
        for (auto& h : entry.sounds) {
            if (isPause) h->Pause();
            else h->Play();
        }
}

void Audio3DPlayer::ReleaseOwnerSound(Host::GameObject* owner) {
    if (!owner) return;
    auto it = mSoundDict.find(owner->GetInstanceID());
    if (it == mSoundDict.end()) return;
    for (auto& h : it->second.sounds) DestroySource(*h);
    mSoundDict.erase(it);
}

void Audio3DPlayer::ReleaseSoundAll() {
    for (auto& [key, entry] : mSoundDict)
        for (auto& h : entry.sounds) DestroySource(*h);
    mSoundDict.clear();
}

void Audio3DPlayer::SetMusicVolume(float v) {
    AudioPlayer::SetMusicVolume(v);
    for (auto& [key, entry] : mMusicDict)
        for (auto& [id, h] : entry.music) h->SetTotalVolume(v);
}

void Audio3DPlayer::SetSoundVolume(float v) {
    AudioPlayer::SetSoundVolume(v);
    for (auto& [key, entry] : mSoundDict)
        for (auto& h : entry.sounds) h->SetTotalVolume(v);
}

void Audio3DPlayer::OnUpdate() {
    for (auto it = mSoundDict.begin(); it != mSoundDict.end();) {
        if (!it->second.owner.Get()) {
            for (auto& h : it->second.sounds) RecycleAudioAsset(h);
            it = mSoundDict.erase(it);
        } else {
            ++it;
        }
    }
    mClearOwnerSounds.clear();
    mClearSounds.clear();
    for (auto& [key, entry] : mSoundDict)
        for (auto& h : entry.sounds) {
            h->Update();
            if (h->playStatus == AudioPlayStatus::Stop) {
                mClearOwnerSounds.push_back(key);
                mClearSounds.push_back(h);
            }
        }
    for (std::size_t i = 0; i < mClearSounds.size(); ++i) {
        auto& list = mSoundDict[mClearOwnerSounds[i]].sounds;
        list.erase(std::remove(list.begin(), list.end(), mClearSounds[i]), list.end());
        std::string asset = mClearSounds[i]->asset;
        RecycleAudioAsset(mClearSounds[i]);
        Host::Debug::Log("--------------------------" + asset);
    }
    mClearOwnerSounds.clear();
    mClearSounds.clear();
    UpdatePointSounds();
}

void Audio3DPlayer::ReleaseAll() {
    for (auto& p : mPoints) p.loader->Unload();
    mPoints.clear();
    mMusicDict.clear();
    mSoundDict.clear();
    AudioPlayer::ReleaseAll();
}

// ---- AudioSystem ----

void AudioSystem::ReleasePlayers() {
    if (m_2d) m_2d->ReleaseAll();
    if (m_3d) m_3d->ReleaseAll();
    if (m_map) m_map->ReleaseAll();
    m_2d.reset();
    m_3d.reset();
    m_map.reset();
}

void AudioSystem::InitializeSingleton() {
    ReleasePlayers();  // a second start-up gives the first players' sources back
    m_2d = std::make_unique<Audio2DPlayer>(gameObject());
    m_3d = std::make_unique<Audio3DPlayer>(gameObject());
    m_map = std::make_unique<Audio2DMapPlayer>(gameObject());
    bool music = Host::PlayerPrefs::GetInt(kIsMusic, 1) != 0;
    bool sound = Host::PlayerPrefs::GetInt(kIsSound, 1) != 0;
    _IsMusic = !music;
    _IsSound = !sound;
    SetIsMusic(music);
    SetIsSound(sound);
    auto percent = [](int stored) { return static_cast<float>(std::round(stored / 100.0 * 100.0) / 100.0); };
    SetMusicVolume(percent(Host::PlayerPrefs::GetInt(kMusicVolume, 100)));
    SetSoundVolume(percent(Host::PlayerPrefs::GetInt(kSoundVolume, 100)));
}

void AudioSystem::OnDestroyed() {
    ReleasePlayers();
    ComponentSingleton<AudioSystem>::OnDestroyed();
}

void AudioSystem::Update() {
    if (m_2d) m_2d->Update();
    if (m_3d) m_3d->Update();
}

void AudioSystem::SetIsMusic(bool value) {
    _IsMusic = value;
    if (m_2d) m_2d->PauseMusicAll(!value, 0.5f);
    if (m_3d) m_3d->PuaseMusicAll(!value, 0.5f);
}

void AudioSystem::SetIsSound(bool value) {
    if (value == _IsSound) return;
    _IsSound = value;
    if (m_2d) m_2d->PauseSoundAll(!value);
    if (m_3d) m_3d->PauseSoundAll(!value);
    Host::UIRoot::inst().SetSoundEnabled(value);  // the UI's click sounds follow the switch
    if (value) {
        if (TheHooks().mapCheck) TheHooks().mapCheck();
    } else if (m_map) {
        m_map->StopSoundAll();
    }
}

void AudioSystem::SetVolume(float value) {
    _volume = Clamp01(value);
    ApplyMusicVolume();
    ApplySoundVolume();
}

void AudioSystem::SetMusicVolume(float value) {
    _musicVolume = Clamp01(value);
    ApplyMusicVolume();
}

void AudioSystem::SetSoundVolume(float value) {
    _soundVolume = Clamp01(value);
    ApplySoundVolume();
}

void AudioSystem::ApplyMusicVolume() {
    float v = _musicVolume * _volume;
    if (m_2d) m_2d->SetMusicVolume(v);
    if (m_3d) m_3d->SetMusicVolume(v);
}

void AudioSystem::ApplySoundVolume() {
    float v = _soundVolume * _volume;
    if (m_2d) m_2d->SetSoundVolume(v);
    if (m_3d) m_3d->SetSoundVolume(v);
    if (m_map) m_map->SetSoundVolume(v);
    Host::UIRoot::inst().SetSoundVolume(v);
}

void AudioSystem::SaveAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume) {
    Host::PlayerPrefs::SetInt(kIsMusic, isMusic);
    Host::PlayerPrefs::SetInt(kIsSound, isSound);
    Host::PlayerPrefs::SetInt(kMusicVolume, musicVolume);
    Host::PlayerPrefs::SetInt(kSoundVolume, soundVolume);
    Host::PlayerPrefs::Save();  // settings survive a crash after the change
}

void AudioSystem::RefreshAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume) {
    SetIsMusic(isMusic == 1);
    SetIsSound(isSound == 1);
    SetMusicVolume(musicVolume / 100.0f);
    SetSoundVolume(soundVolume / 100.0f);
}

// ---- statics ----

AudioAssetPtr AudioSystem::PlayMusic2D(int id, const std::string& asset, float volumeScale, bool loop, float fadeTime,
                                       float delay) {
    auto* s = Instance();
    return s && s->m_2d ? s->m_2d->PlayMusic(id, asset, loop, volumeScale, delay, fadeTime) : nullptr;
}
void AudioSystem::PauseMusic2D(int id, bool isPause, float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseMusic(id, isPause, fadeTime);
}
void AudioSystem::PauseAllMusic2D() {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseMusicAll(true, 0.5f);
}
void AudioSystem::StopMusic2D(int id, float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopMusic(id, fadeTime);
}
void AudioSystem::StopMusicAll2D(float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopMusicAll(fadeTime);
}
AudioAssetPtr AudioSystem::PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch) {
    auto* s = Instance();
    if (!s || !s->m_2d || !s->_IsSound) return nullptr;
    auto art = LookupSound(soundId);
    if (!art) return nullptr;
    return s->m_2d->PlaySound(*art, volumeScale, delay, pitch);
}
AudioAssetPtr AudioSystem::PlaySound2D(const std::string& asset, float volumeScale, float delay, float pitch) {
    auto* s = Instance();
    return s && s->m_2d ? s->m_2d->PlaySound(asset, volumeScale, delay, pitch) : nullptr;
}
void AudioSystem::PauseSoundAll2D(bool isPause) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseSoundAll(isPause);
}
void AudioSystem::StopSoundAll2D() {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopSoundAll();
}
AudioAssetPtr AudioSystem::PlaySound2DMapForId(int soundId, float, float, float) {
    auto* s = Instance();
    return s && s->m_map ? s->m_map->PlaySound2DForId(soundId, 1, 0, 1) : nullptr;
}
void AudioSystem::StopSound2DMapForId(int soundId) {
    if (auto* s = Instance(); s && s->m_map) s->m_map->StopSound(soundId, 0);
}
void AudioSystem::StopSound2DMapAll() {
    if (auto* s = Instance(); s && s->m_map) s->m_map->StopSoundAll();
}

void AudioSystem::SetSoundLookup(std::function<std::optional<std::string>(int)> lookup) {
    TheHooks().lookup = std::move(lookup);
}

std::optional<std::string> AudioSystem::LookupSound(int soundId) {
    if (TheHooks().lookup) return TheHooks().lookup(soundId);
    if (auto row = TavikGame::AudioTable::GetKeyData(soundId)) return row->art;
    return std::nullopt;
}

void AudioSystem::SetMapSoundCheck(std::function<void()> check) { TheHooks().mapCheck = std::move(check); }
bool AudioSystem::uiSoundEnabled() { return Host::UIRoot::inst().soundEnabled; }
float AudioSystem::uiSoundVolume() { return Host::UIRoot::inst().soundVolume; }

} // namespace VornEngine::Core
