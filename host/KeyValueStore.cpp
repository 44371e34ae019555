/*
 * Keeps typed values in a map that is filled from a JSON file on first use and written back as a
 * whole by Save. Reads and changes of the map take the store's mutex and then call EnsureLoaded,
 * so a change always lands on top of the file's content. That mutex is not recursive, so a method
 * holding it must not call another public method that locks. Two flags drive Save: one for unsaved
 * changes, one for a file that could not be read. A process-wide facade at the end hands out the
 * current store by shared pointer under a lock of its own.
 */
#include "host/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/Files.h"
#include "host/Log.h"
#include "host/JsonRead.h"

namespace Host {

namespace {

constexpr int FORMAT_VERSION = 1;

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// JSON has no literal for NaN or the infinities, and nlohmann would dump them as null, so they
// travel as the strings that ReadEntry maps back.
nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return static_cast<double>(value);  // exact: a float widens without loss
}

// Throws std::runtime_error with the reason when the entry is not sound.
template <class Value>
Value ReadEntry(const std::string& key, const nlohmann::json& entry) {
    // Only builds the error; each caller throws it, so the compiler sees that those paths end.
    auto bad = [&](const std::string& why) { return std::runtime_error("entry \"" + key + "\" " + why); };
    if (!entry.is_object()) throw bad("is not an object");
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || !type->is_string() || value == entry.end()) throw bad("has no type or value");
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "int") {
        // Checked before ToInteger, which would cut a fraction: 1.5 in an int entry is refused
        // here instead of being read as 1.
        if (!value->is_number_integer()) throw bad("holds no integer");
        int v = 0;
        if (!JsonRead::ToInteger(*value, v)) throw bad("is out of the int range");
        return Value(v);
    }
    if (t == "float") {
        // A whole number is accepted as well, so a file holding 1 rather than 1.0 still gives a
        // float entry.
        if (value->is_number()) return Value(static_cast<float>(value->get<double>()));
        if (value->is_string()) {
            const std::string& s = value->get_ref<const std::string&>();
            if (s == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
            if (s == "Infinity") return Value(std::numeric_limits<float>::infinity());
            if (s == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
        }
        throw bad("holds no float");
    }
    if (t == "string") {
        if (!value->is_string()) throw bad("holds no string");
        return Value(value->get<std::string>());
    }
    throw bad("has the unknown type \"" + t + "\"");
}

} // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : m_file(std::move(file)) {}

void KeyValueStore::EnsureLoaded() const {
    if (m_loaded) return;
    // Set before the read, so a failed load is not tried again and its error is logged once per
    // store.
    m_loaded = true;
    if (m_file.empty()) return;
    Files::IoError error;
    auto bytes = Files::ReadAllText(m_file, &error);
    if (!bytes) {
        // The damaged flag stays false here, so Save writes no file until something is set.
        if (error.code == std::errc::no_such_file_or_directory) return;  // first run
        m_fileDamaged = true;
        Debug::LogError("KeyValueStore: could not read " + Quoted(m_file) + " (" + error.message +
                        "); starting with no stored values");
        return;
    }
    std::string reason;
    // Entries are gathered in a local map: if the third of five is bad, the two already read are
    // dropped with it and m_values stays empty.
    std::unordered_map<std::string, Value> values;
    if (bytes->empty()) {
        reason = "the file is empty";
    } else {
        try {
            nlohmann::json doc = JsonRead::Parse(*bytes);
            if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
            auto format = doc.find("format");
            // The type test must come first, because get on a non-number throws nlohmann's own
            // error instead of this reason.
            if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != FORMAT_VERSION)
                throw std::runtime_error("unknown format version");
            auto entries = doc.find("values");
            if (entries == doc.end() || !entries->is_object()) throw std::runtime_error("no \"values\" object");
            // One bad entry throws out of the loop and rejects the whole file.
            for (const auto& [key, entry] : entries->items()) values.emplace(key, ReadEntry<Value>(key, entry));
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    if (!reason.empty()) {
        m_fileDamaged = true;
        Debug::LogError("KeyValueStore: the file " + Quoted(m_file) + " is damaged (" + reason +
                        "); starting with no stored values, the file is kept until the next save");
        return;
    }
    // Loading does not mark the store changed, so a Save straight after a clean load writes
    // nothing.
    m_values = std::move(values);
}

void KeyValueStore::MarkChanged() { m_dirty = true; }

bool KeyValueStore::HasKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    return m_values.count(key) != 0;
}

