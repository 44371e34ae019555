#pragma once
// Routines: C++20 coroutines that a ScriptBehaviour runs across frames.
//
//     Host::Routine Blink(Host::GameObject* go) {
//         for (;;) {
//             go->SetActive(!go->activeSelf());
//             co_yield Host::WaitForSeconds(0.5f);      // scaled time
//         }
//     }
//     Host::Routine Load() {
//         auto op = StartSomeLoad();                  // std::shared_ptr<Host::AsyncOperation>
//         co_await op;                                // resumes on a frame after op->isDone()
//         co_await Blink(gameObject());               // nested: waits until Blink ends
//     }
//     component->StartCoroutine(Load());
//
// Inside a Routine, `co_yield x` and `co_await x` mean the same thing and accept:
//
// | yield                          | resumes                                                        |
// |--------------------------------|----------------------------------------------------------------|
// | nullptr, NextFrame{}           | next frame, after every Update                                 |
// | WaitForSeconds(s)              | first frame after Update once s seconds of scaled time passed  |
// | WaitForSecondsRealtime(s)      | same, on real time (realtimeSinceStartup)                      |
// | WaitForEndOfFrame{}            | at the end of the current frame (after OnGUI)                  |
// | WaitForFixedUpdate{}           | after the next fixed step's FixedUpdate calls                  |
// | WaitUntil(pred), WaitWhile(p)  | first frame after Update where pred() is true / p() is false   |
// | shared_ptr<AsyncOperation>     | first frame after Update where isDone() (never the same call)  |
// | a Routine (by value)           | runs it at once, nested; the caller resumes as soon as it ends |
// | a Coroutine handle             | first frame after Update where that routine no longer runs     |
//
// Every wait except a nested Routine resumes on a later frame than the one it
// was yielded in (WaitForEndOfFrame: at that frame's end). Routines resume in
// the order they were started.
//
// Stopping: StopCoroutine / StopAllCoroutines, destroying the component or its
// scene object, or deactivating the scene object stop a routine silently: its
// coroutine frames are destroyed without running further (local destructors
// do run). Disabling the behaviour does not stop its routines. An exception
// leaving a routine is logged (with the object's path and the component's
// type) and ends that routine and the routines nested in it.
//
// Main thread only.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "host/AsyncOperation.h"

namespace Host {

class Routine;

namespace detail {
struct CoroutineState;
class World;
}

/// Waits one frame (the same as yielding nullptr).
struct NextFrame {};
/// Waits `seconds` of scaled game time (Time::time).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
/// Waits `seconds` of real time (Time::realtimeSinceStartup).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
/// Waits until the end of the frame.
struct WaitForEndOfFrame {};
/// Waits until after the next fixed step.
struct WaitForFixedUpdate {};
/// Waits until the predicate returns true; checked once per frame after Update.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
/// Waits while the predicate returns true; checked once per frame after Update.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

/// Handle to a started routine (returned by ScriptBehaviour::StartCoroutine).
/// Copyable; an empty handle names no routine.
class Coroutine {
public:
    /// An empty handle.
    Coroutine() = default;
    /// True while the routine has not ended and has not been stopped.
    bool IsRunning() const;
    /// True when the handle names a routine (running or not).
    bool IsValid() const { return m_state != nullptr; }
    /// Same routine.
    friend bool operator==(const Coroutine& a, const Coroutine& b) { return a.m_state == b.m_state; }

private:
    friend struct detail::CoroutineState;
    friend class detail::World;
    friend class ScriptBehaviour;
    friend class YieldInstruction;
    explicit Coroutine(std::shared_ptr<detail::CoroutineState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::CoroutineState> m_state;
};

/// What a routine waits for; made implicitly from any of the yields above.
/// Move-only (it may own a nested Routine).
class YieldInstruction {
public:
    enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until, Operation, Nested, Coroutine };

