#pragma once
// One asset inside a bundle. The record never loads its bundle: the bundle's
// record must already be in the cache and loaded (an AssetBundleLoader loads
// it first). The asset record then holds one reference on that bundle record
// and borrows its loaded bundle.
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "Core/Res/BundleRes.h"
#include "Core/Res/Res.h"

namespace VornEngine::Core {

class AssetRes final : public Res {
public:
    AssetRes();

    /// A record from the AssetRes pool, starting a new life for the key.
    static std::shared_ptr<AssetRes> Allocate(const ResData& data);
    void Init(const ResData& data);

    /// Ready: true. No loaded bundle found: Failed, false. Otherwise loads
    /// the asset by name from the bundle.
    bool LoadSync() override;
    /// Ready: notifies true. Loading: nothing. Otherwise queues the load when
    /// the bundle is found, else Failed and notifies false at once.
    void LoadAsync() override;
    void Unload() override { Release(); }

    /// The bundle record this life holds a reference on, or none.
    const std::shared_ptr<BundleRes>& bundleRes() const { return m_bundleRes; }
    /// The pending asynchronous asset load, or none.
    const std::shared_ptr<Host::AssetBundleRequest>& request() const { return m_request; }

    void Recycle() override;

protected:
    void OnZeroRef() override;
    Host::Routine RunLoad(IRunAsync* runner, std::uint64_t generation) override;

private:
    /// While no bundle is borrowed: finds the bundle record in the cache
    /// (looked up, and a reference taken, only once per life) and borrows its
    /// loaded bundle. True when a bundle is borrowed.
    bool SearchAssetBundle();

    std::shared_ptr<Host::AssetBundleRequest> m_request;
    std::shared_ptr<BundleRes> m_bundleRes;
    std::uint64_t m_bundleLife = 0;  // the bundle record's life when the reference was taken
};

} // namespace VornEngine::Core
