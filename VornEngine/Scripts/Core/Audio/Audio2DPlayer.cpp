/*
 * Plays 2D audio in two ways. Music is keyed by id, and its handle stays in the dictionary after a
 * stop so that the next play of that id reuses it. Sounds are one-shots: each play takes a handle
 * from the cache, and OnUpdate gives it back once its status is Stop. Volume changes are pushed to
 * the handles held at that moment.
 */
#include "Core/Audio/Audio2DPlayer.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Audio2DPlayer, "VornEngine.Core.Audio2DPlayer");

namespace VornEngine::Core {

AudioAssetPtr Audio2DPlayer::Music(int id) const {
    auto it = mMusicDict.find(id);
    return it == mMusicDict.end() ? nullptr : it->second;
}

AudioAssetPtr Audio2DPlayer::PlayMusic(int id, const std::string& asset, bool loop, float volumeScale, float delay,
                                       float fadeTime) {
    // Indexing creates an empty slot for a new id; a known id keeps its handle, so a new asset
    // replaces the old one on the same handle.
    AudioAssetPtr& h = mMusicDict[id];
    if (!h) h = GetCacheAudioAsset(nullptr, false, AudioAssetType::Music);
    h->id = id;
    PlayMusicWithAudioAsset(h, asset, loop, volumeScale, delay, fadeTime);
    return h;
}

void Audio2DPlayer::PauseMusic(int id, bool isPause, float fadeTime) {
    if (auto h = Music(id)) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio2DPlayer::PauseMusicAll(bool isPause, float fadeTime) {
    for (auto& [id, h] : mMusicDict) PauseMusicWithAudioAsset(h, isPause, fadeTime);
}

void Audio2DPlayer::StopMusic(int id, float fadeTime) {
    if (auto h = Music(id)) StopMusicWithAudioAsset(h, fadeTime);
}

void Audio2DPlayer::StopMusicAll(float) {
    for (auto& [id, h] : mMusicDict) StopMusicWithAudioAsset(h, 0.5f);
}

AudioAssetPtr Audio2DPlayer::PlaySound(const std::string& asset, float volumeScale, float delay, float pitch) {
    auto h = GetCacheAudioAsset(nullptr, false, AudioAssetType::Sound);
    // Listed before playback starts, so OnUpdate will advance the handle and recycle it once it
    // stops.
    mSounds.push_back(h);
    PlayWithAudioClip(*h, asset, false, volumeScale, delay, pitch);
    return h;
}

void Audio2DPlayer::PauseSoundAll(bool isPause) {
    for (auto& h : mSounds) {
        if (isPause) h->Pause();
        else h->Play();
    }
}

void Audio2DPlayer::StopSoundAll() {
    for (auto& h : mSounds) h->Stop();
}

void Audio2DPlayer::SetMusicVolume(float v) {
    AudioPlayer::SetMusicVolume(v);
    for (auto& [id, h] : mMusicDict) h->SetTotalVolume(v);
}

void Audio2DPlayer::SetSoundVolume(float v) {
    AudioPlayer::SetSoundVolume(v);
    for (auto& h : mSounds) h->SetTotalVolume(v);
}

void Audio2DPlayer::OnUpdate() {
    // Stopped handles are collected first and removed afterwards, because erasing from mSounds
    // inside the loop over it would invalidate the iterators.
    mClearSounds.clear();
    for (auto& h : mSounds) {
        h->Update();
        if (h->playStatus == AudioPlayStatus::Stop) mClearSounds.push_back(h);
    }
    for (auto& h : mClearSounds) {
        RecycleAudioAsset(h);
        // Handles compare by pointer, so two sounds of the same asset stay distinct and just the
        // stopped one leaves the list.
        mSounds.erase(std::remove(mSounds.begin(), mSounds.end(), h), mSounds.end());
    }
    // Drops the extra references, so the scratch list does not keep recycled handles alive until
    // the next frame.
    mClearSounds.clear();
}

} // namespace VornEngine::Core
