#pragma once
// The export tools' account of what went wrong. Every error goes to the
// engine's log and is counted here, whatever the log switch says, so a run
// that logged an error ends with a non-zero exit status.
#include <cstddef>
#include <string>
#include <string_view>

#include "host/Log.h"

namespace VornEngine::Core::Excel {

class ExportLog {
public:
    void Error(std::string_view text) {
        ++m_errors;
        Host::Debug::LogError(text);
    }
    void Warning(std::string_view text) {
        ++m_warnings;
        Host::Debug::LogWarning(text);
    }
    void Info(std::string_view text) { Host::Debug::Log(text); }

    std::size_t errors() const { return m_errors; }
    std::size_t warnings() const { return m_warnings; }
    bool ok() const { return m_errors == 0; }

private:
    std::size_t m_errors = 0;
    std::size_t m_warnings = 0;
};

} // namespace VornEngine::Core::Excel
