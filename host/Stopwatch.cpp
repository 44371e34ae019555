/*
 * Measures time as the sum of finished runs plus the run in progress. Start notes a clock value,
 * Stop adds the difference to the sum, and the Elapsed methods convert that one nanosecond count.
 * Reading changes nothing, so it may be done during a run.
 */
#include "host/Stopwatch.h"

#include <cmath>

#include "host/Time.h"

namespace Host {

std::int64_t Stopwatch::NowNanoseconds() {
    // Rounded to whole nanoseconds so that differences of virtual-clock values
    // such as 0.0305 s come out exact (30.5 ms, not 30.499999...).
    return static_cast<std::int64_t>(std::llround(Time::realtimeSinceStartupAsDouble() * 1e9));
}

Stopwatch Stopwatch::StartNew() {
    Stopwatch watch;
    watch.Start();
    return watch;
}

void Stopwatch::Start() {
    // A second Start must not move m_startedAt, or the time already run would be lost.
    if (m_running) return;
    m_startedAt = NowNanoseconds();
    m_running = true;
}

void Stopwatch::Stop() {
    if (!m_running) return;
    m_elapsed += NowNanoseconds() - m_startedAt;
    m_running = false;
}

void Stopwatch::Reset() {
    m_elapsed = 0;
    m_startedAt = 0;
    m_running = false;
}

void Stopwatch::Restart() {
    // Reset also clears m_running; otherwise Start would return at once.
    Reset();
    Start();
}

std::int64_t Stopwatch::ElapsedNanoseconds() const {
    return m_running ? m_elapsed + (NowNanoseconds() - m_startedAt) : m_elapsed;
}

double Stopwatch::ElapsedMillisecondsDouble() const { return static_cast<double>(ElapsedNanoseconds()) / 1e6; }

// Integer division drops the rest: 1999999 ns gives 1.
std::int64_t Stopwatch::ElapsedMilliseconds() const { return ElapsedNanoseconds() / 1000000; }

double Stopwatch::ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) / 1e9; }

} // namespace Host
