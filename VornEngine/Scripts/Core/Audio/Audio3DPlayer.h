#pragma once
// The 3D player: music and sounds per owning scene object. Main thread only.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Core/Audio/AudioPlayer.h"

namespace VornEngine::Core {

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

} // namespace VornEngine::Core
