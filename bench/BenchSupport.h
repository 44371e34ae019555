#pragma once
// What the benchmarks share: paired runs and their medians, and timing a
// command line (or a child process of the benchmark itself) as a whole.
//
// A comparison runs the two sides as pairs over the same input: ours then
// the baseline, then the baseline then ours, alternating, so a swing in the
// machine's load falls on both sides of a pair alike. The figure is the
// median of the per-pair ratios; the spread (lowest, quartiles, highest) and
// the share of pairs on the wrong side of the target are printed with it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

struct Timing {
    double wall = 0;     // seconds
    double cpu = 0;      // user + system seconds of the child (0 when in-process)
    long peakKiB = 0;    // the child's peak resident set (0 when in-process)
    bool ok = true;
};

inline double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Runs `command` through /bin/sh as a whole process and times it: wall time
/// from fork to reaping, the child's processor time and peak memory.
inline Timing RunCommand(const std::string& command) {
    Timing timing;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        timing.ok = false;
        return timing;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
    }
    timing.wall = std::chrono::duration<double>(Clock::now() - start).count();
    timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    timing.peakKiB = usage.ru_maxrss;
    timing.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timing;
}

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// This benchmark's own executable, for running one side as a fresh child.
inline std::string Self() {
    std::vector<char> path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

inline double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

struct Paired {
    std::vector<Timing> ours, baseline;
    std::vector<double> ratios;  // ours / baseline, per pair
    bool ok = true;
    double median() const { return Median(ratios); }
};

/// `pairs` pairs of runs, the order inside a pair alternating; `prepare` (not
/// timed) runs before every single run.
inline Paired RunPaired(int pairs, const std::function<Timing()>& ours, const std::function<Timing()>& baseline,
                        const std::function<void()>& prepare = {}) {
    Paired result;
    for (int i = 0; i < pairs; ++i) {
        Timing a, b;
        auto runOurs = [&] {
            if (prepare) prepare();
            a = ours();
        };
        auto runBaseline = [&] {
            if (prepare) prepare();
            b = baseline();
        };
        if (i % 2 == 0) {
            runOurs();
            runBaseline();
        } else {
            runBaseline();
            runOurs();
        }
        result.ok = result.ok && a.ok && b.ok;
        result.ours.push_back(a);
        result.baseline.push_back(b);
        result.ratios.push_back(b.wall > 0 ? a.wall / b.wall : 0);
    }
    return result;
}

inline std::vector<double> Walls(const std::vector<Timing>& timings) {
    std::vector<double> walls;
    for (const Timing& t : timings) walls.push_back(t.wall);
    return walls;
}

/// Prints a paired comparison whose ratio (ours / baseline time) must stay at
/// or below `target`; returns whether the median met it.
inline bool ReportAtMost(const char* what, const char* baselineName, const Paired& paired, double target) {
    const std::vector<double>& r = paired.ratios;
    const auto missed = std::count_if(r.begin(), r.end(), [&](double x) { return x > target; });
    const bool met = paired.median() <= target;
    std::printf("%-40s ours %8.3f s  %-12s %8.3f s  median ratio %5.2fx  spread %.2f / %.2f-%.2f / %.2f  "
                "%ld of %zu pairs above  target <= %.2fx  %s\n",
                what, Median(Walls(paired.ours)), baselineName, Median(Walls(paired.baseline)), paired.median(),
                Quantile(r, 0), Quantile(r, 0.25), Quantile(r, 0.75), Quantile(r, 1), static_cast<long>(missed), r.size(),
                target, met ? "met" : "MISSED");
    return met;
}

/// The same for a figure that must reach at least `target` (a speed-up or a
/// throughput share: baseline / ours time).
inline bool ReportAtLeast(const char* what, const char* baselineName, const Paired& paired, double target) {
    std::vector<double> inverse;
    for (double x : paired.ratios) inverse.push_back(x > 0 ? 1 / x : 0);
    const auto missed = std::count_if(inverse.begin(), inverse.end(), [&](double x) { return x < target; });
    const double median = Median(inverse);
    const bool met = median >= target;
    std::printf("%-40s ours %8.3f s  %-12s %8.3f s  median %6.2fx  spread %.2f / %.2f-%.2f / %.2f  "
                "%ld of %zu pairs below  target >= %.2fx  %s\n",
                what, Median(Walls(paired.ours)), baselineName, Median(Walls(paired.baseline)), median,
                Quantile(inverse, 0), Quantile(inverse, 0.25), Quantile(inverse, 0.75), Quantile(inverse, 1),
                static_cast<long>(missed), inverse.size(), target, met ? "met" : "MISSED");
    return met;
}

inline double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

inline void PrintMachine() {
    std::printf("machine: %ld cores online, load average %.2f\n", ::sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());
}

} // namespace Bench
