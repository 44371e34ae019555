#pragma once
// One built-in resource, found by its asset name in the host's built-in
// resources. Its bundle name stays empty. Unlike the other records, a
// synchronous load runs again every time it is asked for.
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "Core/Res/Res.h"
#include "host/Resources.h"

namespace VornEngine::Core {

class ResourceRes final : public Res {
public:
    ResourceRes();

    /// A record from the ResourceRes pool, starting a new life for the key.
    static std::shared_ptr<ResourceRes> Allocate(const ResData& data);
    void Init(const ResData& data);

    /// Loads from the built-in resources by asset name (every time).
    bool LoadSync() override;
    /// Ready: notifies true. Loading: nothing. Otherwise queues the load.
    void LoadAsync() override;
    void Unload() override { Release(); }

    /// The pending asynchronous load, or none.
    const std::shared_ptr<Host::ResourceRequest>& request() const { return m_request; }

    void Recycle() override;

protected:
    void OnZeroRef() override;
    Host::Routine RunLoad(IRunAsync* runner, std::uint64_t generation) override;

private:
    std::shared_ptr<Host::ResourceRequest> m_request;
};

} // namespace VornEngine::Core
