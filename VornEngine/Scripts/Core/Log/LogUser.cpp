/*
 * Writes messages through the host log when the object is enabled, putting the mark in front if
 * there is one.
 */
#include "Core/Log/LogUser.h"

#include "Core/Log/Logger.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(LogUser, "VornEngine.Core.LogUser");

void LogUser::InitializeLogUser(std::string mark, bool enabled) {
    // The global switch is read only here, so changing it later does not affect an object already
    // initialized.
    if (Logger::logEnabled()) m_enabled = enabled;
    m_mark = std::move(mark);
}

void LogUser::Log(std::string_view message) const { Write(Host::LogType::Log, message); }
void LogUser::LogWarning(std::string_view message) const { Write(Host::LogType::Warning, message); }
void LogUser::LogError(std::string_view message) const { Write(Host::LogType::Error, message); }

void LogUser::Write(Host::LogType type, std::string_view message) const {
    // Tested before formatting, so a disabled object builds no text.
    if (!m_enabled) return;
    if (m_mark.empty()) Host::Debug::Write(type, message);
    else Host::Debug::Write(type, Host::Format("[{0}] {1}", m_mark, message));
}

} // namespace VornEngine::Core
