/*
 * Implements the parts of the component classes that need the full object or the World. Names and
 * tags are read from the attached GameObject, with fixed fallbacks while there is none. Enabling
 * and routines are passed on to detail::World, which keeps that state. Type names come from the
 * dynamic type and are cached.
 */
#include "host/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "host/TypeName.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/detail/World.h"

// Named for the script API, whose component-singleton bases derive from it.
HOST_TYPE_NAME(Host::ScriptBehaviour, "Host.ScriptBehaviour");

namespace Host {

namespace {

// Full names of classes that do not name themselves, by dynamic type. Main thread.
std::string_view CachedTypeName(const std::type_info& type) {
    // Allocated once and not freed, so returned views stay valid during static destruction.
    // Growing the map does not move its strings either.
    static auto* cache = new std::unordered_map<std::type_index, std::string>();
    auto it = cache->find(type);
    if (it != cache->end()) return it->second;
    std::string name;
    if (TypeName::IsRegistered(type)) {
        name = TypeName::FullName(type);
    } else {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        name = (status == 0 && demangled) ? demangled : type.name();
        std::free(demangled);
        // Rewrites the C++ form with dots, so "Host::Foo" becomes "Host.Foo".
        for (size_t pos = 0; (pos = name.find("::", pos)) != std::string::npos;) name.replace(pos, 2, ".");
    }
    return cache->emplace(type, std::move(name)).first->second;
}

} // namespace

Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return m_gameObject ? m_gameObject->name() : empty;
}

void Component::SetName(std::string name) {
    if (m_gameObject) m_gameObject->SetName(std::move(name));
}

std::string Component::ToString() const { return name() + " (" + std::string(TypeName()) + ")"; }

std::string_view Component::TypeName() const { return CachedTypeName(typeid(*this)); }

std::string_view Component::ShortTypeName() const {
    std::string_view full = TypeName();
    // Cutting at the bracket first keeps dots inside it out of the search: "A.B[C.D]" gives "B",
    // not "D]".
    std::string_view head = full.substr(0, full.find('['));
    size_t dot = head.rfind('.');
    return dot == std::string_view::npos ? head : head.substr(dot + 1);
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return m_gameObject ? m_gameObject->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

// typeid of the object itself gives the most derived class, so the factory is asked for that type
// and not for Component.
std::unique_ptr<Component> Component::CloneComponent() const { return ComponentFactory::Create(typeid(*this)); }

void Component::OnAfterClone(const Component&, const CloneContext&) {}

void Component::ReadFields(const SceneFields&) {}

void Behaviour::SetEnabled(bool enabled) { detail::World::Get().SetEnabled(this, enabled); }

bool Behaviour::isActiveAndEnabled() const {
    return !IsDestroyed() && m_enabled && gameObject() && gameObject()->activeInHierarchy() && m_enableDelivered;
}

Coroutine ScriptBehaviour::StartCoroutine(Routine routine) {
    return detail::World::Get().StartRoutine(this, std::move(routine));
}

void ScriptBehaviour::StopCoroutine(const Coroutine& routine) {
    // An empty handle or a routine owned by another component is ignored.
    if (routine.m_state && routine.m_state->ownerIdentity == this) detail::World::Get().StopRoutine(*routine.m_state);
}

void ScriptBehaviour::StopAllCoroutines() { detail::World::Get().StopRoutinesOf(this); }

} // namespace Host
