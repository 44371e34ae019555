#include "host/Log.h"
#include "host/LogMask.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace Host {

namespace {

struct HandlerEntry {
    int id;
    LogMessageHandler fn;
};

struct LogState {
    std::mutex mutex;  // guards handlers, file and the stderr write
    std::shared_ptr<const std::vector<HandlerEntry>> handlers = std::make_shared<std::vector<HandlerEntry>>();
    int nextId = 1;
    FILE* file = nullptr;
    std::atomic<bool> enabled{true};
    std::atomic<bool> toStderr{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may run during static teardown
    return *state;
}

thread_local bool t_inHandler = false;

} // namespace

std::string MaskSecret(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() < 8) return "***";
    return std::string(text.substr(0, 2)) + "***";
}

std::string ToString(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    LogState& s = State();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    std::string message(text);
    std::string trace(stackTrace);
    std::shared_ptr<const std::vector<HandlerEntry>> handlers;
    {
        std::lock_guard lock(s.mutex);
        const std::string prefix = type == LogType::Log ? std::string() : ToString(type);
        if (s.toStderr.load(std::memory_order_relaxed)) {
            if (!prefix.empty()) std::fprintf(stderr, "%s: %s\n", prefix.c_str(), message.c_str());
            else std::fprintf(stderr, "%s\n", message.c_str());
        }
        if (s.file) {
            using namespace std::chrono;
            auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
            std::fprintf(s.file, "%lld.%03lld [%s] %s\n", static_cast<long long>(ms / 1000),
                         static_cast<long long>(ms % 1000), ToString(type).c_str(), message.c_str());
            if (!trace.empty()) std::fprintf(s.file, "%s\n", trace.c_str());
            std::fflush(s.file);
        }
        handlers = s.handlers;
    }
    if (t_inHandler) return;  // a hook that logs does not feed itself
    t_inHandler = true;
    for (const auto& h : *handlers) {
        try {
            h.fn(message, trace, type);
        } catch (...) {
            // a failing hook must not break the writer
        }
    }
    t_inHandler = false;
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogAssert(std::string_view text) { Write(LogType::Assert, text); }
void Debug::LogException(std::string_view text, std::string_view stackTrace) {
    Write(LogType::Exception, text, stackTrace);
}

void Debug::SetLoggerEnabled(bool enabled) { State().enabled.store(enabled); }
bool Debug::IsLoggerEnabled() { return State().enabled.load(); }
void Debug::SetStderrEnabled(bool enabled) { State().toStderr.store(enabled); }

int Debug::AddLogMessageHandler(LogMessageHandler handler) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<HandlerEntry>>(*s.handlers);
    int id = s.nextId++;
    next->push_back({id, std::move(handler)});
    s.handlers = std::move(next);
    return id;
}

void Debug::RemoveLogMessageHandler(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<HandlerEntry>>();
    for (const auto& h : *s.handlers)
        if (h.id != id) next->push_back(h);
    s.handlers = std::move(next);
}

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
}

} // namespace Host
