/*
 * Queues the map description's load as one worker task and publishes its completion through atomic
 * flags. The generation number ties a task to the state it was queued in.
 */
#include "Scripts/Map/MapDescription.h"

#include <memory>

#include "Core/Routine/ThreadTaskService.h"
#include "Core/Routine/ThreadTasks.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::MapDescription, "TavikGame.MapDescription");

namespace TavikGame {

namespace {
std::function<void()>& MapDescriptionLoadStep() {
    static std::function<void()> step;
    return step;
}
} // namespace

void MapDescription::SetLoadStep(std::function<void()> step) { MapDescriptionLoadStep() = std::move(step); }

void MapDescription::ResetForTests() {
    s_generation.fetch_add(1, std::memory_order_acq_rel);
    s_initialized.store(false, std::memory_order_release);
    s_queued.store(false, std::memory_order_release);
}

void MapDescription::ThreadInitialize() {
    // The exchange tests and sets in one step, so of two simultaneous callers only one queues a
    // task.
    if (s_queued.exchange(true, std::memory_order_acq_rel)) return;
    // The step is copied here, so the worker never reads the static function, and a later
    // SetLoadStep doesn't change a queued task.
    std::function<void()> step = MapDescriptionLoadStep();
    const int generation = s_generation.load(std::memory_order_acquire);
    VornEngine::Core::ThreadTaskService::AddTask(std::make_shared<VornEngine::Core::SimpleTreadTask>([step, generation] {
        if (generation != s_generation.load(std::memory_order_acquire)) return;
        if (step) step();
        // Stored last with release order, so a reader that sees true also sees everything the step
        // wrote.
        s_initialized.store(true, std::memory_order_release);
    }));
}

} // namespace TavikGame
