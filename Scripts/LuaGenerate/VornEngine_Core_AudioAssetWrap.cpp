/*
 * Lets scripts create audio handles, control playback and adjust volume. Volume writes go through
 * setter methods, while id, type, status and asset fields are bound as plain writable variables.
 */
#include <memory>

#include "Core/Audio/AudioSystem.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

// Handles reach scripts as shared handles (AudioAssetPtr), as the players
// give them out.
void VornEngine_Core_AudioAssetWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::AudioAsset;
    using Host::Lua::AsMethod;
    auto c = L.BeginClass<AudioAsset>("AudioAsset");
    c.Method("Reset", &AudioAsset::Reset);
    c.Method("ResetMaxVolume", &AudioAsset::ResetMaxVolume);
    // Two arities are offered: Play() leaves the delay to C++, while Play(0.5) passes it on.
    c.Overloads("Play", AsMethod([](AudioAsset* a) { a->Play(); }),
                AsMethod([](AudioAsset* a, float delay) { a->Play(delay); }));
    c.Method("Pause", &AudioAsset::Pause);
    c.Method("Stop", &AudioAsset::Stop);
    c.Method("Update", &AudioAsset::Update);
    c.Factories([] { return std::make_shared<AudioAsset>(); });
    c.ToString();
    c.Var("id", &AudioAsset::id);
    c.Var("assetType", &AudioAsset::assetType);
    c.Var("playStatus", &AudioAsset::playStatus);
    // The handle stores its source in a WeakRef, so the getter unwraps a raw pointer and the
    // setter wraps one again; assigning a source does not make the handle its owner.
    c.Prop("audioSource", [](AudioAsset* a) { return a->audioSource.Get(); },
           [](AudioAsset* a, Host::AudioSource* source) { a->audioSource = Host::WeakRef<Host::AudioSource>(source); });
    c.Var("asset", &AudioAsset::asset);
    c.Var("assetLoader", &AudioAsset::assetLoader);
    c.Prop("totalVolume", &AudioAsset::totalVolume, &AudioAsset::SetTotalVolume);
    c.PropRO("realMaxVolume", &AudioAsset::realMaxVolume);
    c.Prop("volume", &AudioAsset::volume, &AudioAsset::SetVolume);
    c.Prop("volumeScale", &AudioAsset::volumeScale, &AudioAsset::SetVolumeScale);
    c.End();
}
