#pragma once
// A high-resolution stopwatch on the host's real-time clock
// (Time::realtimeSinceStartupAsDouble), counted in whole nanoseconds.
//
// Because it reads the host clock, it follows the engine's virtual clock in
// tests and in the runner's stepped mode: there elapsed time is exactly what
// the frame steps and Engine::AdvanceRealtime added, so measurements are
// reproducible; on the real clock it measures wall time (steady clock).
//
// One stopwatch object is not synchronised: use it from one thread at a time.
// The clock itself may be read from any thread.
#include <cstdint>

namespace Host {

class Stopwatch {
public:
    Stopwatch() = default;

    /// A stopwatch that is already running.
    static Stopwatch StartNew();

    /// Starts or resumes measuring; does nothing while running.
    void Start();
    /// Stops measuring, keeping the elapsed time; does nothing while stopped.
    void Stop();
    /// Stops and sets the elapsed time to zero.
    void Reset();
    /// Reset, then Start.
    void Restart();

    bool IsRunning() const { return m_running; }
    /// Elapsed time in nanoseconds (including the current run while running).
    std::int64_t ElapsedNanoseconds() const;
    /// Elapsed time in milliseconds, fractions kept (12.5 for 12.5 ms).
    double ElapsedMillisecondsDouble() const;
    /// Elapsed time in whole milliseconds (truncated).
    std::int64_t ElapsedMilliseconds() const;
    /// Elapsed time in seconds, fractions kept.
    double ElapsedSeconds() const;

    /// The clock the stopwatch reads: the host's real time in nanoseconds. Any thread.
    static std::int64_t NowNanoseconds();

private:
    std::int64_t m_elapsed = 0;   // accumulated over finished runs
    std::int64_t m_startedAt = 0; // clock value when the current run began
    bool m_running = false;
};

} // namespace Host
