#pragma once
// What the socket client holds of a connection's received packs that its
// owner has not taken yet: packs and the bytes they keep alive (their
// batches' footprints), counted from the moment the receive thread closes a
// batch until the main thread has handed its packs over.
//
// It is also how the receive thread is held back: when the backlog reaches
// either limit, the receive thread stops reading (WaitForRoom), so TCP pushes
// back on the server, until the main thread has taken the backlog below both
// low marks (half the limits). While it waits, the backlog counts as paused.
//
// Threads: Add, Full and WaitForRoom on the receive thread; Remove, Stop and
// the readers on any thread (the main thread); Restart and Drop while no
// receive thread runs.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace VornEngine::Core {

class ReceiveBacklog {
public:
    struct Limits {
        std::size_t packs;
        std::size_t bytes;
    };

    /// For a new connection: empty, not stopped, the peaks forgotten, these
    /// limits.
    void Restart(Limits limits);
    /// Counts a batch of `packs` packs keeping `bytes` bytes alive.
    void Add(std::size_t packs, std::size_t bytes);
    /// Uncounts packs that were handed over; wakes the receive thread when
    /// the backlog fell below the low marks.
    void Remove(std::size_t packs, std::size_t bytes);
    /// At or above a limit, counting `morePacks` packs not added yet.
    bool Full(std::size_t morePacks = 0) const;
    /// Waits, paused, until the backlog is below both low marks; false when
    /// Stop ended the wait (or came before it).
    bool WaitForRoom();
    /// Ends every wait, now and later, until Restart.
    void Stop();
    /// Forgets what is counted (the packs were dropped); keeps the peaks.
    void Drop();

    std::size_t packs() const { return m_packs.load(std::memory_order_acquire); }
    std::size_t bytes() const { return m_bytes.load(std::memory_order_acquire); }
    /// The highest counts since Restart.
    std::size_t peakPacks() const { return m_peakPacks.load(std::memory_order_acquire); }
    std::size_t peakBytes() const { return m_peakBytes.load(std::memory_order_acquire); }
    /// Whether the receive thread waits for room now, and how many times it
    /// began to since Restart.
    bool paused() const { return m_paused.load(std::memory_order_acquire); }
    std::size_t pauses() const { return m_pauses.load(std::memory_order_acquire); }
    Limits limits() const;

private:
    bool BelowLowMarks() const;

    std::mutex m_mutex;  // the pause and Remove
    std::condition_variable m_cv;
    bool m_stopped = false;
    std::atomic<std::size_t> m_limitPacks{0};
    std::atomic<std::size_t> m_limitBytes{0};
    std::atomic<std::size_t> m_packs{0};
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<std::size_t> m_peakPacks{0};
    std::atomic<std::size_t> m_peakBytes{0};
    std::atomic<bool> m_paused{false};
    std::atomic<std::size_t> m_pauses{0};
};

} // namespace VornEngine::Core
