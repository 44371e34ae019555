#include "Core/Routine/FrameRoutine.h"

namespace VornEngine::Core {

namespace {
FrameRoutineHost& RoutineHost() {
    static FrameRoutineHost host = nullptr;
    return host;
}
} // namespace

void FrameRoutine::SetRoutineHost(FrameRoutineHost host) { RoutineHost() = host; }

struct FrameRoutine::State {
    bool running = false;
    bool paused = false;
    bool stopped = false;
    FrameRoutineEventCallback m_completeCallback;
    // The wrapped routine. Dropped once it has run out, so that a routine
    // whose body holds a handle to itself does not keep itself alive.
    std::unique_ptr<Host::Routine> routine;
};

FrameRoutine::FrameRoutine(Host::Routine routine, bool autoStart, FrameRoutineEventCallback completeCallback)
    : m_state(std::make_shared<State>()) {
    m_state->m_completeCallback = std::move(completeCallback);
    if (routine) m_state->routine = std::make_unique<Host::Routine>(std::move(routine));
    if (autoStart) Start();
}

bool FrameRoutine::running() const { return m_state->running; }
bool FrameRoutine::paused() const { return m_state->paused; }
bool FrameRoutine::stopped() const { return m_state->stopped; }

void FrameRoutine::Start() {
    m_state->running = true;
    Host::ScriptBehaviour* host = RoutineHost() ? RoutineHost()() : nullptr;
    // Without a component to run on (App disposed, or its object inactive) the
    // routine never runs; it must not claim to.
    if (!host || !host->StartCoroutine(Wrapper(m_state)).IsValid()) m_state->running = false;
}

void FrameRoutine::Pause() { m_state->paused = true; }
void FrameRoutine::Unpause() { m_state->paused = false; }

void FrameRoutine::Stop() {
    m_state->stopped = true;
    m_state->running = false;
}

Host::Routine FrameRoutine::Wrapper(std::shared_ptr<State> state) {
    co_yield nullptr;  // the wrapped routine's first step is on the next frame
    while (state->running) {
        if (state->paused) {
            co_yield nullptr;
            continue;
        }
        if (!state->routine || !state->routine->MoveNext()) {
            state->routine.reset();
            state->running = false;
            break;
        }
        co_yield state->routine->TakeCurrent();
    }
    if (state->m_completeCallback) state->m_completeCallback(state->stopped);
}

FrameRoutine FrameRoutineFactory::Create(Host::Routine routine, FrameRoutineEventCallback completeCallback) {
    return FrameRoutine(std::move(routine), false, std::move(completeCallback));
}

FrameRoutine FrameRoutineFactory::CreateAndStart(Host::Routine routine, FrameRoutineEventCallback completeCallback) {
    FrameRoutine frameRoutine(std::move(routine), false, std::move(completeCallback));
    frameRoutine.Start();
    return frameRoutine;
}

} // namespace VornEngine::Core
