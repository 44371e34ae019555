/*
 * Feeds waiting loads into a fixed number of slots. Push and OnRunAsync both end in TryRun, so a
 * new object or a freed slot starts the next load.
 */
#include "Core/Routine/RunAsync.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(RunAsync, "VornEngine.Core.RunAsync");
using RunAsyncSingletonBase = ComponentSingleton<RunAsync>;
HOST_TYPE_NAME(RunAsyncSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.RunAsync]");

namespace {

// Runs the object's routine nested, holding the object until the routine ends
// (the routine's body usually refers to the object).
Host::Routine Hold(std::shared_ptr<IRunAsyncObject> runObject, Host::Routine run) {
    co_await std::move(run);
    runObject.reset();
}

} // namespace

RunAsync::RunAsync() = default;
RunAsync::~RunAsync() = default;

void RunAsync::Push(std::shared_ptr<IRunAsyncObject> runObject) {
    if (!runObject) return;
    m_enumerators.push_back(std::move(runObject));
    TryRun();
}

void RunAsync::TryRun() {
    // With 8 running, 8 > 7 returns and the object stays queued; with 7 running it goes on.
    if (m_enumerators.empty() || m_runCount > maxRunCount - 1) return;
    std::shared_ptr<IRunAsyncObject> next = std::move(m_enumerators.front());
    m_enumerators.pop_front();
    m_runCount += 1;
    // Made in its own statement because arguments have no fixed order: next could already be moved
    // from when AsyncRun is called on it.
    Host::Routine run = next->AsyncRun(this);
    StartCoroutine(Hold(std::move(next), std::move(run)));
}

void RunAsync::OnRunAsync() {
    m_runCount -= 1;
    TryRun();
}

void RunAsync::TryNextRun() { OnRunAsync(); }

} // namespace VornEngine::Core
