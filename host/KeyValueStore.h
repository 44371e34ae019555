#pragma once
// The persistent key-value store for user state (session keys, audio settings,
// first-start marks): ints, floats and strings by key, kept in one JSON file.
//
// - The file is read on first use, not when the store is made.
// - Changes stay in memory until Save, which replaces the file atomically
//   (see Files::WriteAllBytesAtomic): a crash mid-save leaves the previous file.
// - A missing file is an empty store. An empty, unreadable or damaged file
//   logs one error naming the file and the store starts empty; the file is
//   left as it is until the next Save, which first moves it aside to
//   "<file>.damaged" (so it can still be looked at) and then writes a sound one.
// - Each key holds one value of one type; setting a key with another type
//   replaces the value and its type. A getter of another type than the one
//   stored (GetInt on a string key, GetFloat on an int key, ...) returns the
//   default it was given, as for a missing key.
//
// File layout ("prefs.json" in the data root):
//   {"format": 1, "values": {"PELTAID": {"type": "string", "value": "P1"},
//                            "Syste_IsMusic": {"type": "int", "value": 1},
//                            "System_gain": {"type": "float", "value": 0.5}}}
// Floats are stored as the double of their exact value (or "NaN", "Infinity",
// "-Infinity" as strings), so they read back bit for bit.
//
// Threads: any; every call takes the store's lock.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Host {

class KeyValueStore {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    enum class ValueType { None, Int, Float, String };

    /// A store kept in `file`; an empty path keeps the values in memory only.
    explicit KeyValueStore(std::filesystem::path file = {});
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The backing file (empty for a memory-only store).
    const std::filesystem::path& FilePath() const { return m_file; }

    bool HasKey(const std::string& key) const;
    ValueType TypeOf(const std::string& key) const;
    /// Every key, sorted.
    std::vector<std::string> Keys() const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// The stored int; defaultValue when the key is missing or holds another type.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The stored float; defaultValue when the key is missing or holds another type.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// The stored string; defaultValue when the key is missing or holds another type.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// Writes the values to the file when anything changed since the last
    /// load or save (or the file was damaged). True when the file now holds the
    /// values; false (logged, values kept and still unsaved) when the write
    /// failed or the store has no file.
    bool Save();
    /// True when there are changes that Save has not written yet.
    bool IsDirty() const;

private:
    using Value = std::variant<int, float, std::string>;

    void EnsureLoaded() const;  // caller holds m_mutex
    void MarkChanged();

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable bool m_fileDamaged = false;  // the file on disk could not be read as a store
    mutable std::unordered_map<std::string, Value> m_values;
    bool m_dirty = false;
    bool m_warnedNoFile = false;
};

/// The process-wide store (a static facade over one KeyValueStore). Until
/// Open is called the store lives in memory only and Save reports false.
class PlayerPrefs {
public:
    /// Points the facade at "<dataRoot>/prefs.json" (read on first use).
    /// The previous store is dropped without saving. Any thread.
    static void Open(const std::filesystem::path& dataRoot);
    /// Drops the current store without saving and returns to a memory-only one
    /// (tests reset with this).
    static void Close();
    /// The current store; stays valid for the holder even if Open replaces it.
    static std::shared_ptr<KeyValueStore> Current();

    static bool HasKey(const std::string& key) { return Current()->HasKey(key); }
    static void DeleteKey(const std::string& key) { Current()->DeleteKey(key); }
    static void DeleteAll() { Current()->DeleteAll(); }
    static int GetInt(const std::string& key, int defaultValue = 0) { return Current()->GetInt(key, defaultValue); }
    static float GetFloat(const std::string& key, float defaultValue = 0.0f) {
        return Current()->GetFloat(key, defaultValue);
    }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return Current()->GetString(key, defaultValue);
    }
    static void SetInt(const std::string& key, int value) { Current()->SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { Current()->SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) { Current()->SetString(key, value); }
    static bool Save() { return Current()->Save(); }
};

} // namespace Host
