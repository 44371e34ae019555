/*
 * Serves text assets out of the cached, counted records by wrapping an AssetBundleLoader in the
 * BundleTextLoader interface. Both Allocate forms end in one ResBundleTextLoader, which owns its
 * AssetBundleLoader until Unload or destruction. LoadSync has to succeed before the two text
 * getters have something to return. Install and Uninstall share one flag with installed().
 */
#include "Core/Res/ResBundleTextBackend.h"

#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/AssetBundleLoader.h"
#include "host/scene/Engine.h"

namespace VornEngine::Core {

namespace {

class ResBundleTextLoader final : public BundleTextLoader {
public:
    explicit ResBundleTextLoader(std::shared_ptr<AssetBundleLoader> loader) : m_loader(std::move(loader)) {}
    // Records and their pools live while an engine runs; a loader still held
    // when the process ends (after the engine) only lets go of its memory.
    ~ResBundleTextLoader() override {
        if (Host::Engine::Current()) Unload();
    }

    bool LoadSync() override { return m_loader && m_loader->LoadSync(); }

    std::shared_ptr<Host::TextAsset> textAsset() const override {
        // None before a load, and also when the loaded asset is of another kind, since GetAsset
        // casts dynamically.
        if (!m_loader || !m_loader->assetRes()) return nullptr;
        return m_loader->assetRes()->GetAsset<Host::TextAsset>();
    }

    std::shared_ptr<Host::TextAsset> LoadTextAsset(const std::string& assetName) override {
        // Reads straight from the loaded bundle: no asset record is made or counted for this name.
        if (!m_loader || !m_loader->bundleRes()) return nullptr;
        const std::shared_ptr<Host::AssetBundle>& bundle = m_loader->bundleRes()->assetBundle();
        if (!bundle || !bundle->isLoaded()) return nullptr;
        return bundle->LoadAsset<Host::TextAsset>(assetName);
    }

    void Unload() override {
        if (!m_loader) return;
        // Moving the pointer out first makes a second Unload, or the destructor after one, do
        // nothing; the local keeps the loader alive through its own Unload.
        std::shared_ptr<AssetBundleLoader> loader = std::move(m_loader);
        loader->Unload();
    }

private:
    std::shared_ptr<AssetBundleLoader> m_loader;
};

bool& InstalledFlag() {
    static bool installed = false;
    return installed;
}

} // namespace

std::unique_ptr<BundleTextLoader> ResBundleTextBackend::Allocate(const std::string& resPath) {
    std::optional<AssetBundleMappingData> data = AssetBundleDB::GetMappingData(resPath);
    if (!data) throw BundleTextLoaderError("assetbundle mapping data not exist:" + resPath);
    return Allocate(data->bundleName, data->assetName);
}

std::unique_ptr<BundleTextLoader> ResBundleTextBackend::Allocate(const std::string& bundleName,
                                                                 const std::string& assetName) {
    // No listener is passed: callers load synchronously and read textAsset() afterwards.
    return std::make_unique<ResBundleTextLoader>(AssetBundleLoader::Allocate(bundleName, assetName, nullptr));
}

void ResBundleTextBackend::Install() {
    static const std::shared_ptr<ResBundleTextBackend> backend = std::make_shared<ResBundleTextBackend>();
    BundleTextLoader::SetBackend(backend);
    InstalledFlag() = true;
}

void ResBundleTextBackend::Uninstall() {
    // Without this check, an Uninstall with no Install before it would clear a backend set by
    // someone else.
    if (!InstalledFlag()) return;
    BundleTextLoader::SetBackend(nullptr);
    InstalledFlag() = false;
}

bool ResBundleTextBackend::installed() { return InstalledFlag(); }

} // namespace VornEngine::Core
