#pragma once
// Formatted logging: Debug::LogFormat("x {0} y {1}", a, b) and its warning and
// error forms, with the texts of Host::Format. When the logger is switched off
// nothing is formatted. A bad format string throws FormatError to the caller,
// like Format itself. Any thread.
#include "host/Format.h"
#include "host/Log.h"

namespace Host {

template <class... A>
void Debug::LogFormat(std::string_view format, const A&... args) {
    if (!IsLoggerEnabled()) return;
    Log(Format(format, args...));
}

template <class... A>
void Debug::LogWarningFormat(std::string_view format, const A&... args) {
    if (!IsLoggerEnabled()) return;
    LogWarning(Format(format, args...));
}

template <class... A>
void Debug::LogErrorFormat(std::string_view format, const A&... args) {
    if (!IsLoggerEnabled()) return;
    LogError(Format(format, args...));
}

} // namespace Host
