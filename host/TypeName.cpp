/*
 * Maps C++ types to the dotted names used in texts. Register and the lookups share one table and
 * take its mutex for each access, so they can run on different threads. The first registration of
 * a type wins, and the lookups return copies that stay valid after the lock is released.
 */
#include "host/TypeName.h"

#include <mutex>
#include <unordered_map>

namespace Host {

namespace {

struct Names {
    std::string full;
    std::string shortName;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, Names> names;
};

Registry& State() {
    // Built on first use, so registrars in other files may run before this
    // file's own statics; never destroyed, so lookups during teardown work.
    static Registry* registry = new Registry();
    return *registry;
}

} // namespace

std::string TypeName::ShortFromFull(std::string_view fullName) {
    // Cut at the bracket before looking for the last dot, since the generic arguments may hold
    // dots of their own. Without a bracket find gives npos and the whole name is kept; a name
    // without dots is its own short name.
    std::string_view head = fullName.substr(0, fullName.find('['));
    auto dot = head.rfind('.');
    return std::string(dot == std::string_view::npos ? head : head.substr(dot + 1));
}

bool TypeName::Register(std::type_index type, std::string_view fullName) {
    return Register(type, fullName, ShortFromFull(fullName));
}

bool TypeName::Register(std::type_index type, std::string_view fullName, std::string_view shortName) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    // try_emplace leaves an existing entry alone. Registering "A.B" twice returns true both times;
    // a later "A.C" for the same type returns false and lookups still give "A.B".
    auto [it, inserted] = r.names.try_emplace(type, Names{std::string(fullName), std::string(shortName)});
    if (inserted) return true;
    return it->second.full == fullName && it->second.shortName == shortName;
}

std::string TypeName::FullName(std::type_index type) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(type);
    return it == r.names.end() ? std::string(UNREGISTERED) : it->second.full;
}

std::string TypeName::ShortName(std::type_index type) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(type);
    return it == r.names.end() ? std::string(UNREGISTERED) : it->second.shortName;
}

bool TypeName::IsRegistered(std::type_index type) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    return r.names.count(type) != 0;
}

} // namespace Host
