/*
 * Owns and steps the coroutine frame behind a Routine, handing each yielded instruction to whoever
 * drives it.
 */
#include "host/scene/Routine.h"

#include <utility>

#include "host/scene/detail/World.h"

namespace Host {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

bool Routine::MoveNext() {
    if (!m_handle || m_handle.done()) return false;
    m_handle.resume();
    // Clearing the stored error makes it surface once; the coroutine is then at its final suspend,
    // so later calls return false.
    if (auto error = std::exchange(m_handle.promise().error, nullptr)) std::rethrow_exception(error);
    return !m_handle.done();
}

YieldInstruction Routine::TakeCurrent() {
    if (!m_handle) return {};
    return std::move(m_handle.promise().current);
}

bool Coroutine::IsRunning() const { return m_state && !m_state->finished && !m_state->stopped; }

} // namespace Host
