/*
 * Appends numbered JSON lines to one process-wide file. Open, Close and Step share the state
 * behind Trace(), whose mutex guards the file, the step count and the last line. BeginFrame leaves
 * the frame and time there as atomics, so a worker's Step reads them instead of the main thread's
 * clock.
 */
#include "host/RoadTrace.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "host/MainThread.h"
#include "host/Time.h"

namespace Host {

std::atomic<bool> RoadTrace::s_enabled{false};

namespace {

struct TraceFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
    long steps = 0;
    std::string last;
    std::atomic<int> frame{0};
    std::atomic<double> time{0.0};
};

TraceFile& Trace() {
    static TraceFile t;
    return t;
}

} // namespace

bool RoadTrace::Open(const std::string& path, std::string* error) {
    TraceFile& t = Trace();
    std::lock_guard lock(t.mutex);
    if (t.file) std::fclose(t.file);
    t.file = std::fopen(path.c_str(), "wb");
    t.steps = 0;
    t.last.clear();
    if (!t.file) {
        if (error) *error = "cannot write the trace file '" + path + "'";
        s_enabled.store(false);
        return false;
    }
    s_enabled.store(true);
    return true;
}

void RoadTrace::Close() {
    TraceFile& t = Trace();
    std::lock_guard lock(t.mutex);
    s_enabled.store(false);
    if (t.file) std::fclose(t.file);
    // The count and the last line stay, so LastStep and steps still answer after closing; the next
    // Open clears them.
    t.file = nullptr;
}

void RoadTrace::BeginFrame(int frame, double time) {
    Trace().frame.store(frame, std::memory_order_relaxed);
    Trace().time.store(time, std::memory_order_relaxed);
}

void RoadTrace::Step(const std::string& kind) { Step(kind, nlohmann::json::object()); }

void RoadTrace::Step(const std::string& kind, const nlohmann::json& fields) {
    if (!enabled()) return;
    TraceFile& t = Trace();
    int frame = 0;
    double time = 0.0;
    if (MainThread::IsMainThread()) {
        frame = Time::frameCount();
        time = Time::timeAsDouble();
    } else {
        frame = t.frame.load(std::memory_order_relaxed);
        time = t.time.load(std::memory_order_relaxed);
    }
    nlohmann::ordered_json line;
    std::lock_guard lock(t.mutex);
    // enabled() was read without the lock, so Close may have run since. Checking before the count
    // goes up keeps the numbers free of gaps.
    if (!t.file) return;
    line["n"] = ++t.steps;
    line["frame"] = frame;
    // Rounded to milliseconds: 1.33349 becomes 1333.49, then 1333, then 1.333.
    line["time"] = std::round(time * 1000.0) / 1000.0;
    line["kind"] = kind;
    // ordered_json keeps insertion order, so the common keys lead the line; a field that reuses
    // one of their names replaces its value in place.
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) line[key] = value;
    // Texts from outside may hold bytes that are not UTF-8: replaced, never a throw.
    t.last = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fputs(t.last.c_str(), t.file);
    std::fputc('\n', t.file);
    std::fflush(t.file);
}

std::string RoadTrace::LastStep() {
    std::lock_guard lock(Trace().mutex);
    return Trace().last;
}

long RoadTrace::steps() {
    std::lock_guard lock(Trace().mutex);
    return Trace().steps;
}

} // namespace Host
