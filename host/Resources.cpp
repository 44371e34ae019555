#include "host/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "host/Log.h"
#include "host/MainThread.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/LoadWorker.h"

namespace Host {

namespace {

namespace fs = std::filesystem;

struct ExtensionKind {
    const char* extension;
    AssetKind kind;
};

// Order matters: it is the search order for a path without extension.
const std::vector<ExtensionKind>& ExtensionTable() {
    static const std::vector<ExtensionKind> table{
        {".json", AssetKind::Text},       {".txt", AssetKind::Text},
        {".bytes", AssetKind::Bytes},     {".xml", AssetKind::Text},
        {".csv", AssetKind::Text},        {".yaml", AssetKind::Text},
        {".html", AssetKind::Text},       {".htm", AssetKind::Text},
        {".fnt", AssetKind::Text},        {".png", AssetKind::Texture},
        {".wav", AssetKind::Audio},       {".prefab", AssetKind::ObjectTemplate},
        {".mat", AssetKind::Material},    {".shader", AssetKind::Shader},
        {".shadervariants", AssetKind::ShaderVariants},
        {".ttf", AssetKind::Bytes},       {".otf", AssetKind::Bytes},
    };
    return table;
}

class ResourceCache : public detail::AssetOwner {
public:
    void Forget(const Asset* obj) override {
        for (auto it = assets.begin(); it != assets.end(); ++it) {
            if (it->second.get() == obj) {
                auto keep = std::move(it->second);
                assets.erase(it);
                return;
            }
        }
    }
    std::map<std::string, std::shared_ptr<Asset>> assets;  // root-relative file -> asset
};

struct State {
    std::mutex rootMutex;
    std::string root;
    unsigned generation = 0;  // bumped by SetRoot; late async results of an older root are not cached
    std::shared_ptr<ResourceCache> cache = std::make_shared<ResourceCache>();
};

State& TheState() {
    static State* state = new State();  // outlives static teardown
    return *state;
}

// "Config\\AppConfig" -> "Config/AppConfig"; empty when the path is empty or
// leaves the root.
std::string Normalize(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::string out;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

std::string Stem(const std::string& relFile) {
    std::string name = fs::path(relFile).filename().string();
    for (const auto& e : ExtensionTable()) {
        std::string ext = e.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return name.substr(0, name.size() - ext.size());
    }
    return name;
}

AssetKind KindOf(const std::string& relFile) {
    for (const auto& e : ExtensionTable()) {
        std::string ext = e.extension;
        if (relFile.size() > ext.size() && relFile.compare(relFile.size() - ext.size(), ext.size(), ext) == 0)
            return e.kind;
    }
    return AssetKind::Bytes;
}

struct Resolved {
    std::string rel;   // root-relative file, empty when not found
    std::string full;  // absolute file path
};

Resolved Resolve(const std::string& path, std::string* invalid) {
    std::string root = Resources::root();
    if (root.empty()) {
        if (invalid) *invalid = "the resource folder is not set";
        return {};
    }
    std::string norm = Normalize(path);
    if (norm.empty()) {
        if (invalid) *invalid = "invalid resource path";
        return {};
    }
    std::error_code ec;
    for (const auto& e : ExtensionTable()) {
        std::string rel = norm + e.extension;
        fs::path full = fs::path(root) / rel;
        if (fs::is_regular_file(full, ec)) return {rel, full.string()};
    }
    return {};
}

// Reads and decodes one resource file. Any thread (touches only its arguments).
BundleCodec::Decoded ReadResource(const std::string& rel, const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    if (!in) return {nullptr, "cannot open the file"};
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {nullptr, "read error"};
    AssetKind kind = KindOf(rel);
    std::string name = Stem(rel);
    if (kind == AssetKind::Texture) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        if (!BundleCodec::DecodePng(bytes, w, h, rgba, error)) return {nullptr, error};
        return {std::make_shared<Texture2D>(name, w, h, std::move(rgba)), {}};
    }
    return BundleCodec::DecodeAsset(kind, name, bytes);
}

void LogReadFailure(const std::string& rel, const std::string& error) {
    Debug::LogError(fmt::format("Resources: cannot load '{}': {}", rel, error));
}

std::shared_ptr<Asset> Adopt(const std::string& rel, std::shared_ptr<Asset> obj) {
    auto& cache = TheState().cache;
    if (auto it = cache->assets.find(rel); it != cache->assets.end()) return it->second;
    detail::AttachOwner(*obj, cache);
    cache->assets.emplace(rel, obj);
    return obj;
}

} // namespace

void ResourceRequest::Finish(std::shared_ptr<Asset> asset) {
    m_asset = std::move(asset);
    Complete();
}

void Resources::SetRoot(const std::string& dir) {
    State& s = TheState();
    {
        std::lock_guard lock(s.rootMutex);
        s.root = dir;
        ++s.generation;
    }
    auto old = std::move(s.cache->assets);
    s.cache->assets.clear();
    for (auto& [rel, obj] : old) obj->Destroy();
}

std::string Resources::root() {
    State& s = TheState();
    std::lock_guard lock(s.rootMutex);
    return s.root;
}

const std::vector<std::string>& Resources::SearchExtensions() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& e : ExtensionTable()) out.emplace_back(e.extension);
        return out;
    }();
    return list;
}

