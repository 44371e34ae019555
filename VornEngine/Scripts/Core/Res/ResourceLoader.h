#pragma once
// Loads one built-in resource through its cached record.
//
//     auto loader = ResourceLoader::Allocate("Config/AppConfig");
//     if (loader->LoadSync()) use(loader->assetRes()->GetAsset<Host::TextAsset>());
//     loader->Unload();
//
// Main thread only.
#include <memory>
#include <string>

#include "Core/Res/ResLoader.h"
#include "Core/Res/ResourceRes.h"

namespace VornEngine::Core {

class ResourceLoader final : public ResLoader, public std::enable_shared_from_this<ResourceLoader> {
public:
    ResourceLoader();

    /// A loader from the pool for the resource; the listener may be none.
    static std::shared_ptr<ResourceLoader> Allocate(const std::string& assetName,
                                                    ResNotificationListener listener = nullptr);
    /// Takes a reference on the resource's record (created when missing).
    void Init(const std::string& assetName, ResNotificationListener listener);

    /// Loads the record; the listener gets (result, the record).
    bool LoadSync() override;
    /// Listens to the record and starts its load; the listener gets the record.
    void LoadAsync() override;
    /// Lets go of the record, drops the listener and returns to the pool.
    void Unload() override;
    void OnReceiveNotification(bool ready, Res* res) override;

    const std::shared_ptr<ResourceRes>& assetRes() const { return m_mainRes; }

    void Recycle() override;

private:
    ResNotificationListener OwnListener();

    std::shared_ptr<ResourceRes> m_mainRes;
    // The record's life when this loader took its reference.
    std::uint64_t m_mainLife = 0;
};

} // namespace VornEngine::Core
