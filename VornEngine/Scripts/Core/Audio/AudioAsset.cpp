/*
 * Controls one audio source held by weak reference, testing on each use that it still exists. The
 * source's volume is normally total volume times scale, such as 0.5 * 0.8 = 0.4, while SetVolume
 * sets another level and leaves both factors alone. Update turns playback that has run out into
 * Stop.
 */
#include "Core/Audio/AudioAsset.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "host/Log.h"
#include "host/Time.h"

namespace VornEngine::Core {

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
    // A paused source is not playing either, so without the Pause test it would be taken for
    // finished.
    if (s->isPlaying() || playStatus == AudioPlayStatus::Pause) return;
    Stop();
}

void AudioAsset::UnloadLoader() {
    if (assetLoader) {
        // The member is emptied before Unload runs, so a nested call finds nothing to give back
        // twice.
        auto loader = std::move(assetLoader);
        assetLoader.reset();
        loader->Unload();
    }
}

} // namespace VornEngine::Core