std::string Resources::ResolvePath(const std::string& path) { return Resolve(path, nullptr).rel; }

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
    std::string invalid;
    Resolved r = Resolve(path, &invalid);
    if (!invalid.empty()) {
        Debug::LogError(fmt::format("Resources: cannot load '{}': {}", path, invalid));
        return nullptr;
    }
    if (r.rel.empty()) return nullptr;
    auto& cache = TheState().cache;
    if (auto it = cache->assets.find(r.rel); it != cache->assets.end()) return it->second;
    auto decoded = ReadResource(r.rel, r.full);
    if (!decoded.object) {
        LogReadFailure(r.rel, decoded.error);
        return nullptr;
    }
    return Adopt(r.rel, std::move(decoded.object));
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    auto op = std::make_shared<ResourceRequest>();
    std::string invalid;
    Resolved r = Resolve(path, &invalid);
    if (!invalid.empty()) Debug::LogError(fmt::format("Resources: cannot load '{}': {}", path, invalid));
    if (r.rel.empty()) {
        op->Finish(nullptr);
        return op;
    }
    State& s = TheState();
    if (auto it = s.cache->assets.find(r.rel); it != s.cache->assets.end()) {
        op->Finish(it->second);
        return op;
    }
    unsigned generation;
    {
        std::lock_guard lock(s.rootMutex);
        generation = s.generation;
    }
    // Loader thread: reads and decodes the file; the main thread caches and completes.
    LoadWorker::Enqueue([op, r, generation] {
        auto decoded = ReadResource(r.rel, r.full);
        MainThread::Post([op, rel = r.rel, generation, decoded = std::move(decoded)]() mutable {
            if (!decoded.object) {
                LogReadFailure(rel, decoded.error);
                op->Finish(nullptr);
                return;
            }
            State& st = TheState();
            unsigned now;
            {
                std::lock_guard lock(st.rootMutex);
                now = st.generation;
            }
            op->Finish(now == generation ? Adopt(rel, std::move(decoded.object)) : std::move(decoded.object));
        });
    });
    return op;
}

void Resources::UnloadAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    if (asset->isTemplate()) {
        Debug::LogError(fmt::format(
            "Resources.UnloadAsset: '{}' is a scene-object template; templates are unloaded with their bundle",
            asset->name()));
        return;
    }
    asset->Destroy();
}

int Resources::UnloadUnusedAssets() {
    int count = 0;
    auto& cache = TheState().cache;
    std::vector<std::shared_ptr<Asset>> unused;
    for (const auto& [rel, obj] : cache->assets)
        if (obj.use_count() == 1) unused.push_back(obj);
    for (auto& obj : unused) {
        obj->Destroy();
        ++count;
    }
    for (auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) count += bundle->UnloadUnusedAssets();
    return count;
}

} // namespace Host
