#pragma once
// The process-wide build facts: the run model, the log switch, the channel and
// the package, as App's start-up copies them from AppConfig. The framework's
// lower folders (scripts, tables, localization, hot update) read them here;
// App's static members of the same names refer to these, so scripts and
// callers see one value. Main thread.
#include <optional>
#include <string>

#include "Core/Config/AppRunModel.h"

namespace VornEngine {

struct AppSettings {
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
