#include "Core/Audio/AudioSystem.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

namespace {

// The three players are not script classes: scripts reach what they need of
// them through AudioSystem's statics. A player crosses as an opaque value
// (nil before InitializeSingleton), held while the audio system lives.
template <class P>
Host::Lua::KeptBy<P> KeptPlayer(P* player, VornEngine::Core::AudioSystem* system) {
    return {player, system};
}

} // namespace

void VornEngine_Core_AudioSystemWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::AudioSystem;
    using Host::Lua::Defaults;
    auto c = L.BeginClass<AudioSystem, VornEngine::ComponentSingleton<AudioSystem>>("AudioSystem");
    c.Method("InitializeSingleton", &AudioSystem::InitializeSingleton);
    c.Method("SaveAudioSystem", &AudioSystem::SaveAudioSystem);
    c.Method("RefreshAudioSystem", &AudioSystem::RefreshAudioSystem);
    c.Static("PlayMusic2D", &AudioSystem::PlayMusic2D, Defaults(1.0f, true, 0.5f, 0.0f));
    c.Static("PauseMusic2D", &AudioSystem::PauseMusic2D, Defaults(0.5f));
    c.Static("PauseAllMusic2D", &AudioSystem::PauseAllMusic2D);
    c.Static("StopMusic2D", &AudioSystem::StopMusic2D, Defaults(0.5f));
    c.Static("StopMusicAll2D", &AudioSystem::StopMusicAll2D, Defaults(0.5f));
    c.Static("PlaySound2DForId", &AudioSystem::PlaySound2DForId, Defaults(1.0f, 0.0f, 1.0f));
    c.Static("PlaySound2D", &AudioSystem::PlaySound2D, Defaults(1.0f, 1.0f, 1.0f));
    c.Static("PauseSoundAll2D", &AudioSystem::PauseSoundAll2D);
    c.Static("StopSoundAll2D", &AudioSystem::StopSoundAll2D);
    c.Static("PlaySound2DMapForId", &AudioSystem::PlaySound2DMapForId, Defaults(1.0f, 0.0f, 1.0f));
    c.Static("StopSound2DMapForId", &AudioSystem::StopSound2DMapForId);
    c.Static("StopSound2DMapAll", &AudioSystem::StopSound2DMapAll);
    c.Eq();
    c.ToString();
    c.PropRO("audio2DPlayer", [](AudioSystem* a) { return KeptPlayer(a->audio2DPlayer(), a); });
    c.PropRO("audio3DPlayer", [](AudioSystem* a) { return KeptPlayer(a->audio3DPlayer(), a); });
    c.PropRO("audio2DMapPlayer", [](AudioSystem* a) { return KeptPlayer(a->audio2DMapPlayer(), a); });
    // The switches and volumes are plain data of the component: still read
    // on a destroyed one, like fields.
    c.PlainProp("IsMusic", &AudioSystem::IsMusic, &AudioSystem::SetIsMusic);
    c.PlainProp("IsSound", &AudioSystem::IsSound, &AudioSystem::SetIsSound);
    c.PlainProp("volume", &AudioSystem::volume, &AudioSystem::SetVolume);
    c.PlainProp("musicVolume", &AudioSystem::musicVolume, &AudioSystem::SetMusicVolume);
    c.PlainProp("soundVolume", &AudioSystem::soundVolume, &AudioSystem::SetSoundVolume);
    c.End();
}
