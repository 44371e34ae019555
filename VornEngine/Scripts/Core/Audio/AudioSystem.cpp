/*
 * Holds the sound settings and passes them to the three players, and offers static calls that
 * forward to the current instance. Start-up reads the stored switches and volumes and sends them
 * through the normal setters, so players and UI begin in step. Volumes reach the players as the
 * master volume times the music or sound volume. Saving and applying are separate: SaveAudioSystem
 * only writes the store, and RefreshAudioSystem only changes the running state.
 */
#include "Core/Audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "Core/Res/AssetRes.h"
#include "Core/Table/Generated/AudioTable.h"
#include "host/KeyValueStore.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/ui/UIRoot.h"

HOST_TYPE_NAME(VornEngine::Core::AudioSystem, "VornEngine.Core.AudioSystem");
HOST_TYPE_NAME(VornEngine::ComponentSingleton<VornEngine::Core::AudioSystem>,
               "VornEngine.ComponentSingleton`1[VornEngine.Core.AudioSystem]");

namespace VornEngine::Core {

namespace {

// These spellings are the saved format; under a changed key, a player's stored setting would no
// longer be found.
constexpr const char* kIsMusic = "Syste_IsMusic";
constexpr const char* kIsSound = "Syste_IsSound";
constexpr const char* kMusicVolume = "System_musicVolume";
constexpr const char* kSoundVolume = "System_soundVolume";

// Kept outside the component, so hooks can be set before an instance exists and survive its
// destruction.
struct Hooks {
    std::function<std::optional<std::string>(int)> lookup;
    std::function<void()> mapCheck;
};

Hooks& TheHooks() {
    static Hooks h;
    return h;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

// ReleaseAll is called explicitly because the base player's destructor neither destroys sources
// nor gives loaders back. Null players are skipped, so calling this twice is harmless.
void AudioSystem::ReleasePlayers() {
    if (m_2d) m_2d->ReleaseAll();
    if (m_3d) m_3d->ReleaseAll();
    if (m_map) m_map->ReleaseAll();
    m_2d.reset();
    m_3d.reset();
    m_map.reset();
}

void AudioSystem::InitializeSingleton() {
    ReleasePlayers();  // a second start-up gives the first players' sources back
    m_2d = std::make_unique<Audio2DPlayer>(gameObject());
    m_3d = std::make_unique<Audio3DPlayer>(gameObject());
    m_map = std::make_unique<Audio2DMapPlayer>(gameObject());
    bool music = Host::PlayerPrefs::GetInt(kIsMusic, 1) != 0;
    bool sound = Host::PlayerPrefs::GetInt(kIsSound, 1) != 0;
    _IsMusic = !music;
    // SetIsSound ignores an unchanged value, so the field starts inverted to make the stored
    // switch reach the players and the UI. The players must exist by then, as switching sound on
    // also runs the map check.
    _IsSound = !sound;
    SetIsMusic(music);
    SetIsSound(sound);
    // Turns a stored whole percentage into a fraction: 75 becomes 0.75. An out-of-range 150
    // becomes 1.5, which the setter then clamps to 1.
    auto percent = [](int stored) { return static_cast<float>(std::round(stored / 100.0 * 100.0) / 100.0); };
    SetMusicVolume(percent(Host::PlayerPrefs::GetInt(kMusicVolume, 100)));
    SetSoundVolume(percent(Host::PlayerPrefs::GetInt(kSoundVolume, 100)));
}

void AudioSystem::OnDestroyed() {
    ReleasePlayers();
    ComponentSingleton<AudioSystem>::OnDestroyed();
}

void AudioSystem::Update() {
    if (m_2d) m_2d->Update();
    if (m_3d) m_3d->Update();
}

// There is no test for an unchanged value, so a repeated call is passed on to the players again.
void AudioSystem::SetIsMusic(bool value) {
    _IsMusic = value;
    if (m_2d) m_2d->PauseMusicAll(!value, 0.5f);
    if (m_3d) m_3d->PuaseMusicAll(!value, 0.5f);
}

void AudioSystem::SetIsSound(bool value) {
    if (value == _IsSound) return;
    // Set before the map check runs, so sounds the hook starts by id pass the test in
    // PlaySound2DForId.
    _IsSound = value;
    if (m_2d) m_2d->PauseSoundAll(!value);
    if (m_3d) m_3d->PauseSoundAll(!value);
    Host::UIRoot::inst().SetSoundEnabled(value);  // the UI's click sounds follow the switch
    if (value) {
        if (TheHooks().mapCheck) TheHooks().mapCheck();
    } else if (m_map) {
        // Map loops are stopped, not paused, so the map check above is what can bring them back.
        m_map->StopSoundAll();
    }
}

void AudioSystem::SetVolume(float value) {
    _volume = Clamp01(value);
    ApplyMusicVolume();
    ApplySoundVolume();
}

void AudioSystem::SetMusicVolume(float value) {
    _musicVolume = Clamp01(value);
    ApplyMusicVolume();
}

void AudioSystem::SetSoundVolume(float value) {
    _soundVolume = Clamp01(value);
    ApplySoundVolume();
}

void AudioSystem::ApplyMusicVolume() {
    // Both factors are within 0 to 1, so the product is too: music 0.8 at master 0.5 gives 0.4.
    float v = _musicVolume * _volume;
    if (m_2d) m_2d->SetMusicVolume(v);
    if (m_3d) m_3d->SetMusicVolume(v);
}

void AudioSystem::ApplySoundVolume() {
    float v = _soundVolume * _volume;
    if (m_2d) m_2d->SetSoundVolume(v);
    if (m_3d) m_3d->SetSoundVolume(v);
    if (m_map) m_map->SetSoundVolume(v);
    // The UI plays its own sounds and needs the same product.
    Host::UIRoot::inst().SetSoundVolume(v);
}

// Volumes are whole percentages, as InitializeSingleton reads them back. Nothing audible changes
// here.
void AudioSystem::SaveAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume) {
    Host::PlayerPrefs::SetInt(kIsMusic, isMusic);
    Host::PlayerPrefs::SetInt(kIsSound, isSound);
    Host::PlayerPrefs::SetInt(kMusicVolume, musicVolume);
    Host::PlayerPrefs::SetInt(kSoundVolume, soundVolume);
    Host::PlayerPrefs::Save();  // settings survive a crash after the change
}

void AudioSystem::RefreshAudioSystem(int isMusic, int isSound, int musicVolume, int soundVolume) {
    // Only 1 counts as on. Volumes come as percentages, so 80 becomes 0.8.
    SetIsMusic(isMusic == 1);
    SetIsSound(isSound == 1);
    SetMusicVolume(musicVolume / 100.0f);
    SetSoundVolume(soundVolume / 100.0f);
}

// ---- statics ----

AudioAssetPtr AudioSystem::PlayMusic2D(int id, const std::string& asset, float volumeScale, bool loop, float fadeTime,
                                       float delay) {
    // Players exist only between InitializeSingleton and ReleasePlayers, so the static calls test
    // both the instance and the player. Callers must be ready for a null handle.
    auto* s = Instance();
    return s && s->m_2d ? s->m_2d->PlayMusic(id, asset, loop, volumeScale, delay, fadeTime) : nullptr;
}
void AudioSystem::PauseMusic2D(int id, bool isPause, float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseMusic(id, isPause, fadeTime);
}
void AudioSystem::PauseAllMusic2D() {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseMusicAll(true, 0.5f);
}
void AudioSystem::StopMusic2D(int id, float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopMusic(id, fadeTime);
}
void AudioSystem::StopMusicAll2D(float fadeTime) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopMusicAll(fadeTime);
}
AudioAssetPtr AudioSystem::PlaySound2DForId(int soundId, float volumeScale, float delay, float pitch) {
    auto* s = Instance();
    // With sound off, the id is not even looked up and the caller gets null, the same as for an
    // unknown id.
    if (!s || !s->m_2d || !s->_IsSound) return nullptr;
    auto art = LookupSound(soundId);
    if (!art) return nullptr;
    return s->m_2d->PlaySound(*art, volumeScale, delay, pitch);
}
AudioAssetPtr AudioSystem::PlaySound2D(const std::string& asset, float volumeScale, float delay, float pitch) {
    auto* s = Instance();
    return s && s->m_2d ? s->m_2d->PlaySound(asset, volumeScale, delay, pitch) : nullptr;
}
void AudioSystem::PauseSoundAll2D(bool isPause) {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->PauseSoundAll(isPause);
}
void AudioSystem::StopSoundAll2D() {
    if (auto* s = Instance(); s && s->m_2d) s->m_2d->StopSoundAll();
}
// The last three arguments are ignored; the map player is given 1, 0, 1 whatever the caller
// passes.
AudioAssetPtr AudioSystem::PlaySound2DMapForId(int soundId, float, float, float) {
    auto* s = Instance();
    return s && s->m_map ? s->m_map->PlaySound2DForId(soundId, 1, 0, 1) : nullptr;
}
void AudioSystem::StopSound2DMapForId(int soundId) {
    if (auto* s = Instance(); s && s->m_map) s->m_map->StopSound(soundId, 0);
}
void AudioSystem::StopSound2DMapAll() {
    if (auto* s = Instance(); s && s->m_map) s->m_map->StopSoundAll();
}

// An empty function brings back the default audio table.
void AudioSystem::SetSoundLookup(std::function<std::optional<std::string>(int)> lookup) {
    TheHooks().lookup = std::move(lookup);
}

std::optional<std::string> AudioSystem::LookupSound(int soundId) {
    // A set hook replaces the table completely: if it returns none, the table is not tried.
    if (TheHooks().lookup) return TheHooks().lookup(soundId);
    if (auto row = TavikGame::AudioTable::GetKeyData(soundId)) return row->art;
    return std::nullopt;
}

// Only stored here; it first runs when sound next goes from off to on.
void AudioSystem::SetMapSoundCheck(std::function<void()> check) { TheHooks().mapCheck = std::move(check); }
bool AudioSystem::uiSoundEnabled() { return Host::UIRoot::inst().soundEnabled; }
float AudioSystem::uiSoundVolume() { return Host::UIRoot::inst().soundVolume; }

} // namespace VornEngine::Core
