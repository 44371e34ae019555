/*
 * Opens asset bundles, keeps a process-wide list of the loaded ones and hands out their assets. A
 * load gets the bytes, parses them into an Opened, builds the AssetBundle and passes it to
 * Register; the async versions do the first two steps on the loader thread and post the rest to
 * the main thread. Asset loads find an entry, decode its slice of the shared bytes and keep the
 * object in m_loadedAssets for later calls. The registry has a mutex, but a bundle's own changing
 * state has none and must be touched on the main thread.
 */
#include "host/bundle/AssetBundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "host/Log.h"
#include "host/MainThread.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/LoadWorker.h"

namespace Host {

namespace {

// The mutex guards the vector, not the bundles in it. Each element is an owning reference, so a
// listed bundle stays alive even when no caller keeps a pointer to it.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<AssetBundle>> bundles;  // loading order
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // outlives static teardown: bundles may unload late
    return *registry;
}

// Folds ASCII letters only, whatever the locale: "UI/Wait" equals "ui/wait", while bytes above 127
// must match exactly. The sizes are compared first because this form of std::equal reads b for the
// full length of a.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lx = static_cast<unsigned char>(x), ly = static_cast<unsigned char>(y);
               if (lx >= 'A' && lx <= 'Z') lx = static_cast<unsigned char>(lx + 32);
               if (ly >= 'A' && ly <= 'Z') ly = static_cast<unsigned char>(ly + 32);
               return lx == ly;
           });
}

// Reads a whole file. Any thread.
std::shared_ptr<const std::vector<std::uint8_t>> ReadFile(const std::string& path, std::string& error) {
    // With an error_code the filesystem calls do not throw. If the status of the path cannot be
    // read, exists() returns false and the result is "file not found".
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "file not found";
        return nullptr;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory, not a bundle file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    auto data = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return nullptr;
    }
    return data;
}

void LogLoadFailure(const std::string& source, const std::string& reason) {
    Debug::LogError(fmt::format("AssetBundle: cannot load '{}': {}", source, reason));
}

// What the background loader hands back to the main thread.
struct Opened {
    // A failed read leaves this null and a failed parse leaves it set; MakeBundle tests contents,
    // so both take the same path.
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::optional<BundleFormat::Contents> contents;
    std::string error;
};

// Any thread.
Opened Open(std::shared_ptr<const std::vector<std::uint8_t>> data) {
    Opened out;
    out.data = std::move(data);
    out.contents = BundleFormat::Parse(*out.data, out.error);
    return out;
}

// The bundle object for an opened file (not yet registered), or null after
// logging why the file could not be opened. Main thread.
std::shared_ptr<AssetBundle> MakeBundle(const std::string& source, Opened opened) {
    if (!opened.contents) {
        LogLoadFailure(source, opened.error);
        return nullptr;
    }
    return std::make_shared<AssetBundle>(source, std::move(opened.data), std::move(*opened.contents));
}

} // namespace

// ---- requests ----

void AssetBundleCreateRequest::Finish(std::shared_ptr<AssetBundle> bundle) {
    // Stored before Complete(), so that whoever sees the operation as done also finds the result.
    m_bundle = std::move(bundle);
    Complete();
}

void AssetBundleRequest::Finish(std::shared_ptr<Asset> asset) {
    m_asset = std::move(asset);
    Complete();
}

// ---- AssetBundle ----

AssetBundle::AssetBundle(std::string source, std::shared_ptr<const std::vector<std::uint8_t>> data,
                         BundleFormat::Contents contents)
    : m_name(std::move(contents.bundleName)),
      m_source(std::move(source)),
      m_dependencies(std::move(contents.dependencies)),
      m_data(std::move(data)),
      m_entries(std::move(contents.entries)) {
    // emplace keeps the first index when a name occurs twice, which matches the first-match order
    // of the scan in FindEntry.
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].name, i);
}

AssetBundle::~AssetBundle() = default;

