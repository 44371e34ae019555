/*
 * One hook on Debug serves all handlers: the first handler installs it and removing the last drops
 * it. A line logged on the main thread is delivered at once; from another thread a copy is posted,
 * and it goes to the handlers registered when it arrives.
 */
#include "host/gui/MainThreadLog.h"

#include <map>
#include <memory>
#include <mutex>

#include "host/MainThread.h"

namespace Host {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<int, std::shared_ptr<MainThreadLog::Handler>> handlers;
    int next = 1;
    int hook = 0;
};
Registry& Reg() {
    static Registry* r = new Registry();  // outlives late log lines at exit
    return *r;
}

void Deliver(const std::string& text, const std::string& trace, LogType type) {
    // The calls run on a copy, outside the lock, so a handler may add or remove handlers without
    // blocking on the mutex. One removed meanwhile still gets this line.
    std::vector<std::shared_ptr<MainThreadLog::Handler>> copy;
    {
        std::lock_guard lock(Reg().mutex);
        for (auto& [id, h] : Reg().handlers) copy.push_back(h);
    }
    for (auto& h : copy)
        if (*h) (*h)(text, trace, type);
}
} // namespace

int MainThreadLog::AddHandler(Handler handler) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    int id = r.next++;
    r.handlers[id] = std::make_shared<Handler>(std::move(handler));
    if (!r.hook) {
        r.hook = Debug::AddLogMessageHandler([](const std::string& text, const std::string& trace, LogType type) {
            if (MainThread::IsMainThread()) Deliver(text, trace, type);
            else MainThread::Post([text, trace, type] { Deliver(text, trace, type); });
        });
    }
    return id;
}

void MainThreadLog::RemoveHandler(int id) {
    int hook = 0;
    {
        std::lock_guard lock(Reg().mutex);
        Reg().handlers.erase(id);
        if (Reg().handlers.empty()) {
            hook = Reg().hook;
            Reg().hook = 0;
        }
    }
    // Zero while other handlers remain, so the shared hook stays in place.
    if (hook) Debug::RemoveLogMessageHandler(hook);
}

} // namespace Host