    /// One constructor per yield of the table above (implicit, so `co_yield x` works).
    YieldInstruction(std::nullptr_t = nullptr) {}
    YieldInstruction(NextFrame) {}
    YieldInstruction(WaitForSeconds w) : m_kind(Kind::Seconds), m_seconds(w.seconds) {}
    YieldInstruction(WaitForSecondsRealtime w) : m_kind(Kind::SecondsRealtime), m_seconds(w.seconds) {}
    YieldInstruction(WaitForEndOfFrame) : m_kind(Kind::EndOfFrame) {}
    YieldInstruction(WaitForFixedUpdate) : m_kind(Kind::FixedUpdate) {}
    YieldInstruction(WaitUntil w) : m_kind(Kind::Until), m_predicate(std::move(w.predicate)), m_expect(true) {}
    YieldInstruction(WaitWhile w) : m_kind(Kind::Until), m_predicate(std::move(w.predicate)), m_expect(false) {}
    template <class T>
        requires std::derived_from<T, AsyncOperation>
    YieldInstruction(std::shared_ptr<T> op) : m_kind(Kind::Operation), m_operation(std::move(op)) {}
    YieldInstruction(Routine&& nested);
    YieldInstruction(const Coroutine& other) : m_kind(Kind::Coroutine), m_coroutine(other) {}

    /// Moves only.
    YieldInstruction(YieldInstruction&&) noexcept;
    YieldInstruction& operator=(YieldInstruction&&) noexcept;
    ~YieldInstruction();

    /// Which wait this is.
    Kind kind() const { return m_kind; }
    /// Seconds of a Seconds / SecondsRealtime wait.
    float seconds() const { return m_seconds; }
    /// Predicate of an Until wait, and the value it waits for.
    const std::function<bool()>& predicate() const { return m_predicate; }
    bool expectedPredicateValue() const { return m_expect; }
    /// Operation of an Operation wait (may be null: resumes next frame).
    const std::shared_ptr<AsyncOperation>& operation() const { return m_operation; }
    /// Routine of a Nested instruction; the scheduler takes it.
    std::unique_ptr<Routine> TakeNested();
    /// Handle of a Coroutine wait.
    const Coroutine& coroutine() const { return m_coroutine; }

private:
    Kind m_kind = Kind::NextFrame;
    float m_seconds = 0.0f;
    std::function<bool()> m_predicate;
    bool m_expect = true;
    std::shared_ptr<AsyncOperation> m_operation;
    std::unique_ptr<Routine> m_nested;
    Coroutine m_coroutine;
};

/// The coroutine return type of routines. A Routine does nothing until it is
/// started (StartCoroutine, yielded from a running routine, or stepped by hand
/// with MoveNext). Move-only; destroying it destroys the coroutine frame.
class [[nodiscard]] Routine {
public:
    /// The coroutine machinery (not for direct use).
    struct promise_type {
        YieldInstruction current;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always yield_value(YieldInstruction y) {
            current = std::move(y);
            return {};
        }
        /// `co_await x` is the same as `co_yield x`.
        template <class U>
        std::suspend_always await_transform(U&& u) {
            current = YieldInstruction(std::forward<U>(u));
            return {};
        }
    };

    /// An empty routine (StartCoroutine ignores it).
    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// True when this holds a coroutine (it may have finished).
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    /// True when the coroutine ran to its end (or holds none).
    bool Done() const { return !m_handle || m_handle.done(); }
    /// Runs the coroutine to its next yield. Returns false when it has ended
    /// (then nothing was yielded). An exception thrown inside is rethrown here
    /// and the routine counts as ended. Stepping by hand does not run nested
    /// routines: a yielded Routine is handed out by TakeCurrent like any other yield.
    bool MoveNext();
    /// The instruction yielded by the last MoveNext (moved out).
    YieldInstruction TakeCurrent();

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> m_handle;
};

inline YieldInstruction::YieldInstruction(Routine&& nested)
    : m_kind(Kind::Nested), m_nested(std::make_unique<Routine>(std::move(nested))) {}
inline YieldInstruction::YieldInstruction(YieldInstruction&&) noexcept = default;
inline YieldInstruction& YieldInstruction::operator=(YieldInstruction&&) noexcept = default;
inline YieldInstruction::~YieldInstruction() = default;
inline std::unique_ptr<Routine> YieldInstruction::TakeNested() { return std::move(m_nested); }

} // namespace Host
