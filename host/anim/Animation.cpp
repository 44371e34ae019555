/*
 * Keeps an animator's triggers and plays as journal text plus one state string, and looks up
 * animators and particle systems through the component search of the given object.
 */
#include "host/anim/Animation.h"

#include "host/scene/GameObject.h"

namespace Host {

void Animator::SetTrigger(const std::string& name) {
    m_journal.push_back("trigger:" + name);
    m_state = name;
}

// Only the journal changes: after SetTrigger("Walk") and then this call, state() still answers
// "Walk".
void Animator::ResetTrigger(const std::string& name) { m_journal.push_back("reset:" + name); }

void Animator::PlayDefault() {
    m_journal.push_back("play:" + m_default);
    m_state = m_default;
}

Animator* Animator::FindIn(const GameObject* object) {
    return object ? object->GetComponentInChildren<Animator>(true) : nullptr;
}

std::vector<ParticleSystem*> ParticleSystem::CollectDepthFirst(const GameObject* object) {
    return object ? object->GetComponentsInChildren<ParticleSystem>(true) : std::vector<ParticleSystem*>{};
}

std::string ToString(ParticleSystem::ScalingMode mode) {
    switch (mode) {
        case ParticleSystem::ScalingMode::Hierarchy: return "Hierarchy";
        case ParticleSystem::ScalingMode::Local: return "Local";
        case ParticleSystem::ScalingMode::Shape: return "Shape";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Hierarchy";
}

} // namespace Host
