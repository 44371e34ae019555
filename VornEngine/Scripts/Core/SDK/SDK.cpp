/*
 * Carries the login, pay and DNA services through one component's life, with null checks in the
 * update and disposal paths so that both tolerate a component whose services were never created.
 */
#include "Core/SDK/SDK.h"

#include "Core/Config/Config.h"
#include "host/Log.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

// Defined here so that every user of SDK links this file and its name registration.
SDK::SDK() = default;
SDK::~SDK() = default;

void SDK::InitializeSingleton() {
    m_loginService = std::make_unique<LoginService>();
    m_payService = std::make_unique<PayService>();
    m_dnaService = std::make_unique<DNAService>();
}

void SDK::Initialize() {
    ++m_initializeCount;
    // Covers a call that comes before InitializeSingleton. Existing services are kept, so a second
    // Initialize configures the same objects again.
    if (!m_loginService) InitializeSingleton();
    SDKConfig config;
    try {
        config = Config::ReadResourceDirectory<SDKConfig>();
    } catch (const ConfigError& e) {
        Host::Debug::LogError(std::string("[SDK] the platform configuration cannot be read, no channel is set up: ") +
                              e.what());
        config = Config::Parse<SDKConfig>("");
    }
    m_platformInfo = config.android;
    m_loginService->Initialize(*m_platformInfo->login);
    m_payService->Initialize(*m_platformInfo->pay);
    m_dnaService->Initialize(*m_platformInfo->dna);
    m_loginService->InitChannel(ChannelName::Google);
}

void SDK::Update() {
    if (m_loginService) m_loginService->Update();
    if (m_payService) m_payService->Update();
    if (m_dnaService) m_dnaService->Update();
}

void SDK::OnDestroyed() {
    // The flag limits disposal to one pass if this runs again, while the base clean-up runs each
    // time. The service objects stay allocated, so the accessors still return them.
    if (!m_servicesDisposed) {
        m_servicesDisposed = true;
        if (m_loginService) m_loginService->Dispose();
        if (m_payService) m_payService->Dispose();
        if (m_dnaService) m_dnaService->Dispose();
    }
    ComponentSingleton<SDK>::OnDestroyed();
}

HOST_TYPE_NAME(SDK, "VornEngine.Core.SDK");

} // namespace VornEngine::Core
