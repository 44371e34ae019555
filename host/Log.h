#pragma once
// Host log: three levels plus assert/exception kinds, a global switch that
// silences every write, a thread-safe sink (stderr and an optional log file)
// and log-message hooks that may be called from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Host {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// Text of a log type: "Error", "Assert", "Warning", "Log", "Exception".
std::string ToString(LogType type);

/// Hook called for every message that passes the global switch, on the thread
/// that wrote it. Must be thread-safe; it may log (re-entry is not forwarded).
using LogMessageHandler = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

class Debug {
public:
    /// Writes one message at the given level. Any thread.
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogAssert(std::string_view text);
    static void LogException(std::string_view text, std::string_view stackTrace = {});
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});
    /// "{0}"-style formatted variants (host/Format.h); defined in host/LogFormat.h,
    /// which callers include.
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args);
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args);
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args);

    /// The global switch. Off: nothing is written, no hook runs. On by default.
    static void SetLoggerEnabled(bool enabled);
    static bool IsLoggerEnabled();

    /// Registers a hook; returns an id for RemoveLogMessageHandler. Any thread.
    static int AddLogMessageHandler(LogMessageHandler handler);
    static void RemoveLogMessageHandler(int id);

    /// Mirrors every message into a file (appended); empty path closes it.
    static void SetLogFile(const std::string& path);
    /// Turns the stderr copy on or off (tests keep their output quiet).
    static void SetStderrEnabled(bool enabled);
};

} // namespace Host
