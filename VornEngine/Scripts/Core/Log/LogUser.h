#pragma once
// Base of the client's objects that log under a mark: "[<mark>] <message>" at
// three levels, written only when the object was enabled after
// Logger::Initialize(true).
//
//     class SocketClient : public VornEngine::Core::LogUser { ... };
//     client.InitializeLogUser("SocketClient", enabledLog);
//     client.Log("connected");            // "[SocketClient] connected"
//
// No locks: initialize the object before it is used from other threads.
#include <string>
#include <string_view>

#include "host/LogFormat.h"

namespace VornEngine::Core {

class LogUser {
public:
    /// Sets the mark; enables the object only while Logger::logEnabled() is
    /// true (otherwise the enabled flag keeps its value, false for a new
    /// object). An empty mark means none.
    void InitializeLogUser(std::string mark, bool enabled);

    /// The message at info / warning / error level, as "[<mark>] <message>"
    /// when the mark is not empty, else the message alone. Nothing when the
    /// object is disabled.
    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;

    /// "{0}"-style formatted message at that level, without the mark. Nothing
    /// when the object is disabled. A malformed format is reported as one error
    /// line naming the format, instead of the message.
    template <class... A>
    void LogFormat(std::string_view format, const A&... args) const {
        if (m_enabled) WriteFormatted(Host::LogType::Log, format, [&] { return Host::Format(format, args...); });
    }
    template <class... A>
    void LogWarningFormat(std::string_view format, const A&... args) const {
        if (m_enabled) WriteFormatted(Host::LogType::Warning, format, [&] { return Host::Format(format, args...); });
    }
    template <class... A>
    void LogErrorFormat(std::string_view format, const A&... args) const {
        if (m_enabled) WriteFormatted(Host::LogType::Error, format, [&] { return Host::Format(format, args...); });
    }

protected:
    /// The prefix written in brackets.
    std::string m_mark;
    /// Whether this object writes at all.
    bool m_enabled = false;

private:
    void Write(Host::LogType type, std::string_view message) const;
    template <class Make>
    static void WriteFormatted(Host::LogType type, std::string_view format, Make make) {
        std::string text;
        try {
            text = make();
        } catch (const Host::FormatError& error) {
            Host::Debug::LogError("LogUser: bad log format \"" + std::string(format) + "\": " + error.what());
            return;
        }
        Host::Debug::Write(type, text);
    }
};

} // namespace VornEngine::Core
