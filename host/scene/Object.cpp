/*
 * Gives every scene object its identity and its shared liveness record, and forwards destruction,
 * cloning and searching to the World. The record is allocated apart from the object, so weak
 * handles can still query it after the object's memory is gone.
 */
#include "host/scene/Object.h"

#include "host/scene/detail/World.h"

namespace Host {

namespace {
int g_nextInstanceId = 0;  // main thread; ids are never reused in a process
}

Object::Object() : m_life(std::make_shared<detail::Liveness>()), m_instanceId(++g_nextInstanceId) {
    m_life->object = this;
}

// Delegates to the default constructor so a copy never shares the source's liveness record or id.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    m_life->object = nullptr;
    m_life->released = true;
}

void Object::Destroy(Object* object, float delaySeconds) { detail::World::Get().Destroy(object, delaySeconds); }

void Object::DestroyImmediate(Object* object) { detail::World::Get().DestroyNow(object); }

void Object::DontDestroyOnLoad(Object* object) { detail::World::Get().KeepAcrossLoads(object); }

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return detail::World::Get().Instantiate(original, parent, worldPositionStays, nullptr, nullptr, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    return detail::World::Get().Instantiate(original, parent, true, &position, &rotation, nullptr);
}

std::vector<Component*> Object::ComponentsForSearch(bool includeInactive) {
    return detail::World::Get().SearchComponents(includeInactive);
}

// Clones the whole owner object, then uses the context filled during cloning to translate the
// original component into its copy. A dead or ownerless original still goes to the World as null,
// and the result is null.
Component* Object::InstantiateOwnerOf(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!IsAlive(original) || !original->gameObject()) {
        detail::World::Get().Instantiate(nullptr, parent, worldPositionStays, nullptr, nullptr, nullptr);
        return nullptr;
    }
    CloneContext ctx;
    GameObject* clone =
        detail::World::Get().Instantiate(original->gameObject(), parent, worldPositionStays, nullptr, nullptr, &ctx);
    if (!clone) return nullptr;
    Component* counterpart = ctx.Map(const_cast<Component*>(original));
    // A mapping that returns the original itself means no counterpart was made.
    return counterpart != original && IsAlive(counterpart) ? counterpart : nullptr;
}

} // namespace Host
