#pragma once
// The run queue of asynchronous loads: at most 8 run at the same time, the
// rest wait first in, first out. It is the component singleton on
// "VornEngine/ResLoader/RunAsync"; the loads run as routines on its component.
//
// A load is an IRunAsyncObject whose AsyncRun routine performs the load and,
// when it has ended, calls OnRunAsync on the runner it was given. An object
// that never does so keeps its slot for good. The queue keeps each object
// alive from Push until its routine has ended.
//
// Main thread only.
#include <list>
#include <memory>

#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

class IRunAsync {
public:
    virtual ~IRunAsync() = default;
    /// Called by a running object when its run has ended.
    virtual void OnRunAsync() = 0;
};

class IRunAsyncObject {
public:
    virtual ~IRunAsyncObject() = default;
    /// The routine that performs the load and then calls runner->OnRunAsync().
    virtual Host::Routine AsyncRun(IRunAsync* runner) = 0;
};

class RunAsync : public ComponentSingleton<RunAsync>, public IRunAsync {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/ResLoader/RunAsync"};
    /// Most runs at the same time.
    static constexpr int maxRunCount = 8;

    RunAsync();
    ~RunAsync() override;

    /// Appends the object to the waiting list, then TryRun. A null object is ignored.
    void Push(std::shared_ptr<IRunAsyncObject> runObject);
    /// When an object waits and fewer than maxRunCount run: takes the first
    /// waiting object, counts it and starts its AsyncRun(this) routine on this
    /// component. At most one object per call.
    void TryRun();
    /// A run has ended: one fewer running, then TryRun.
    void OnRunAsync() override;
    /// The same as OnRunAsync.
    void TryNextRun();

    /// Runs started and not yet reported ended.
    int runCount() const { return m_runCount; }
    /// Objects waiting to run.
    int waitingCount() const { return static_cast<int>(m_enumerators.size()); }

private:
    int m_runCount = 0;
    std::list<std::shared_ptr<IRunAsyncObject>> m_enumerators;
};

} // namespace VornEngine::Core
