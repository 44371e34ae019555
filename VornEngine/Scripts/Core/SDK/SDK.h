#pragma once
// The platform services' component singleton on "VornEngine/SDK": the login,
// pay and DNA (attribution and analytics) services, configured from the
// built-in SDKConfig by Initialize, updated every frame in the Platform slot
// (after the game root, which pumps the callback queue) and disposed, in that
// order, when the component is destroyed.
//
// Main thread.
#include <memory>
#include <optional>

#include "Core/Config/SDKConfig.h"
#include "Core/SDK/SDKService.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/scene/ExecutionOrder.h"

namespace VornEngine::Core {

class SDK : public ComponentSingleton<SDK> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SDK"};
    static constexpr int executionOrder = Host::ExecutionOrder::Platform;

    SDK();
    ~SDK() override;

    /// Creates the three services, still without channels.
    void InitializeSingleton() override;

    /// Reads the built-in "Config/SDKConfig", keeps its android section,
    /// initialises the login, pay and DNA services from it (in that order)
    /// and starts the initialisation of the login service's Google channel
    /// when it has one. A missing or unreadable configuration is logged and
    /// leaves the services without channels. Run once by the framework's
    /// start-up.
    void Initialize();
    /// How often Initialize ran on this instance.
    int initializeCount() const { return m_initializeCount; }

    LoginService* loginService() const { return m_loginService.get(); }
    PayService* payService() const { return m_payService.get(); }
    DNAService* dnaService() const { return m_dnaService.get(); }
    /// The platform section in use; none before Initialize.
    const std::optional<SDKPlatformInfo>& platformInfo() const { return m_platformInfo; }

protected:
    void Update() override;
    /// Disposes the login, pay and DNA services, then the base's clean-up.
    void OnDestroyed() override;

private:
    std::unique_ptr<LoginService> m_loginService;
    std::unique_ptr<PayService> m_payService;
    std::unique_ptr<DNAService> m_dnaService;
    std::optional<SDKPlatformInfo> m_platformInfo;
    int m_initializeCount = 0;
    bool m_servicesDisposed = false;
};

} // namespace VornEngine::Core
