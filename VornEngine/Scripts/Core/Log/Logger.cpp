#include "Core/Log/Logger.h"

#include <atomic>
#include <mutex>

#include "host/Log.h"

namespace VornEngine::Core {

namespace {

struct LoggerState {
    std::atomic<bool> enabled{false};
    std::mutex mutex;  // guards writer and handlerId
    std::shared_ptr<LogWriter> writer;
    int handlerId = 0;
};

LoggerState& State() {
    // Never destroyed: the host may deliver log messages during static teardown.
    static LoggerState* state = new LoggerState();
    return *state;
}

} // namespace

void Logger::Initialize(bool enable) {
    LoggerState& s = State();
    Host::Debug::SetLoggerEnabled(enable);
    s.enabled.store(enable, std::memory_order_release);
    if (!enable) return;

    // The writer exists before the handler that uses it is registered.
    std::lock_guard lock(s.mutex);
    s.writer = std::make_shared<LogWriter>();
    if (s.handlerId != 0) Host::Debug::RemoveLogMessageHandler(s.handlerId);
    s.handlerId = Host::Debug::AddLogMessageHandler(&Logger::ReceivedThreaded);
}

bool Logger::logEnabled() { return State().enabled.load(std::memory_order_acquire); }

std::shared_ptr<LogWriter> Logger::logWriter() {
    LoggerState& s = State();
    std::lock_guard lock(s.mutex);
    return s.writer;
}

void Logger::SetLogWriter(std::shared_ptr<LogWriter> writer) {
    LoggerState& s = State();
    std::lock_guard lock(s.mutex);
    s.writer = std::move(writer);
}

void Logger::ReceivedThreaded(const std::string& condition, const std::string& stackTrace, Host::LogType type) {
    LogInfo info(condition, stackTrace, type);
    // The writer is taken out of the lock before it runs, so a writer that logs cannot deadlock.
    if (std::shared_ptr<LogWriter> writer = logWriter()) writer->Received(info);
}

} // namespace VornEngine::Core
