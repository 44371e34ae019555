/*
 * Plays positional audio in three groups. Music and sounds are grouped under the instance id of an
 * owning scene object, with a weak reference beside the sounds that lets OnUpdate notice when the
 * owner is gone. Music handles stay until released, whereas stopped sounds go back to the cache.
 * Point sounds have no owner: each keeps its loader until the clip has had time to finish. Stop
 * calls keep the entries, Release calls destroy the sources and drop them.
 */
#include "Core/Audio/Audio3DPlayer.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "host/Log.h"
#include "host/Time.h"
#include "Core/Audio/AudioSystem.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Audio3DPlayer, "VornEngine.Core.Audio3DPlayer");

namespace VornEngine::Core {

AudioAssetPtr Audio3DPlayer::Music(Host::GameObject* owner, int id) const {
    if (!Host::Object::IsAlive(owner)) return nullptr;
    // Looks up owner first, then id, with find rather than indexing, so a query never adds an
    // empty entry.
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
    // Runs on the first play of this id on this owner; later plays reuse the source already
    // attached, whatever the asset.
    if (!h) {
        // Music sources live on their owner, so a cached handle from another owner is not taken.
        h = std::make_shared<AudioAsset>();
        h->audioSource = Host::WeakRef<Host::AudioSource>(owner->AddComponent<Host::AudioSource>());
        h->audioSource->SetSpatialBlend(1.0f);
        h->assetType = AudioAssetType::Music;
        // A new handle must take the current volume here, since SetMusicVolume reaches just the
        // handles already in the dictionary.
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
    // The entries remain, so a later PlayMusic with the same id reuses its source;
    // ReleaseOwnerMusic is the call that removes them.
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
    // Erased after the loop has destroyed the sources, so the next PlayMusic for this owner starts
    // with a new entry and new sources.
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
    // The owner serves here as the key and as the lifetime of the entry: once it is gone, OnUpdate
    // recycles the sounds listed under it.
    if (!Host::Object::IsAlive(owner)) return nullptr;
    SoundOwner& entry = mSoundDict[owner->GetInstanceID()];
    entry.owner = Host::WeakRef<Host::GameObject>(owner);
    auto h = GetCacheAudioAsset(nullptr, true, AudioAssetType::Sound);
    entry.sounds.push_back(h);
    PlayWithAudioClip(*h, asset, false, volumeScale, delay, 1);
    // Sweeps this owner's finished sounds on each new play, in addition to the sweep in OnUpdate.
    // Both use mClearSounds as scratch space, so it is emptied before and after.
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

// From a successful Allocate on, the loader has to be given back with Unload. The failure returns
// below do it themselves; on success the duty passes to the entry in mPoints, which
// UpdatePointSounds or ReleaseAll ends.
void Audio3DPlayer::PlaySoundAtPoint(const glm::vec3& position, const std::string& asset, float volume, float delay) {
    std::shared_ptr<AssetBundleLoader> loader;
    try {
        loader = AssetBundleLoader::Allocate(asset, nullptr);
    } catch (const std::exception&) {
        // A failed allocation ends the call quietly: nothing is logged and nothing is queued.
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
    // The delay becomes delayLeft and the clip's length becomes holdLeft, which starts to run down
    // after the play.
    PointSound p{loader, clip, position, volume, delay, clip->length()};
    // Without a delay the clip starts in this call rather than at the next update; the entry is
    // still queued, because its loader must outlive the playback.
    if (delay <= 0) {
        Host::AudioDevice::PlayClipAtPoint(clip, position, volume);
        p.played = true;
    }
    mPoints.push_back(std::move(p));
}

// Takes each point sound through two countdowns. With a delay of 0.05 and frames of 0.02,
// delayLeft goes 0.03, 0.01, -0.01, so the clip starts on the third update. A clip of 1 second
// then stays loaded until later frames add up to 1 second of real time.
void Audio3DPlayer::UpdatePointSounds() {
    float dt = Host::Time::deltaTime();
    float real = Host::Time::unscaledDeltaTime();
    for (auto& p : mPoints) {
        if (!p.played) {
            p.delayLeft -= dt;
            // The small tolerance treats a rounding remainder as elapsed, so it does not cost
            // another frame.
            if (p.delayLeft > 1e-6f) continue;
            Host::AudioDevice::PlayClipAtPoint(p.clip, p.position, p.volume);
            p.played = true;
            // The frame that starts the clip is not charged to its hold time, since that frame's
            // delta lies before the play.
            continue;
        }
        p.holdLeft -= real;
    }
    // Removal is a separate pass because erase invalidates iterators from that position on; the
    // iterator it returns continues the walk.
    for (auto it = mPoints.begin(); it != mPoints.end();) {
        if (it->played && it->holdLeft <= 0) {
            // Unloading waits for the hold to end, as the clip has to stay loaded while it is
            // heard.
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
    // Destroys the sources instead of recycling them, so these handles do not return to the cache.
    for (auto& h : it->second.sounds) DestroySource(*h);
    mSoundDict.erase(it);
}

void Audio3DPlayer::ReleaseSoundAll() {
    for (auto& [key, entry] : mSoundDict)
        for (auto& h : entry.sounds) DestroySource(*h);
    mSoundDict.clear();
}

void Audio3DPlayer::SetMusicVolume(float v) {
    // The base class handles the new volume first, then it is pushed to the music handles that
    // already exist.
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
    // Entries whose owner is gone are removed first, so the update loop below sees sounds of
    // existing owners. Their handles are recycled, not destroyed.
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
                // The two lists run in parallel: entry i of one is the owner key for handle i of
                // the other. Two stopped sounds of owner 7 therefore add the key 7 twice.
                mClearOwnerSounds.push_back(key);
                mClearSounds.push_back(h);
            }
        }
    for (std::size_t i = 0; i < mClearSounds.size(); ++i) {
        // The key is present, because nothing is erased from mSoundDict between the collecting
        // loop and this one. An owner whose last sound leaves keeps an empty entry.
        auto& list = mSoundDict[mClearOwnerSounds[i]].sounds;
        list.erase(std::remove(list.begin(), list.end(), mClearSounds[i]), list.end());
        // Copied before the handle is recycled, so the log line does not depend on what recycling
        // does to it.
        std::string asset = mClearSounds[i]->asset;
        RecycleAudioAsset(mClearSounds[i]);
        Host::Debug::Log("--------------------------" + asset);
    }
    mClearOwnerSounds.clear();
    mClearSounds.clear();
    UpdatePointSounds();
}

void Audio3DPlayer::ReleaseAll() {
    // The loaders of point sounds are held in mPoints, so they are unloaded here before the list
    // is cleared; waiting clips are dropped without being played.
    for (auto& p : mPoints) p.loader->Unload();
    mPoints.clear();
    mMusicDict.clear();
    mSoundDict.clear();
    // Runs last, when this class no longer holds handles in its own dictionaries.
    AudioPlayer::ReleaseAll();
}

} // namespace VornEngine::Core
