#pragma once
// Helpers shared by the scene-system tests: a log capture and an event journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "host/Log.h"

namespace SceneTest {

/// Captures every log line written while it lives.
class LogCapture {
public:
    struct Line {
        Host::LogType type;
        std::string text;
        std::string stackTrace;
    };
    LogCapture() {
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string& trace, Host::LogType t) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({t, text, trace});
        });
    }
    ~LogCapture() { Host::Debug::RemoveLogMessageHandler(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    /// Lines of one type.
    std::vector<std::string> Of(Host::LogType type) const {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (l.type == type) out.push_back(l.text);
        return out;
    }
    /// How many lines of `type` contain every one of `parts`.
    int Count(Host::LogType type, std::initializer_list<std::string> parts = {}) const {
        int n = 0;
        for (const auto& text : Of(type)) {
            bool all = std::all_of(parts.begin(), parts.end(),
                                   [&](const std::string& p) { return text.find(p) != std::string::npos; });
            n += all ? 1 : 0;
        }
        return n;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    int m_id = 0;
};

/// An ordered record of events ("A.Awake", "B.Update@3") that tests compare whole.
struct Journal {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    void Clear() { events.clear(); }
    /// Events that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

} // namespace SceneTest
