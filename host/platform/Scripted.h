#pragma once
// The common machinery of the platform stand-ins (sign-in clients, attribution
// tracker, messaging, crash-report log): the outside services do not exist on
// this host, so each is an interface with a scripted stand-in that
//   - records every call in order as (op, args), for exact-sequence checks;
//   - takes a queue of outcomes, one consumed per request, with a fallback
//     outcome once the queue is empty;
//   - answers with a chosen delivery: Inline (inside the call), NextFrame(k)
//     (from the host frame loop k frames later) or Thread (from a thread of
//     its own, as a real client's worker thread would).
//
// Recorded arguments keep their full text (tests compare them); when the
// record is also written to the log, arguments marked secret (tokens,
// identity links, user ids) are masked.
//
// Threads: every class here may be used from any thread.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/LogMask.h"

namespace Host {

/// How a stand-in hands an outcome back.
struct Delivery {
    enum class Mode { Inline, NextFrame, Thread };
    Mode mode = Mode::Inline;
    int frames = 1;  // NextFrame only; at least 1

    static Delivery Inline() { return {}; }
    static Delivery NextFrame(int k = 1) { return {Mode::NextFrame, k < 1 ? 1 : k}; }
    static Delivery Thread() { return {Mode::Thread, 1}; }

    /// "inline", "nextFrame:<k>", "thread".
    std::string ToString() const;
    /// Reads "inline", "thread", "nextFrame" (one frame), "nextFrame:<k>" or
    /// {"nextFrame": k}; none for anything else.
    static std::optional<Delivery> FromJson(const nlohmann::json& value);
    friend bool operator==(const Delivery&, const Delivery&) = default;
};

/// Runs deliveries. NextFrame goes through Host::MainThread (drained at the
/// start of every frame) and re-posts itself until its frame has come; Thread
/// starts a thread that is joined by JoinThreads or the destructor. An
/// exception leaving a delivered callback is caught and logged, never left to
/// end the process.
class DeliveryRunner {
public:
    DeliveryRunner() = default;
    ~DeliveryRunner();
    DeliveryRunner(const DeliveryRunner&) = delete;
    DeliveryRunner& operator=(const DeliveryRunner&) = delete;

    void Run(const Delivery& delivery, std::function<void()> fn);
    /// Waits for every thread started so far.
    void JoinThreads();

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

/// One recorded call of a stand-in.
struct PlatformCall {
    std::string op;
    std::vector<std::string> args;
    /// "op(a, b)".
    std::string ToString() const;
    friend bool operator==(const PlatformCall&, const PlatformCall&) = default;
};

/// An argument as recorded: its text, and whether a log line must mask it.
struct PlatformArg {
    PlatformArg(std::string value) : text(std::move(value)) {}
    PlatformArg(const char* value) : text(value ? value : "") {}
    static PlatformArg Secret(std::string value) {
        PlatformArg arg(std::move(value));
        arg.secret = true;
        return arg;
    }
    static PlatformArg Bool(bool value) { return PlatformArg(value ? "true" : "false"); }
    static PlatformArg Int(long long value) { return PlatformArg(std::to_string(value)); }

    std::string text;
    bool secret = false;
};

/// The call record of one stand-in.
class CallLog {
public:
    /// `service` names the stand-in in log lines ("[<service>] op(args)").
    explicit CallLog(std::string service) : m_service(std::move(service)) {}

    void Record(std::string op, std::vector<PlatformArg> args = {});
    std::vector<PlatformCall> Calls() const;
    /// The calls as "op(a, b)" lines.
    std::vector<std::string> Lines() const;
    /// Only the op names.
    std::vector<std::string> Ops() const;
    void Clear();
    /// Also write each call to the host log (secrets masked). Off by default.
    void SetLogEnabled(bool enabled);

private:
    std::string m_service;
    mutable std::mutex m_mutex;
    std::vector<PlatformCall> m_calls;
    bool m_log = false;
};

/// A stand-in configuration that does not fit (message: where and what).
class PlatformConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PlatformJson {
/// The object's member `key` as the given type, or `fallback` when missing;
/// throws PlatformConfigError("<where>.<key>: ...") for another JSON type.
bool Bool(const nlohmann::json& object, const char* key, bool fallback, const std::string& where);
std::string Text(const nlohmann::json& object, const char* key, const std::string& fallback, const std::string& where);
Delivery DeliveryOf(const nlohmann::json& object, const char* key, const Delivery& fallback, const std::string& where);
/// Throws unless `value` is an object; names every member not in `known`.
void ExpectObject(const nlohmann::json& value, const std::vector<std::string>& known, const std::string& where);
/// The member `key` as an array of objects (missing: none).
std::vector<nlohmann::json> Objects(const nlohmann::json& object, const char* key, const std::string& where);
} // namespace PlatformJson

/// A queue of scripted outcomes with the fallback used once it runs dry.
template <class T>
class OutcomeQueue {
public:
    explicit OutcomeQueue(T fallback = T{}) : m_fallback(std::move(fallback)) {}

    void Push(T outcome) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(outcome));
    }
    void Set(std::vector<T> outcomes) {
        std::lock_guard lock(m_mutex);
        m_queue.assign(std::make_move_iterator(outcomes.begin()), std::make_move_iterator(outcomes.end()));
    }
    void SetFallback(T outcome) {
        std::lock_guard lock(m_mutex);
        m_fallback = std::move(outcome);
    }
    /// The next scripted outcome, or the fallback.
    T Next() {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return m_fallback;
        T outcome = std::move(m_queue.front());
        m_queue.pop_front();
        return outcome;
    }
    std::size_t Pending() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<T> m_queue;
    T m_fallback;
};

} // namespace Host
