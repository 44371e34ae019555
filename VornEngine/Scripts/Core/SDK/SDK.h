#pragma once
// The platform services' component singleton on "VornEngine/SDK". For now
// only its singleton shape and the start-up call: the login, pay and
// attribution services, the SDKConfig they are made from, and their clean-up
// are not part of it yet.
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class SDK : public ComponentSingleton<SDK> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SDK"};

    SDK();

    /// Start-up of the platform services (run once by the framework's start-up).
    /// For now it only counts the calls; the services it will initialize are not there yet.
    void Initialize();
    /// How often Initialize ran on this instance.
    int initializeCount() const { return m_initializeCount; }

private:
    int m_initializeCount = 0;
};

} // namespace VornEngine::Core
