/*
 * Loads UI packages by name and counts their users. A package in use sits in packageDictionary;
 * when its count reaches zero, Remove parks it in pendPackageDictionary, from where Add or
 * AddAsync can take it back. OnUpdate has to be called repeatedly, since it unloads the packages
 * that have stayed parked for FREE_DURATION. Package does the loading itself: it holds the bundle
 * loader and the toolkit package, and tells the script side through Require.
 */
#include "Core/WindowUI/UIPackageRegistry.h"

#include "Core/Config/AppSettings.h"
#include "Core/Lua/Lua.h"
#include "Core/Res/AssetBundleLoader.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/ui/UIPackage.h"

namespace VornEngine::WindowUI {

namespace {

const char* const LOAD_ERROR = "加载UI包异常:";
const char* const LOAD_ASYNC_ERROR = "异步加载UI包异常:";

struct Registry {
    std::map<std::string, std::shared_ptr<Package>> packageDictionary;
    std::map<std::string, std::shared_ptr<Package>> pendPackageDictionary;
    // Same names as the keys of pendPackageDictionary; Remove and Unpark change both together.
    std::set<std::string> pendPackageKeys;
    std::vector<std::string> removePackageKeys;
};

Registry& R() {
    static Registry registry;
    return registry;
}

float Now() { return Host::Time::realtimeSinceStartup(); }

/// The parked package under the name, taken out of the parked maps, or null.
std::shared_ptr<Package> Unpark(const std::string& name) {
    Registry& r = R();
    auto it = r.pendPackageDictionary.find(name);
    if (it == r.pendPackageDictionary.end()) return nullptr;
    std::shared_ptr<Package> p = it->second;
    r.pendPackageDictionary.erase(it);
    r.pendPackageKeys.erase(name);
    return p;
}

/// Counts one user of a package that joins the in-use map. The entry is made
/// before any load, so a script that asks for the same package while it loads
/// finds it.
std::shared_ptr<Package> TakeIntoUse(std::shared_ptr<Package> p) {
    p->Retain();
    R().packageDictionary[p->name] = p;
    return p;
}

} // namespace

// Package ---------------------------------------------------------------------

Package::Package(std::string packageName) : name(std::move(packageName)) {}

Package::~Package() = default;

Host::UIPackage* Package::package() const {
    if (!m_package) return nullptr;
    // The toolkit may have dropped the package or put another under the id; comparing pointers
    // turns that into null without touching the old object.
    return Host::UIPackage::GetById(m_packageId) == m_package ? m_package : nullptr;
}

bool Package::isFree() const { return isRemoveMark && Now() - m_removeMarkTime >= FREE_DURATION; }

void Package::OnZeroRef() {
    isRemoveMark = true;
    m_removeMarkTime = Now();
}

void Package::Require(bool loaded) const {
    // For a package named Bag this is ui.require_Bag, called with true after a load and false on
    // unload. The script errors caught below end here, so loading or unloading goes on.
    const std::string function = "ui.require_" + name;
    try {
        Core::Lua::Call(function, loaded);
    } catch (const Host::Lua::LuaException&) {
        // Written to the error log with its stack trace by the script host.
    } catch (const Host::Lua::LuaStateClosed& e) {
        Host::Debug::LogError("UI package '" + name + "': " + function + " not called: " + e.what());
    }
}

void Package::ReleaseLoader() {
    if (!m_assetBundleLoader) return;
    std::shared_ptr<Core::AssetBundleLoader> loader = std::move(m_assetBundleLoader);
    m_assetBundleLoader.reset();
    loader->Unload();
}

void Package::Load() {
    isAsyncLoading = false;
    // Already registered with the toolkit: no reload and no second script call.
    if (package()) return;
    if (AppSettings::runModel != AppRunModel::Develop) {
        ReleaseLoader();
        m_assetBundleLoader = Core::AssetBundleLoader::Allocate("ui/" + name, "", nullptr);
        if (!TakeToolkitPackage(m_assetBundleLoader->LoadSync())) Host::Debug::LogError(LOAD_ERROR + name);
    }
    Require(true);
}

bool Package::TakeToolkitPackage(bool bundleReady) {
    Host::UIPackage* made = nullptr;
    if (bundleReady && m_assetBundleLoader && m_assetBundleLoader->bundleRes())
        made = Host::UIPackage::AddPackage(m_assetBundleLoader->bundleRes()->assetBundle());
    if (!made) {
        ReleaseLoader();  // a failed bundle record serves nobody
        return false;
    }
    m_package = made;
    m_packageId = made->id();
    return true;
}

void Package::EndAsyncLoad(bool callBack) {
    isAsyncLoading = false;
    // Flag and callback are cleared before the call, so the callback may remove this package or
    // start a new load on it without that new state being overwritten.
    UIPackageLoadCallback done = std::move(m_asyncCallback);
    m_asyncCallback = nullptr;
    if (callBack && done) done();
}

void Package::LoadAsync(UIPackageLoadCallback callback) {
    isAsyncLoading = true;
    m_asyncCallback = std::move(callback);
    if (package()) {
        EndAsyncLoad(true);
        return;
    }
    if (AppSettings::runModel == AppRunModel::Develop) {
        // No bundle in Develop: the load ends at once as the synchronous one does.
        Require(true);
        EndAsyncLoad(true);
        return;
    }
    ReleaseLoader();
    // The package owns the loader, which is given the listener, so a strong pointer could keep
    // both alive in a circle. With a weak one, a late notification for a destroyed package does
    // nothing.
    std::weak_ptr<Package> self = weak_from_this();
    m_assetBundleLoader = Core::AssetBundleLoader::Allocate(
        "ui/" + name, "", Core::ResNotificationListener([self](bool ready, Core::Res*) {
            if (std::shared_ptr<Package> p = self.lock()) p->OnAsyncLoaded(ready);
        }));
    // Started only once the member is set, because OnAsyncLoaded reads the loader from it.
    m_assetBundleLoader->LoadAsync();
}

void Package::OnAsyncLoaded(bool ready) {
    // Load and Discard clear the flag, so a notification that comes after them is dropped.
    if (!isAsyncLoading) return;
    if (!TakeToolkitPackage(ready)) {
        Host::Debug::LogError(LOAD_ASYNC_ERROR + name);
        // The load ends without success, so the package can be given back like any other.
        EndAsyncLoad(false);
        return;
    }
    // The script call comes while the load still counts as running, so a Remove made from it has
    // no effect; the callback follows afterwards.
    Require(true);
    EndAsyncLoad(true);
}

void Package::Unload() {
    // After a failed load there is nothing to undo: TakeToolkitPackage has already given the
    // loader back.
    if (!m_package) return;
    // The toolkit package is removed before the bundle it was made from is released at the end.
    if (package()) Host::UIPackage::RemovePackage(m_packageId);
    Require(false);
    m_package = nullptr;
    m_packageId.clear();
    ReleaseLoader();
}

// Takes the package down for Reset without calling the script or the waiting callback, even in the
// middle of a load.
void Package::Discard() {
    if (package()) Host::UIPackage::RemovePackage(m_packageId);
    m_package = nullptr;
    m_packageId.clear();
    EndAsyncLoad(false);
    ReleaseLoader();
}

// UIPackageRegistry -------------------------------------------------------------

Host::UIPackage* UIPackageRegistry::Add(const std::string& packageName) {
    Registry& r = R();
    if (std::shared_ptr<Package> parked = Unpark(packageName)) {
        parked->Active();
        return TakeIntoUse(std::move(parked))->package();
    }
    if (auto it = r.packageDictionary.find(packageName); it != r.packageDictionary.end()) {
        it->second->Retain();
        // Null while an asynchronous load of this package is still under way.
        return it->second->package();
    }
    std::shared_ptr<Package> p = TakeIntoUse(std::make_shared<Package>(packageName));
    p->Load();
    return p->package();
}

void UIPackageRegistry::Add(const std::vector<std::string>& packageNames) {
    for (const std::string& name : packageNames) Add(name);
}

void UIPackageRegistry::Remove(const std::string& packageName) {
    Registry& r = R();
    auto it = r.packageDictionary.find(packageName);
    if (it == r.packageDictionary.end()) return;
    std::shared_ptr<Package> p = it->second;
    // A package that is still loading keeps its count, so this call changes nothing until the load
    // has ended.
    if (p->isAsyncLoading) return;
    p->Release();
    // After two Adds the first Remove leaves 1 and the package stays in use; the second reaches 0
    // and parks it.
    if (p->refCount() == 0) {
        r.packageDictionary.erase(packageName);
        r.pendPackageDictionary[packageName] = p;
        r.pendPackageKeys.insert(packageName);
    }
}

void UIPackageRegistry::Remove(const std::vector<std::string>& packageNames) {
    for (const std::string& name : packageNames) Remove(name);
}

Host::UIPackage* UIPackageRegistry::AddAsync(const std::string& packageName, UIPackageLoadCallback callback) {
    Registry& r = R();
    if (std::shared_ptr<Package> parked = Unpark(packageName)) {
        parked->Active();
        std::shared_ptr<Package> p = TakeIntoUse(std::move(parked));
        // If the toolkit still has the parked package, this ends at once and the callback runs
        // before AddAsync returns.
        p->LoadAsync(std::move(callback));
        return p->package();
    }
    if (auto it = r.packageDictionary.find(packageName); it != r.packageDictionary.end()) {
        it->second->Retain();
        return it->second->package();
    }
    std::shared_ptr<Package> p = TakeIntoUse(std::make_shared<Package>(packageName));
    p->LoadAsync(std::move(callback));
    return p->package();
}

void UIPackageRegistry::OnUpdate() {
    Registry& r = R();
    r.removePackageKeys.clear();
    // Names are gathered first, because Unpark erases from the set this loop walks.
    for (const std::string& name : r.pendPackageKeys) {
        auto it = r.pendPackageDictionary.find(name);
        if (it != r.pendPackageDictionary.end() && it->second->isFree()) r.removePackageKeys.push_back(name);
    }
    // A local copy, since script calls made below may reach the registry and change the shared
    // list.
    const std::vector<std::string> names = r.removePackageKeys;
    for (const std::string& name : names) {
        // Out of the maps before the unload's script call, which may take the name again.
        std::shared_ptr<Package> p = Unpark(name);
        // Null when the script call of an earlier unload has taken this name back into use.
        if (p) p->Unload();
    }
}

const std::map<std::string, std::shared_ptr<Package>>& UIPackageRegistry::packageDictionary() {
    return R().packageDictionary;
}

const std::map<std::string, std::shared_ptr<Package>>& UIPackageRegistry::pendPackageDictionary() {
    return R().pendPackageDictionary;
}

const std::set<std::string>& UIPackageRegistry::pendPackageKeys() { return R().pendPackageKeys; }

std::shared_ptr<Package> UIPackageRegistry::Find(const std::string& packageName) {
    Registry& r = R();
    // No reference is taken, so the result may be a parked package due for unloading.
    if (auto it = r.packageDictionary.find(packageName); it != r.packageDictionary.end()) return it->second;
    if (auto it = r.pendPackageDictionary.find(packageName); it != r.pendPackageDictionary.end()) return it->second;
    return nullptr;
}

void UIPackageRegistry::Reset() {
    Registry& r = R();
    std::vector<std::shared_ptr<Package>> all;
    for (auto& [name, p] : r.packageDictionary) all.push_back(p);
    for (auto& [name, p] : r.pendPackageDictionary) all.push_back(p);
    // Emptied before the first Discard, so the registry is already blank while toolkit and loaders
    // are called; the local list keeps the packages alive.
    r = Registry{};
    for (const std::shared_ptr<Package>& p : all) p->Discard();
}

} // namespace VornEngine::WindowUI
