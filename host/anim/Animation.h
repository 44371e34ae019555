#pragma once
// Animation and particle stand-ins: no poses or particles are computed; what
// the client asks of them is recorded for the tests and the draw list.
//
//   Animator        triggers by name ("Idle", "Walk", "Defend", "Siege",
//                   "Attack", "Work", ...), the default clip; the state is
//                   the last trigger fired
//   ParticleSystem  play/stop, and the main module's scaling mode
//
// Main thread only.
#include <string>
#include <vector>

#include "host/scene/Component.h"

namespace Host {

class GameObject;

class Animator : public Behaviour {
    HOST_COMPONENT(Animator, "Host.Animator")
    Animator() = default;
    Animator(const Animator&) = default;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    /// Plays the default clip from its start (the state becomes defaultState).
    void PlayDefault();
    const std::string& defaultState() const { return m_default; }
    void SetDefaultState(std::string name) { m_default = std::move(name); }
    /// The state entered last ("" before any).
    const std::string& state() const { return m_state; }
    /// "trigger:Walk", "reset:Walk", "play:Idle", in order.
    const std::vector<std::string>& journal() const { return m_journal; }

    /// The first animator on the object or below it (inactive ones included), or null.
    static Animator* FindIn(const GameObject* object);

private:
    std::string m_default = "Idle";
    std::string m_state;
    std::vector<std::string> m_journal;
};

class ParticleSystem : public Behaviour {
    HOST_COMPONENT(ParticleSystem, "Host.ParticleSystem")
    enum class ScalingMode { Hierarchy, Local, Shape };
    struct MainModule {
        ScalingMode scalingMode = ScalingMode::Hierarchy;
    };

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;

    MainModule& main() { return m_main; }
    const MainModule& main() const { return m_main; }
    void Play() { m_playing = true; m_journal.push_back("play"); }
    void Stop() { m_playing = false; m_journal.push_back("stop"); }
    bool isPlaying() const { return m_playing; }
    const std::vector<std::string>& journal() const { return m_journal; }

    /// Every particle system of the object and its descendants, depth first,
    /// the object's own first (inactive ones included).
    static std::vector<ParticleSystem*> CollectDepthFirst(const GameObject* object);

private:
    MainModule m_main;
    bool m_playing = false;
    std::vector<std::string> m_journal;
};

std::string ToString(ParticleSystem::ScalingMode mode);

} // namespace Host
