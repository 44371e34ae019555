#pragma once
// The game's music and sounds over the host's audio sources.
//
// AudioSystem (a component singleton) owns three players on its own scene
// object: a 2D player (music by id, one-shot sounds), a 3D player (music and
// sounds per owning scene object) and a 2D map player (the world map's loops
// by sound id). It keeps the four user settings in the persistent key-value
// store ("Syste_IsMusic", "Syste_IsSound", "System_musicVolume",
// "System_soundVolume"), applies master x music / sound volume to every
// handle, and advances the 2D and 3D players' fades once per frame on
// unscaled time (the map player is never advanced: its loops start through
// the clip switch that runs when their fade is added).
//
// Safety rules kept here beyond the plain design:
//   - a handle's loader is given back when a new clip replaces its clip, and a
//     loader whose asset is not an audio clip is given back at once;
//   - releasing an owner's music drops its pending fades before its sources
//     are destroyed, and a fade whose source is gone ends without touching it;
//   - a point sound keeps its clip loaded until the clip's length has passed.
//
// Main thread only.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "host/audio/Audio.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

enum class AudioAssetType { Music = 0, Sound = 1 };
enum class AudioPlayStatus { Playing = 0, Pause = 1, Stoping = 2, Stop = 3 };
enum class AudioFadeType { FadeIn = 0, FadeOut = 1, FadeOut2In = 2 };
enum class AudioFadeStatus { FadeIn = 0, FadeOut = 1, Delay = 2, Complete = 3 };

/// One engine audio source and what plays on it.
class AudioAsset {
public:
    int id = 0;
    AudioAssetType assetType = AudioAssetType::Sound;
    AudioPlayStatus playStatus = AudioPlayStatus::Playing;
    Host::WeakRef<Host::AudioSource> audioSource;
    std::string asset;
    std::shared_ptr<AssetBundleLoader> assetLoader;

    float totalVolume() const { return _totalVolume; }
    void SetTotalVolume(float v);
    float volumeScale() const { return _volumeScale; }
    void SetVolumeScale(float v);
    float realMaxVolume() const { return _totalVolume * _volumeScale; }
    void ResetMaxVolume() { SetVolume(realMaxVolume()); }
    /// The source's own volume (0 without a source).
    float volume() const;
    void SetVolume(float v);

    void Reset();
    void Play(float delay = 0);
    void Pause();
    void Stop();
    void Update();
    /// Gives the loader back (if any) and forgets it.
    void UnloadLoader();

private:
    float _totalVolume = 0;
    float _volumeScale = 1;
};

using AudioAssetPtr = std::shared_ptr<AudioAsset>;
using AudioFadeCallback = std::function<void(AudioAsset&)>;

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

class Audio2DPlayer final : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    AudioAssetPtr PlayMusic(int id, const std::string& asset, bool loop, float volumeScale, float delay, float fadeTime);
    void PauseMusic(int id, bool isPause, float fadeTime);
    void PauseMusicAll(bool isPause, float fadeTime);
    void StopMusic(int id, float fadeTime);
    void StopMusicAll(float fadeTime);
    AudioAssetPtr PlaySound(const std::string& asset, float volumeScale, float delay, float pitch);
    void PauseSoundAll(bool isPause);
    void StopSoundAll();
    void SetMusicVolume(float v) override;
    void SetSoundVolume(float v) override;
    void OnUpdate() override;

    AudioAssetPtr Music(int id) const;
    const std::vector<AudioAssetPtr>& sounds() const { return mSounds; }

private:
    std::map<int, AudioAssetPtr> mMusicDict;
    std::vector<AudioAssetPtr> mSounds;
    std::vector<AudioAssetPtr> mClearSounds;
};

class Audio2DMapPlayer final : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    AudioAssetPtr PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch);
    AudioAssetPtr PlaySound(int soundId, const std::string& asset, float volumeScale, float delay, float pitch);
    void StopSound(int id, float fadeTime);
    void StopSoundAll();
    void SetSoundVolume(float v) override;
    AudioAssetPtr Sound(int id) const;

private:
    std::map<int, AudioAssetPtr> mSoundDict;
};

class Audio3DPlayer final : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    AudioAssetPtr PlayMusic(Host::GameObject* owner, int id, const std::string& asset, bool loop, float volumeScale,
                            float delay, float fadeTime);
    void PauseMusic(Host::GameObject* owner, int id, bool isPause, float fadeTime);
    void PuaseMusicAll(bool isPause, float fadeTime);
    void StopMusic(Host::GameObject* owner, int id, float fadeTime);
    void StopMusicOwnerAll(Host::GameObject* owner, float fadeTime);
    void StopMusicAll(float fadeTime);
    void ReleaseOwnerMusic(Host::GameObject* owner);
    void ReleaseMusicAll();
    AudioAssetPtr PlaySound(Host::GameObject* owner, const std::string& asset, float volumeScale, float delay);
    /// Plays a clip once at a point after `delay` seconds of game time; the clip stays loaded while it plays.
    void PlaySoundAtPoint(const glm::vec3& position, const std::string& asset, float volume, float delay);
    void PauseSoundAll(bool isPause);
    void ReleaseOwnerSound(Host::GameObject* owner);
    void ReleaseSoundAll();
    void SetMusicVolume(float v) override;
    void SetSoundVolume(float v) override;
    void OnUpdate() override;
    void ReleaseAll() override;

    AudioAssetPtr Music(Host::GameObject* owner, int id) const;
    std::size_t ownerMusicCount() const { return mMusicDict.size(); }
    std::size_t pendingPointSounds() const { return mPoints.size(); }

