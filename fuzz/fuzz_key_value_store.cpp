// Arbitrary bytes as the key-value store's file ("prefs.json" in the data
// folder). Beyond "no crash, no sanitizer report": whatever the store made of
// the file, writing it back and reading it again in a new store gives the
// same keys with the same types and values.
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/KeyValueStore.h"
#include "host/Log.h"

namespace {

namespace fs = std::filesystem;
using Host::KeyValueStore;

fs::path g_dir;

std::vector<std::string> Snapshot(const KeyValueStore& store) {
    std::vector<std::string> out;
    for (const std::string& key : store.Keys()) {
        std::string line = key + "=";
        switch (store.TypeOf(key)) {
        case KeyValueStore::ValueType::Int: line += "i" + std::to_string(store.GetInt(key)); break;
        case KeyValueStore::ValueType::Float:
            line += "f" + std::to_string(std::bit_cast<std::uint32_t>(store.GetFloat(key)));
            break;
        case KeyValueStore::ValueType::String: line += "s" + store.GetString(key); break;
        case KeyValueStore::ValueType::None: line += "none"; break;
        }
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "fuzz_kvs.XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    g_dir = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = g_dir / KeyValueStore::FILE_NAME;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> first;
    {
        KeyValueStore store(file);
        first = Snapshot(store);
        // A change and its undoing, so that Save writes the file.
        store.SetInt("\x01fuzz", 1);
        store.DeleteKey("\x01fuzz");
        if (!store.Save()) __builtin_trap();
    }
    KeyValueStore again(file);
    if (Snapshot(again) != first) __builtin_trap();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_dir)) fs::remove_all(entry.path(), ec);
    return 0;
}
