#pragma once
// A bundle file under the bundle root, with its dependencies: every bundle
// of the manifest's full dependency list is a record of its own, on which
// this record holds one reference while it lives.
//
// Synchronous load: dependencies first (all of them, results and-ed); any
// failure leaves this record Failed without reading its own file.
// Asynchronous load: this record's own file is queued on RunAsync once every
// dependency has notified, whether the dependency loaded or not.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Res/Res.h"

namespace VornEngine::Core {

class BundleRes final : public Res {
public:
    BundleRes();

    /// A record from the BundleRes pool, starting a new life for the key.
    static std::shared_ptr<BundleRes> Allocate(const ResData& data);
    /// Starts a new life on this record (see Res::BeginLife).
    void Init(const ResData& data);

    /// Ready: true at once. Otherwise loads the dependencies, then the file.
    bool LoadSync() override;
    /// Ready: notifies true at once. Loading: nothing (the running load
    /// notifies). Waiting or Failed: starts loading.
    void LoadAsync() override;
    void Unload() override { Release(); }

    /// From a dependency: one fewer to wait for; the last one queues this
    /// record's own file.
    void OnReceiveNotification(bool ready, Res* res);

    /// The dependency records this life holds (in manifest order).
    const std::vector<std::shared_ptr<BundleRes>>& dependencies() const { return m_dependencies; }
    /// Dependencies of the running asynchronous load still to notify.
    std::int32_t dependWaitCount() const { return m_dependWaitCount; }
    /// The pending asynchronous file load, or none.
    const std::shared_ptr<Host::AssetBundleCreateRequest>& request() const { return m_request; }

    void Recycle() override;

protected:
    void OnZeroRef() override;
    Host::Routine RunLoad(IRunAsync* runner, std::uint64_t generation) override;

private:
    /// Takes a reference on every bundle of the manifest's dependency list of
    /// this bundle (creating missing records), then lets go of the list of an
    /// earlier attempt. True when there is at least one dependency.
    bool FindDependencies();
    /// Gives back the references on the dependencies (and stops listening to them).
    /// Gives back one reference on each dependency, in the life it was taken in.
    void ReleaseDependencies(std::vector<std::shared_ptr<BundleRes>>& dependencies, std::vector<std::uint64_t>& lives);
    /// The listener this record adds to its dependencies.
    ResNotificationListener DependencyListener();
    std::string FilePath() const;

    std::shared_ptr<Host::AssetBundleCreateRequest> m_request;
    std::vector<std::shared_ptr<BundleRes>> m_dependencies;
    std::vector<std::uint64_t> m_dependencyLives;  // m_dependencies[i]'s life when it was taken
    std::int32_t m_dependWaitCount = 0;
    bool m_inSyncLoad = false;
};

} // namespace VornEngine::Core