private:
    struct MusicOwner {
        Host::WeakRef<Host::GameObject> owner;
        std::map<int, AudioAssetPtr> music;
    };
    struct SoundOwner {
        Host::WeakRef<Host::GameObject> owner;
        std::vector<AudioAssetPtr> sounds;
    };
    struct PointSound {
        std::shared_ptr<AssetBundleLoader> loader;
        std::shared_ptr<Host::AudioClip> clip;
        glm::vec3 position;
        float volume;
        float delayLeft;    // game time
        float holdLeft;     // real time after the play, the clip's length
        bool played = false;
    };
    void UpdatePointSounds();

    std::map<int, MusicOwner> mMusicDict;  // by the owner's instance id
    std::map<int, SoundOwner> mSoundDict;
    std::vector<int> mClearOwnerSounds;
    std::vector<AudioAssetPtr> mClearSounds;
    std::vector<PointSound> mPoints;
};

/// A description of a sound to play (kept for scripts; nothing reads it).
struct AudioUnit {
    std::string asset;
    bool loop = true;
    bool is3D = true;
    float volume = 1;
    float delay = 0;
    float fadeTime = 0.5f;
};
struct AudioMusicUnit : AudioUnit {};
struct AudioSoundUnit : AudioUnit {};

class AudioSystem : public ComponentSingleton<AudioSystem> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/AudioSystem"};
    static constexpr int executionOrder = Host::ExecutionOrder::Audio;

    AudioSystem() = default;

    void InitializeSingleton() override;

    Audio2DPlayer* audio2DPlayer() const { return m_2d.get(); }
    Audio3DPlayer* audio3DPlayer() const { return m_3d.get(); }
    Audio2DMapPlayer* audio2DMapPlayer() const { return m_map.get(); }

    bool IsMusic() const { return _IsMusic; }
    void SetIsMusic(bool value);
    bool IsSound() const { return _IsSound; }
    void SetIsSound(bool value);
    float volume() const { return _volume; }
    void SetVolume(float value);
    float musicVolume() const { return _musicVolume; }
    void SetMusicVolume(float value);
    float soundVolume() const { return _soundVolume; }
    void SetSoundVolume(float value);

    void SaveAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume);
    void RefreshAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume);

    // ---- script-facing statics ----
    static AudioAssetPtr PlayMusic2D(int id, const std::string& asset, float volumeScale, bool loop, float fadeTime,
                                     float delay);
    static void PauseMusic2D(int id, bool isPause, float fadeTime);
    static void PauseAllMusic2D();
    static void StopMusic2D(int id, float fadeTime);
    static void StopMusicAll2D(float fadeTime);
    static AudioAssetPtr PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch);
    static AudioAssetPtr PlaySound2D(const std::string& asset, float volumeScale, float delay, float pitch);
    static void PauseSoundAll2D(bool isPause);
    static void StopSoundAll2D();
    static AudioAssetPtr PlaySound2DMapForId(int soundId, float volumeScale, float delay, float pitch);
    static void StopSound2DMapForId(int soundId);
    static void StopSound2DMapAll();

    // ---- hooks ----
    /// The sound table: resource path of a sound id, none when the id is unknown
    /// (the game's audio table by default).
    static void SetSoundLookup(std::function<std::optional<std::string>(int)> lookup);
    static std::optional<std::string> LookupSound(int soundId);
    /// Run when sound is switched on (the world map re-checks its loops); empty by default.
    static void SetMapSoundCheck(std::function<void()> check);
    /// The UI toolkit's sound switch and volume (Host::UIRoot), which IsSound and the sound volume drive.
    static bool uiSoundEnabled();
    static float uiSoundVolume();

protected:
    void Update() override;
    void OnDestroyed() override;

private:
    void ApplyMusicVolume();
    void ApplySoundVolume();
    void ReleasePlayers();

    std::unique_ptr<Audio2DPlayer> m_2d;
    std::unique_ptr<Audio3DPlayer> m_3d;
    std::unique_ptr<Audio2DMapPlayer> m_map;
    bool _IsMusic = true;
    bool _IsSound = true;
    float _volume = 1;
    float _musicVolume = 1;
    float _soundVolume = 1;
};

} // namespace VornEngine::Core
