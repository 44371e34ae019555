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
//
// The handle and the players are one per header (AudioAsset.h, AudioPlayer.h,
// Audio2DPlayer.h, Audio2DMapPlayer.h, Audio3DPlayer.h); this one includes them.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Audio/Audio2DMapPlayer.h"
#include "Core/Audio/Audio2DPlayer.h"
#include "Core/Audio/Audio3DPlayer.h"
#include "Core/Audio/AudioAsset.h"
#include "Core/Audio/AudioPlayer.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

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
