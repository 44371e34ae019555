#pragma once
// The platform services' component singleton on "VornEngine/SDK". For now
// only its singleton shape: the login, pay and attribution services and
// their initialization and clean-up are not part of it yet.
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class SDK : public ComponentSingleton<SDK> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SDK"};

    SDK();
};

} // namespace VornEngine::Core
