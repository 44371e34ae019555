/*
 * Declares a player whose music lives under caller-chosen ids and whose sounds are anonymous
 * one-shots known by the handle PlaySound returns. OnUpdate must run regularly, as it is what
 * moves finished sounds out of the list.
 */
#pragma once
// The 2D player: music by id and one-shot sounds. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "Core/Audio/AudioPlayer.h"

namespace VornEngine::Core {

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

    // Null for an id that was never played; a stopped id still returns its handle.
    AudioAssetPtr Music(int id) const;
    const std::vector<AudioAssetPtr>& sounds() const { return mSounds; }

private:
    // Entries are added by PlayMusic and stay after a stop.
    std::map<int, AudioAssetPtr> mMusicDict;
    std::vector<AudioAssetPtr> mSounds;
    // Scratch list of OnUpdate, empty between calls.
    std::vector<AudioAssetPtr> mClearSounds;
};

} // namespace VornEngine::Core
