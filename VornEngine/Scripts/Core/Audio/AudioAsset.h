#pragma once
// One engine audio source and what plays on it, with the kinds and states
// the audio players keep. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "Core/Res/AssetBundleLoader.h"
#include "host/audio/Audio.h"
#include "host/scene/Object.h"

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

} // namespace VornEngine::Core
