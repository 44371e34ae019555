#pragma once
// The world map's player: loops by sound id. Main thread only.
#include <map>
#include <string>

#include "Core/Audio/AudioPlayer.h"

namespace VornEngine::Core {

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

} // namespace VornEngine::Core
