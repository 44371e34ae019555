#pragma once
// The road trace: one JSON object a line, one line per step of a run, for
// tests and demos that follow the client from outside (tavik --trace FILE).
//
//   {"n":12,"frame":40,"time":1.333,"kind":"http","method":"GET","url":"...","route":"/game/config/liveConfig.json"}
//
// Every line carries "n" (the step number, from 1), "frame" (Time.frameCount
// of the main thread's current frame; a worker thread's step gets the frame
// the main thread is in), "time" (engine time in seconds, 3 decimals), "kind"
// and the kind's own fields (docs/road-trace.md lists them). The places
// that make steps (script calls, HTTP transfers, game-server frames, scenes,
// the hot update, ...) call Step only when enabled() holds, which is one
// relaxed atomic read when no trace is open.
//
// Threads: Step may be called from any thread; lines are written whole, in
// the order the calls take the lock, and flushed one by one, so the file is
// complete up to the last step whatever ends the process.
#include <atomic>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Host {

class RoadTrace {
public:
    /// Starts writing to `path` (truncated). False with the reason when it cannot be opened.
    static bool Open(const std::string& path, std::string* error = nullptr);
    /// Stops writing (the file stays).
    static void Close();
    static bool enabled() { return s_enabled.load(std::memory_order_relaxed); }
    /// Writes one step of `kind` with the fields of `fields` (an object).
    static void Step(const std::string& kind, const nlohmann::json& fields);
    static void Step(const std::string& kind);
    /// The last line written ("" before the first), and the count of steps.
    static std::string LastStep();
    static long steps();
    /// Called by the frame loop at the start of each frame (main thread), so
    /// steps from other threads carry the current frame and time.
    static void BeginFrame(int frame, double time);

private:
    static std::atomic<bool> s_enabled;
};

} // namespace Host
