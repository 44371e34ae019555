/*
 * Keeps one sound handle per sound id and plays it as a loop, so playing an id again restarts its
 * handle instead of layering a second one. Ids are resolved to asset names through AudioSystem,
 * then everything goes through PlaySound. Stopping leaves the handle in the dictionary for the
 * next play.
 */
#include "Core/Audio/Audio2DMapPlayer.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "host/Log.h"
#include "host/Time.h"
#include "Core/Audio/AudioSystem.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Audio2DMapPlayer, "VornEngine.Core.Audio2DMapPlayer");

namespace VornEngine::Core {

AudioAssetPtr Audio2DMapPlayer::Sound(int id) const {
    auto it = mSoundDict.find(id);
    return it == mSoundDict.end() ? nullptr : it->second;
}

AudioAssetPtr Audio2DMapPlayer::PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch) {
    auto art = AudioSystem::LookupSound(soundId);
    // An id without a sound entry yields null, and no handle is made for it.
    if (!art) return nullptr;
    return PlaySound(soundId, *art, volumeScale, delay, pitch);
}

AudioAssetPtr Audio2DMapPlayer::PlaySound(int soundId, const std::string& asset, float volumeScale, float delay, float) {
    // A reference to the map slot: a handle created on the next line is stored under the id at
    // once.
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

} // namespace VornEngine::Core