// Accepts null so that it can be chained onto MakeBundle, which has already logged the reason. The
// name check and the push_back share one lock, so the list cannot change between them. After a
// reported clash the new bundle is dropped and the listed one stays.
std::shared_ptr<AssetBundle> AssetBundle::Register(std::shared_ptr<AssetBundle> bundle) {
    if (!bundle) return nullptr;
    Registry& r = TheRegistry();
    // Carries the clashing source out of the locked block, so that the logging runs with the mutex
    // released.
    std::string clash;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& b : r.bundles) {
            if (b->m_name == bundle->m_name) {
                clash = b->m_source;
                break;
            }
        }
        if (clash.empty()) r.bundles.push_back(bundle);
    }
    if (!clash.empty()) {
        LogLoadFailure(bundle->m_source, fmt::format("another bundle named '{}' is already loaded (from '{}')",
                                                     bundle->m_name, clash));
        return nullptr;
    }
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    std::string error;
    auto data = ReadFile(path, error);
    if (!data) {
        LogLoadFailure(path, error);
        return nullptr;
    }
    return Register(MakeBundle(path, Open(std::move(data))));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto op = std::make_shared<AssetBundleCreateRequest>();
    // Loader thread: reads and verifies the file, touching only its captures;
    // registering and completing happen on the main thread.
    LoadWorker::Enqueue([op, path] {
        std::string error;
        auto data = ReadFile(path, error);
        Opened opened;
        if (data) opened = Open(std::move(data));
        else opened.error = error;
        // A failed read is posted too, so the operation completes either way. The closure is
        // mutable so that opened can be moved on into MakeBundle.
        MainThread::Post([op, path, opened = std::move(opened)]() mutable {
            op->Finish(Register(MakeBundle(path, std::move(opened))));
        });
    });
    return op;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& source) {
    auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return Register(MakeBundle(source, Open(std::move(data))));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                                           const std::string& source) {
    auto op = std::make_shared<AssetBundleCreateRequest>();
    auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // Loader thread: verifies the bytes; the main thread registers and completes.
    LoadWorker::Enqueue([op, data, source]() mutable {
        Opened opened = Open(std::move(data));
        MainThread::Post([op, source, opened = std::move(opened)]() mutable {
            op->Finish(Register(MakeBundle(source, std::move(opened))));
        });
    });
    return op;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Returns a copy made under the lock, so callers can iterate and unload bundles without
    // holding the mutex.
    return r.bundles;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(const std::string& bundleName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const auto& b : r.bundles)
        if (b->m_name == bundleName) return b;
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks the copy: each Unload erases from the registry's own list and locks the same
    // non-recursive mutex.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& e : m_entries) names.push_back(e.name);
    return names;
}

// The result points into m_entries and is good only until Unload clears it. With entries "Icon"
// and "icon", asking for "icon" finds the second by exact match, while "ICON" falls through to the
// linear scan and gets the first.
const BundleFormat::Entry* AssetBundle::FindEntry(const std::string& name) const {
    if (auto it = m_index.find(name); it != m_index.end()) return &m_entries[it->second];
    for (const auto& e : m_entries)
        if (EqualsIgnoreCase(e.name, name)) return &e;
    return nullptr;
}

bool AssetBundle::Contains(const std::string& name) const { return FindEntry(name) != nullptr; }

std::optional<AssetKind> AssetBundle::GetAssetKind(const std::string& name) const {
    const auto* e = FindEntry(name);
    if (!e) return std::nullopt;
    return e->kind;
}

