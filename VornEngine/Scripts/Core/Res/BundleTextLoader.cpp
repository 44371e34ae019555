/*
 * Serves text assets straight from the host's bundles and picks the backend that makes the
 * loaders. A resource path is looked up in a cached JSON mapping, which yields the bundle and
 * asset names a loader is built with; nothing is opened until LoadSync. The loader then borrows
 * bundles that are already loaded and opens the rest, remembering which ones it opened so that
 * Unload closes just those. The static Allocate functions use the installed backend, or the host
 * one when none is set.
 */
#include "Core/Res/BundleTextLoader.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/PlatformUtils.h"
#include "host/Log.h"
#include "host/bundle/AssetBundle.h"
#include "host/JsonRead.h"

namespace VornEngine::Core {

namespace {

struct MappingEntry {
    std::string bundleName;
    std::string assetName;
};

// The mapping file, read again only when it changes on disk.
class MappingCache {
public:
    // The pointer is good only until a later lookup rereads the file and clears the entries, so
    // callers copy what they need at once.
    const MappingEntry* Find(const std::string& resPath) {
        Refresh();
        auto it = m_entries.find(resPath);
        return it == m_entries.end() ? nullptr : &it->second;
    }

private:
    void Refresh() {
        const std::string path = FilePathUtils::Combine(AppUtils::BundleRootDirectory(), BundleTextLoader::MappingFileName());
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(path, ec);
        const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
        // Time and size are both compared, so a rewrite that keeps one of them is still noticed.
        // After a failed read m_loaded is false, and the next lookup tries again even if the file
        // is unchanged.
        if (path == m_path && !ec && stamp == m_stamp && size == m_size && m_loaded) return;
        m_path = path;
        // Cleared before reading, so a file that has vanished or cannot be read leaves no old
        // entries behind.
        m_entries.clear();
        m_loaded = false;
        if (ec) return;  // no mapping file: every path is unknown
        m_stamp = stamp;
        m_size = size;
        bool ok = false;
        const std::string text = FilePathUtils::FileReadAllText(path, ok);
        if (!ok) return;
        try {
            const auto document = Host::JsonRead::Parse(text);
            if (!document.is_object()) throw std::runtime_error("the mapping is not a JSON object");
            for (auto it = document.begin(); it != document.end(); ++it) {
                const auto& value = it.value();
                if (!value.is_object()) continue;
                MappingEntry entry;
                // A missing or non-string field stays empty. An entry with only bundleName
                // "ui/main" is kept and gives a loader for the bundle alone; one with only an
                // assetName is dropped below.
                if (auto b = value.find("bundleName"); b != value.end() && b->is_string()) entry.bundleName = *b;
                if (auto a = value.find("assetName"); a != value.end() && a->is_string()) entry.assetName = *a;
                if (!entry.bundleName.empty()) m_entries.emplace(it.key(), std::move(entry));
            }
            m_loaded = true;
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string("bundle mapping '") + path + "' cannot be read: " + e.what());
            m_entries.clear();
        }
    }

    std::string m_path;
    std::filesystem::file_time_type m_stamp{};
    std::uintmax_t m_size = 0;
    bool m_loaded = false;
    std::unordered_map<std::string, MappingEntry> m_entries;
};

class HostBundleTextLoader final : public BundleTextLoader {
public:
    HostBundleTextLoader(std::string bundleName, std::string assetName)
        : m_bundleName(std::move(bundleName)), m_assetName(std::move(assetName)) {}
    ~HostBundleTextLoader() override { Unload(); }

    // Can be called again: a bundle or asset already held is kept, and only what is absent is
    // tried. With an empty asset name, success means the bundle alone.
    bool LoadSync() override {
        if (!m_bundle) m_bundle = Acquire(m_bundleName, 0);
        if (!m_bundle) return false;
        if (m_assetName.empty()) return true;
        if (!m_asset) m_asset = m_bundle->LoadAsset(m_assetName);
        return m_asset != nullptr;
    }

    std::shared_ptr<Host::TextAsset> textAsset() const override {
        return std::dynamic_pointer_cast<Host::TextAsset>(m_asset);
    }