KeyValueStore::ValueType KeyValueStore::TypeOf(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return ValueType::None;
    // The cases follow the order of the alternatives in Value (int, float, string); reordering the
    // variant means changing them too.
    switch (it->second.index()) {
    case 0: return ValueType::Int;
    case 1: return ValueType::Float;
    default: return ValueType::String;
    }
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& entry : m_values) keys.push_back(entry.first);
    // The map has no fixed order, so sorting is what makes the result repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    // Deleting a missing key leaves the store unchanged and causes no write.
    if (m_values.erase(key) != 0) MarkChanged();
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    // Must be tested before the clear, which would make the map look empty every time.
    if (!m_values.empty()) MarkChanged();
    m_values.clear();
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // get_if gives null when another type is stored, which leads to the default; nothing is
    // converted.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    // Assignment also switches the stored type. The store counts as changed even when the value is
    // the same as before.
    m_values[key] = value;
    MarkChanged();
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values[key] = value;
    MarkChanged();
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    // The key only: values may be tokens.
    if (RoadTrace::enabled()) RoadTrace::Step("store", {{"key", key}});
    std::lock_guard lock(m_mutex);
    EnsureLoaded();
    m_values[key] = value;
    MarkChanged();
}

bool KeyValueStore::IsDirty() const {
    // No load is needed: every change loads first, so a store that was never read has nothing
    // unsaved.
    std::lock_guard lock(m_mutex);
    return m_dirty;
}

bool KeyValueStore::Save() {
    std::lock_guard lock(m_mutex);
    if (m_file.empty()) {
        if (!m_warnedNoFile) {
            // Warns once per store, since Save may be called often while no file is set.
            m_warnedNoFile = true;
            Debug::LogWarning("KeyValueStore: no data folder is open; values are kept in memory only");
        }
        return false;
    }
    if (!m_loaded) return true;  // never read, so nothing can have changed
    // A damaged file is replaced even without changes; the store that is written may then be
    // empty.
    if (!m_dirty && !m_fileDamaged) return true;

    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        nlohmann::json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = FloatToJson(*f);
        } else {
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(value);
        }
        values[key] = std::move(entry);
    }
    // nlohmann turns a list of pairs that start with a string into an object, not an array.
    nlohmann::json doc = {{"format", FORMAT_VERSION}, {"values", std::move(values)}};
    // Invalid UTF-8 in a value is written replaced rather than failing the save.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";

    if (m_fileDamaged) {
        std::filesystem::path aside = m_file;
        aside += ".damaged";
        std::error_code ec;
        // Must come before the write, which would otherwise replace the bad file. If the rename
        // fails, the error code is ignored and the save goes on.
        std::filesystem::rename(m_file, aside, ec);  // keep the bad file for a look; failure is not fatal
    }
    Files::IoError error;
    if (!Files::WriteAllTextAtomic(m_file, text, &error)) {
        Debug::LogError("KeyValueStore: could not save " + Quoted(m_file) + ": " + error.message);
        return false;
    }
    // Both flags are cleared only after a successful write, so a failed Save is attempted in full
    // next time.
    m_dirty = false;
    m_fileDamaged = false;
    return true;
}

namespace {

// The mutex guards only the pointer; the store's content has its own lock. The initial store has
// no path, so it is memory-only.
struct Facade {
    std::mutex mutex;
    std::shared_ptr<KeyValueStore> store = std::make_shared<KeyValueStore>();
};

Facade& TheFacade() {
    static Facade* facade = new Facade();  // never destroyed: saved from quit handlers during teardown
    return *facade;
}

} // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataRoot) {
    // Built before the lock is taken; the constructor only keeps the path, so no file is read
    // here.
    auto store = std::make_shared<KeyValueStore>(dataRoot / KeyValueStore::FILE_NAME);
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.store = std::move(store);
}

void PlayerPrefs::Close() {
    auto store = std::make_shared<KeyValueStore>();
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.store = std::move(store);
}

std::shared_ptr<KeyValueStore> PlayerPrefs::Current() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    // The pointer is copied while the lock is still held. A caller that keeps it across Open or
    // Close goes on using the old store, and its later changes do not reach the new one.
    return f.store;
}

} // namespace Host
