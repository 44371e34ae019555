#include "Core/Console/VornConsole.h"

#include "host/scene/GameObject.h"

namespace VornConsole {

namespace {

// The single console; a weak handle, so a destroyed console reads as none.
Host::WeakRef<VornConsole>& Current() {
    static Host::WeakRef<VornConsole> current;
    return current;
}

} // namespace

VornConsole::VornConsole() = default;

VornConsole* VornConsole::inst() {
    if (VornConsole* console = Current().Get()) return console;
    Host::GameObject* object = Host::GameObject::Create("VornConsole");
    return object->AddComponent<VornConsole>();
}

void VornConsole::Awake() {
    if (!Current()) Current() = Host::WeakRef<VornConsole>(this);
}

void VornConsole::OnDestroy() {
    if (Current().Get() == this) Current() = nullptr;
}

void VornConsole::Initialize(bool enabled) {
    if (!enabled) return;
    Host::Object::DontDestroyOnLoad(gameObject());
    m_initialized = true;
}

} // namespace VornConsole
