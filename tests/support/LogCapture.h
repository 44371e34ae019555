/*
 * Registers a log handler on construction and removes it on destruction; in between, each message
 * is stored with its type under a mutex, and the readers return copies taken under the same mutex.
 */
#pragma once
// Collects the log lines written while it lives.
#include <mutex>
#include <string>
#include <vector>

#include "host/Log.h"

namespace TestSupport {

class LogCapture {
public:
    struct Line {
        std::string text;
        Host::LogType type;
    };

    LogCapture() {
        // The handler holds this object's address, which is why copying is deleted.
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({text, type});
        });
    }
    ~LogCapture() { Host::Debug::RemoveLogMessageHandler(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> Texts(Host::LogType type) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& l : m_lines)
            if (l.type == type) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Errors() const { return Texts(Host::LogType::Error); }
    std::vector<std::string> Warnings() const { return Texts(Host::LogType::Warning); }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    int m_id = 0;
};

} // namespace TestSupport
