#pragma once
// The base of the audio players: a cache of audio handles on the player's
// scene object and their fades. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "Core/Audio/AudioAsset.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

struct AudioFade {
    AudioAssetPtr audioAsset;
    AudioFadeType fadeType = AudioFadeType::FadeIn;
    AudioFadeStatus fadeStatus = AudioFadeStatus::FadeIn;
    float fadeTime = 0;
    float delayTime = 0;
    float tempVolume = 0;
    AudioFadeCallback fadeCompleteCallback;
    AudioFadeCallback fadeOutCompleteCallback;
    void initialize();
};

class AudioPlayer {
public:
    explicit AudioPlayer(Host::GameObject* sceneObject);
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    float musicVolume = 1;
    float soundVolume = 1;

    virtual void SetMusicVolume(float v) { musicVolume = v; }
    virtual void SetSoundVolume(float v) { soundVolume = v; }
    virtual void OnUpdate() {}
    void Update();
    void UpdateFade(float dt);

    /// Handle with a fade running, or none.
    const AudioFade* FadeOf(const AudioAsset* handle) const;
    std::size_t fadeCount() const { return mFadeDict.size(); }
    std::size_t freeHandleCount() const { return mAudioAssetCache.size(); }
    /// Destroys every source this player made and gives back every loader (a rebuild or shutdown).
    virtual void ReleaseAll();

protected:
    AudioAssetPtr GetCacheAudioAsset(Host::GameObject* carrier, bool is3D, AudioAssetType type);
    void PlayWithAudioClip(AudioAsset& handle, const std::string& asset, bool loop, float volumeScale, float delay,
                           float pitch);
    void RecycleAudioAsset(const AudioAssetPtr& handle);
    void PlayMusicWithAudioAsset(const AudioAssetPtr& handle, const std::string& asset, bool loop, float volumeScale,
                                 float delay, float fadeTime);
    void PauseMusicWithAudioAsset(const AudioAssetPtr& handle, bool isPause, float fadeTime);
    void StopMusicWithAudioAsset(const AudioAssetPtr& handle, float fadeTime);
    void AddFade(const AudioAssetPtr& handle, AudioFadeType type, float fadeTime, float delay,
                 AudioFadeCallback fadeCompleteCallback, AudioFadeCallback fadeOutCompleteCallback);
    void RemoveFade(const AudioAsset* handle);
    void DestroySource(AudioAsset& handle);
    /// Every handle this player made (for ReleaseAll).
    void Track(const AudioAssetPtr& handle) { mMade.push_back(handle); }

    Host::WeakRef<Host::GameObject> sceneObject;
    std::vector<AudioAssetPtr> mAudioAssetCache;
    std::vector<std::shared_ptr<AudioFade>> mFadeDict;  // in the order fades were added
    std::vector<std::shared_ptr<AudioFade>> mFadeCache;
    std::vector<AudioAsset*> mFadeDeletes;
    std::vector<std::weak_ptr<AudioAsset>> mMade;
};

} // namespace VornEngine::Core
