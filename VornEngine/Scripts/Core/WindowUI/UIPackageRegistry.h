#pragma once
// Reference-counted UI packages by name. A package is the bundle "ui/<name>"
// turned into a toolkit package, paired with the script function
// "ui.require_<name>", which is called with true after the package is loaded
// and with false after it is unloaded.
//
// A package whose count falls to zero is parked, not unloaded: taken again
// within FREE_DURATION seconds of real time it is back in use without a load
// and without a script call; otherwise the first OnUpdate after that time
// unloads it. In run model Develop no bundle is touched: Add returns none and
// the script function is still called with true (the scripts may add the
// package from loose files themselves).
//
//     UIPackageRegistry::Add("bag");      // loads, "ui.require_bag"(true)
//     UIPackageRegistry::Remove("bag");   // parked
//     UIPackageRegistry::OnUpdate();      // every frame (the game root): unloads what waited long enough
//
// A package that cannot be loaded is logged ("加载UI包异常:<name>", or
// "异步加载UI包异常:<name>" for AddAsync), counted and parked like any other;
// its unload does nothing. A script error inside "ui.require_<name>" is logged
// by the script host and does not leave the registry; neither does a script
// host that is not running (logged as an error).
//
// Main thread only: windows, the frame update and the bundle loaders'
// completion notifications all run there.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Pool/SimpleRef.h"
#include "host/CallbackChain.h"

namespace Host {
class UIPackage;
}

namespace VornEngine::Core {
class AssetBundleLoader;
}

namespace VornEngine::WindowUI {

/// Called when an asynchronous package load has ended.
using UIPackageLoadCallback = Host::Callback<void()>;

class Package : public Ref::SimpleRef, public std::enable_shared_from_this<Package> {
public:
    /// Seconds of real time a package stays parked before it is unloaded.
    inline static float FREE_DURATION = 120.0f;

    explicit Package(std::string name);
    ~Package() override;
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    /// The package name, also its key in the registry.
    const std::string name;
    /// The toolkit package made by a successful load; null otherwise (and
    /// when the toolkit no longer has it).
    Host::UIPackage* package() const;
    /// The loader of the bundle "ui/<name>", while one is held.
    const std::shared_ptr<Core::AssetBundleLoader>& assetBundleLoader() const { return m_assetBundleLoader; }
    bool isAsyncLoading = false;
    /// The count reached zero and the package waits to be unloaded.
    bool isRemoveMark = false;
    /// Real time since start-up when the mark was set.
    float m_removeMarkTime = 0;

    /// Loads the bundle at once (unless Develop), then calls "ui.require_<name>"
    /// with true. Nothing when the package is already loaded.
    void Load();
    /// The asynchronous load: the callback runs when the package is there
    /// (at once when it already is).
    void LoadAsync(UIPackageLoadCallback callback);
    /// Removes the toolkit package, calls "ui.require_<name>" with false and
    /// gives the bundle back. Nothing when the package is not loaded.
    void Unload();
    /// Removes the toolkit package and gives the bundle back without a
    /// script call; a running asynchronous load is dropped (the registry's Reset).
    void Discard();
    /// Clears the mark.
    void Active() { isRemoveMark = false; }
    /// Marked, and parked for at least FREE_DURATION.
    bool isFree() const;

protected:
    /// The count reached zero: marks the package with the time.
    void OnZeroRef() override;

private:
    void OnAsyncLoaded(bool ready);
    /// The toolkit package of the loaded bundle; false (the loader given back) when there is none.
    bool TakeToolkitPackage(bool bundleReady);
    /// Ends an asynchronous load, calling its callback when asked.
    void EndAsyncLoad(bool callBack);
    void ReleaseLoader();
    void Require(bool loaded) const;

    std::string m_packageId;
    Host::UIPackage* m_package = nullptr;
    std::shared_ptr<Core::AssetBundleLoader> m_assetBundleLoader;
    UIPackageLoadCallback m_asyncCallback;
};

class UIPackageRegistry {
public:
    UIPackageRegistry() = delete;

    /// Takes one reference: revives a parked package, counts one more user of
    /// a package in use, or makes and loads a new one. Returns the toolkit
    /// package, null when there is none (Develop, a failed load, a load still
    /// running).
    static Host::UIPackage* Add(const std::string& packageName);
    static void Add(const std::vector<std::string>& packageNames);
    /// Gives one reference back: at zero the package is parked. Nothing for a
    /// name not in use or a package still loading asynchronously.
    static void Remove(const std::string& packageName);
    static void Remove(const std::vector<std::string>& packageNames);
    /// The asynchronous Add: a parked package is revived as Add does and then
    /// loaded asynchronously when it has no toolkit package (its callback runs
    /// at once when it has one); a package in use only counts one more user
    /// (the callback is not called); a new one loads asynchronously.
    static Host::UIPackage* AddAsync(const std::string& packageName, UIPackageLoadCallback callback);
    /// Once per frame: unloads the parked packages that have waited long enough.
    static void OnUpdate();

    /// Packages in use (count >= 1).
    static const std::map<std::string, std::shared_ptr<Package>>& packageDictionary();
    /// Parked packages (count 0, marked).
    static const std::map<std::string, std::shared_ptr<Package>>& pendPackageDictionary();
    static const std::set<std::string>& pendPackageKeys();
    /// The package in use or parked under the name, or null.
    static std::shared_ptr<Package> Find(const std::string& packageName);

    /// Forgets every package, giving bundles and toolkit packages back
    /// without script calls (tests, shutdown).
    static void Reset();
};

} // namespace VornEngine::WindowUI
