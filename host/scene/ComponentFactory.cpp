/*
 * Keeps a process-wide table of component creators, reachable by name and by C++ type. Register
 * fills both indexes, and the two Create overloads each look in one of them and call the stored
 * function pointer. Nothing here takes a lock, so registration and lookup must share one thread.
 */
#include "host/scene/ComponentFactory.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "host/Log.h"
#include "host/TypeName.h"

namespace Host {

namespace {

struct Entry {
    std::type_index type;
    ComponentFactory::Creator create;
    int executionOrder;
};

struct Registry {
    // The transparent comparator lets find and contains take a string_view without building a
    // std::string.
    std::map<std::string, Entry, std::less<>> byName;
    std::unordered_map<std::type_index, Entry> byType;
};

Registry& Reg() {
    // Allocated once and never deleted, so lookups made while other statics are being destroyed
    // still find a live table.
    static auto* r = new Registry();
    return *r;
}

void Put(std::string_view name, const Entry& e) {
    auto& byName = Reg().byName;
    auto it = byName.find(name);
    if (it != byName.end()) {
        // Registering the same class again under a name is silent, yet it still replaces the
        // creator and slot.
        if (it->second.type != e.type)
            Debug::LogWarning("ComponentFactory: the name '" + std::string(name) +
                              "' is registered again for another class; the new registration wins");
        it->second = e;
        return;
    }
    byName.emplace(std::string(name), e);
}

} // namespace

void ComponentFactory::Register(std::string_view name, std::string_view fullName, std::type_index type, Creator create,
                                int executionOrder) {
    Entry e{type, create, executionOrder};
    if (!name.empty()) Put(name, e);
    // Skipped when both names are equal, since the first Put has already stored that key.
    if (!fullName.empty() && fullName != name) Put(fullName, e);
    Reg().byType.insert_or_assign(type, e);
    if (!fullName.empty() && !TypeName::IsRegistered(type)) TypeName::Register(type, fullName);
}

bool ComponentFactory::IsRegistered(std::string_view name) { return Reg().byName.contains(name); }

std::vector<std::string> ComponentFactory::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : Reg().byName) out.push_back(name);
    return out;
}

std::unique_ptr<Component> ComponentFactory::Create(std::string_view name, int* executionOrder) {
    auto it = Reg().byName.find(name);
    if (it == Reg().byName.end()) return nullptr;
    // Written on a hit; after a miss the caller's value stays as it was.
    if (executionOrder) *executionOrder = it->second.executionOrder;
    return it->second.create();
}

std::unique_ptr<Component> ComponentFactory::Create(std::type_index type, int* executionOrder) {
    auto it = Reg().byType.find(type);
    if (it == Reg().byType.end()) return nullptr;
    if (executionOrder) *executionOrder = it->second.executionOrder;
    return it->second.create();
}

int ComponentFactory::ExecutionOrderOf(std::type_index type) {
    auto it = Reg().byType.find(type);
    return it == Reg().byType.end() ? ExecutionOrder::Default : it->second.executionOrder;
}

} // namespace Host
