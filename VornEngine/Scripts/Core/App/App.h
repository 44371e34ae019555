#pragma once
// The process root of the framework: the component singleton on the
// persistent object "VornEngine/App". It holds the build facts that the rest
// of the client reads (run model, log switch, channel, package), copied from
// AppConfig at start-up; frame routines run on its component.
// Main thread.
#include <optional>
#include <string>

#include "Core/Config/AppRunModel.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine {

class App : public ComponentSingleton<App> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/App"};

    App();

    /// Run model of the build; Develop until start-up has read AppConfig.
    inline static AppRunModel runModel = AppRunModel::Develop;
    /// The log switch; false until start-up.
    inline static bool logEnabled = false;
    /// Distribution channel; none until start-up (and when AppConfig has none).
    inline static std::optional<std::string> channel;
    /// Package name; none until start-up (and when AppConfig has none).
    inline static std::optional<std::string> package;
};

} // namespace VornEngine
