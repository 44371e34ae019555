/*
 * Keeps the counts in atomics that can be read without the lock, while the mutex and condition
 * variable order a pause against Remove and Stop. Add raises the counts, Remove lowers them and
 * ends a pause, and WaitForRoom sleeps in between. Restart has to come before a connection's first
 * Add, since the limits start at zero and Full is true against them.
 */
#include "Core/Net/ReceiveBacklog.h"

namespace VornEngine::Core {

namespace {
void RaisePeak(std::atomic<std::size_t>& peak, std::size_t value) {
    // Only the receive thread raises peaks.
    if (value > peak.load(std::memory_order_relaxed)) peak.store(value, std::memory_order_release);
}
} // namespace

void ReceiveBacklog::Restart(Limits limits) {
    std::lock_guard lock(m_mutex);
    m_limitPacks.store(limits.packs, std::memory_order_release);
    m_limitBytes.store(limits.bytes, std::memory_order_release);
    m_stopped = false;
    m_packs.store(0, std::memory_order_release);
    m_bytes.store(0, std::memory_order_release);
    m_peakPacks.store(0, std::memory_order_release);
    m_peakBytes.store(0, std::memory_order_release);
    m_paused.store(false, std::memory_order_release);
    m_pauses.store(0, std::memory_order_release);
}

// Takes no lock: the thread that adds is the one that waits, so no Add can fall into a wait.
void ReceiveBacklog::Add(std::size_t packs, std::size_t bytes) {
    RaisePeak(m_peakPacks, m_packs.fetch_add(packs, std::memory_order_acq_rel) + packs);
    RaisePeak(m_peakBytes, m_bytes.fetch_add(bytes, std::memory_order_acq_rel) + bytes);
}

void ReceiveBacklog::Remove(std::size_t packs, std::size_t bytes) {
    if (packs == 0 && bytes == 0) return;
    // Under the lock, so a receive thread that is about to wait either sees
    // the new counts or is woken.
    std::lock_guard lock(m_mutex);
    // Both amounts must have been added before: the counts are unsigned, and taking off more would
    // wrap them to huge values.
    m_packs.fetch_sub(packs, std::memory_order_acq_rel);
    m_bytes.fetch_sub(bytes, std::memory_order_acq_rel);
    if (m_paused.load(std::memory_order_relaxed) && BelowLowMarks()) {
        m_paused.store(false, std::memory_order_release);
        m_cv.notify_all();
    }
}

bool ReceiveBacklog::Full(std::size_t morePacks) const {
    return packs() + morePacks >= m_limitPacks.load(std::memory_order_acquire) ||
           bytes() >= m_limitBytes.load(std::memory_order_acquire);
}

bool ReceiveBacklog::BelowLowMarks() const {
    // Strictly below half, rounded down: with a limit of 100 packs, 49 let reading resume and 50
    // do not.
    return packs() < m_limitPacks.load(std::memory_order_acquire) / 2 &&
           bytes() < m_limitBytes.load(std::memory_order_acquire) / 2;
}

bool ReceiveBacklog::WaitForRoom() {
    std::unique_lock lock(m_mutex);
    if (m_stopped) return false;
    if (BelowLowMarks()) return true;
    m_paused.store(true, std::memory_order_release);
    m_pauses.fetch_add(1, std::memory_order_acq_rel);
    // Tests the flag that Remove clears, so a spurious wake-up goes back to waiting.
    m_cv.wait(lock, [&] { return m_stopped || !m_paused.load(std::memory_order_relaxed); });
    m_paused.store(false, std::memory_order_release);
    return !m_stopped;
}

void ReceiveBacklog::Stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_paused.store(false, std::memory_order_release);
    m_cv.notify_all();
}

void ReceiveBacklog::Drop() {
    std::lock_guard lock(m_mutex);
    m_packs.store(0, std::memory_order_release);
    m_bytes.store(0, std::memory_order_release);
}

ReceiveBacklog::Limits ReceiveBacklog::limits() const {
    return {m_limitPacks.load(std::memory_order_acquire), m_limitBytes.load(std::memory_order_acquire)};
}

} // namespace VornEngine::Core