    // Does not load the bundle itself, so LoadSync has to come first. The result is not stored,
    // and textAsset() keeps returning the loader's own asset.
    std::shared_ptr<Host::TextAsset> LoadTextAsset(const std::string& assetName) override {
        if (!m_bundle || !m_bundle->isLoaded()) return nullptr;
        return m_bundle->LoadAsset<Host::TextAsset>(assetName);
    }

    // A borrowed bundle only loses this loader's reference, since it was not put in m_owned. A
    // second call, such as the destructor's, finds the list empty and does nothing.
    void Unload() override {
        m_asset.reset();
        m_bundle.reset();
        // Dependants were acquired after their dependencies: release in reverse.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) (*it)->Unload(true);
        m_owned.clear();
    }

private:
    // Returns a loaded bundle or opens it and then its dependencies, depth first. One that was
    // already loaded is returned as it is, without walking its dependencies.
    std::shared_ptr<Host::AssetBundle> Acquire(const std::string& name, int depth) {
        if (auto loaded = Host::AssetBundle::FindLoaded(name)) return loaded;
        // The requested bundle is depth 0, so a chain of 65 bundles passes and a 66th is refused.
        if (depth > 64) return nullptr;  // a cycle in damaged bundle files
        auto bundle = Host::AssetBundle::LoadFromFile(FilePathUtils::Combine(AppUtils::BundleRootDirectory(), name));
        if (!bundle) return nullptr;
        // Recorded before the dependencies are tried, so if one of them fails, Unload still closes
        // this bundle.
        m_owned.push_back(bundle);
        for (const auto& dependency : bundle->dependencies())
            if (!Acquire(dependency, depth + 1)) return nullptr;
        return bundle;
    }

    std::string m_bundleName;
    std::string m_assetName;
    std::shared_ptr<Host::AssetBundle> m_bundle;
    std::shared_ptr<Host::Asset> m_asset;
    std::vector<std::shared_ptr<Host::AssetBundle>> m_owned;
};

class HostBundleBackend final : public BundleTextLoader::Backend {
public:
    std::unique_ptr<BundleTextLoader> Allocate(const std::string& resPath) override {
        const MappingEntry* entry = m_mapping.Find(resPath);
        if (!entry) {
            Host::Debug::LogError("assetbundle mapping data not exist:" + resPath);
            throw BundleTextLoaderError("assetbundle mapping data not exist:" + resPath);
        }
        // Both names are copied into the loader, so it does not depend on the mapping entry
        // afterwards.
        return Allocate(entry->bundleName, entry->assetName);
    }
    std::unique_ptr<BundleTextLoader> Allocate(const std::string& bundleName, const std::string& assetName) override {
        return std::make_unique<HostBundleTextLoader>(bundleName, assetName);
    }

private:
    MappingCache m_mapping;
};

// Returns a reference to the one shared slot so that SetBackend can assign to it; null means the
// host backend is used.
std::shared_ptr<BundleTextLoader::Backend>& CurrentBackend() {
    static std::shared_ptr<BundleTextLoader::Backend> backend;
    return backend;
}

} // namespace

std::string BundleTextLoader::MappingFileName() { return PlatformUtils::PlatformId() + ".json"; }

std::shared_ptr<BundleTextLoader::Backend> BundleTextLoader::HostBackend() {
    // One instance serves all callers, so they share a single mapping cache.
    static const std::shared_ptr<Backend> host = std::make_shared<HostBundleBackend>();
    return host;
}

void BundleTextLoader::SetBackend(std::shared_ptr<Backend> backend) { CurrentBackend() = std::move(backend); }

std::unique_ptr<BundleTextLoader> BundleTextLoader::Allocate(const std::string& resPath) {
    // The local shared_ptr keeps the backend alive through the call, even if SetBackend replaces
    // it meanwhile.
    auto backend = CurrentBackend() ? CurrentBackend() : HostBackend();
    return backend->Allocate(resPath);
}

std::unique_ptr<BundleTextLoader> BundleTextLoader::Allocate(const std::string& bundleName, const std::string& assetName) {
    auto backend = CurrentBackend() ? CurrentBackend() : HostBackend();
    return backend->Allocate(bundleName, assetName);
}

} // namespace VornEngine::Core