// Two async loads of one entry may both decode it; the object adopted first wins and the later one
// is dropped, so callers share one object. The owner is handed over as a weak pointer, since the
// bundle already holds the asset strongly.
std::shared_ptr<Asset> AssetBundle::Adopt(const std::string& entryName, std::shared_ptr<Asset> obj) {
    if (auto it = m_loadedAssets.find(entryName); it != m_loadedAssets.end()) return it->second;
    detail::AttachOwner(*obj, weak_from_this());
    m_loadedAssets.emplace(entryName, obj);
    return obj;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& name) {
    if (!m_loaded) {
        Debug::LogError(fmt::format("AssetBundle '{}': cannot load asset '{}': the bundle was unloaded", m_name, name));
        return nullptr;
    }
    const auto* e = FindEntry(name);
    if (!e) return nullptr;
    // Keyed by the stored entry name and not by the requested spelling, so "Icon" and "ICON" share
    // an object when they resolve to the same entry.
    if (auto it = m_loadedAssets.find(e->name); it != m_loadedAssets.end()) return it->second;
    auto decoded = BundleCodec::DecodeAsset(
        e->kind, e->name,
        std::span<const std::uint8_t>(m_data->data() + e->offset, static_cast<std::size_t>(e->size)));
    if (!decoded.object) {
        Debug::LogError(fmt::format("AssetBundle '{}' ({}): asset '{}' ({}) cannot be loaded: {}", m_name, m_source,
                                    e->name, ToString(e->kind), decoded.error));
        return nullptr;
    }
    return Adopt(e->name, std::move(decoded.object));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name) {
    auto op = std::make_shared<AssetBundleRequest>();
    // An unloaded bundle, an unknown name and an asset already loaded all finish the operation
    // before it is returned; only a real decode goes to the loader.
    if (!m_loaded) {
        Debug::LogError(fmt::format("AssetBundle '{}': cannot load asset '{}': the bundle was unloaded", m_name, name));
        op->Finish(nullptr);
        return op;
    }
    const auto* e = FindEntry(name);
    if (!e) {
        op->Finish(nullptr);
        return op;
    }
    if (auto it = m_loadedAssets.find(e->name); it != m_loadedAssets.end()) {
        op->Finish(it->second);
        return op;
    }
    // Weak, so a pending load does not keep the bundle alive. The closure below copies the entry
    // by value, because Unload clears m_entries and would leave e dangling.
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    // Loader thread: decodes from the bundle's immutable bytes (shared, so an
    // unload meanwhile cannot free them); the main thread adopts the result.
    LoadWorker::Enqueue([op, weak, data = m_data, entry = *e] {
        auto decoded = BundleCodec::DecodeAsset(
            entry.kind, entry.name,
            std::span<const std::uint8_t>(data->data() + entry.offset, static_cast<std::size_t>(entry.size)));
        MainThread::Post([op, weak, entry, decoded = std::move(decoded)]() mutable {
            // Both tests are needed: the bundle may be gone, or a caller may still hold it after
            // Unload. Adopting then would refill the map that Unload emptied.
            auto self = weak.lock();
            if (!self || !self->m_loaded) {
                Debug::LogWarning(fmt::format("AssetBundle: asset '{}' finished loading after its bundle was unloaded",
                                              entry.name));
                op->Finish(nullptr);
                return;
            }
            if (!decoded.object) {
                Debug::LogError(fmt::format("AssetBundle '{}' ({}): asset '{}' ({}) cannot be loaded: {}",
                                            self->m_name, self->m_source, entry.name, ToString(entry.kind),
                                            decoded.error));
                op->Finish(nullptr);
                return;
            }
            op->Finish(self->Adopt(entry.name, std::move(decoded.object)));
        });
    });
    return op;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
    std::vector<std::shared_ptr<Asset>> out;
    for (const auto& name : GetAllAssetNames())
        if (auto obj = LoadAsset(name)) out.push_back(std::move(obj));
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!m_loaded) return;
    // Set before the teardown, so a second call returns at once, even one made while the assets
    // are being destroyed.
    m_loaded = false;
    auto self = shared_from_this();  // the registry may hold the last reference
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        std::erase(r.bundles, self);
    }
    // Moved to a local so that a Forget arriving during Destroy finds m_loadedAssets empty and
    // cannot erase from the map being walked. With false the references are simply released, and
    // objects held elsewhere live on.
    auto loaded = std::move(m_loadedAssets);
    m_loadedAssets.clear();
    // Drops this bundle's reference only; a decode still running on the loader holds its own.
    m_data.reset();
    m_entries.clear();
    m_index.clear();
    if (unloadAllLoadedObjects)
        for (auto& [name, obj] : loaded) obj->Destroy();
}

int AssetBundle::UnloadUnusedAssets() {
    // Collected first and destroyed afterwards, because Destroy can lead back to Forget, which
    // erases from the map. A use count of 1 means that the map holds the only reference, and it is
    // tested before the copy made here raises it.
    std::vector<std::shared_ptr<Asset>> unused;
    for (const auto& [name, obj] : m_loadedAssets)
        if (obj.use_count() == 1) unused.push_back(obj);
    for (auto& obj : unused) obj->Destroy();
    return static_cast<int>(unused.size());
}

// Searches by address, since the map is keyed by entry name and an asset's own name can differ
// from that. An object that is not in the map is ignored.
void AssetBundle::Forget(const Asset* obj) {
    for (auto it = m_loadedAssets.begin(); it != m_loadedAssets.end(); ++it) {
        if (it->second.get() == obj) {
            auto keep = std::move(it->second);  // released after the map is consistent again
            m_loadedAssets.erase(it);
            return;
        }
    }
}

} // namespace Host
