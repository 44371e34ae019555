#pragma once
// Helpers of the transport tests: a recorder for socket events, frame
// stepping with a bound, and hex text.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/SocketClient.h"
#include "Core/Net/SocketEventArgs.h"
#include "host/Log.h"
#include "host/scene/Engine.h"

namespace NetTest {

/// Puts the client's global log switch and the host logger's own switch
/// (which the former sets) back as they were when the scope began (tests
/// here switch them on; tests elsewhere expect them as they found them).
class LogSwitchScope {
public:
    LogSwitchScope() : m_was(VornEngine::Core::Logger::logEnabled()), m_hostWas(Host::Debug::IsLoggerEnabled()) {}
    ~LogSwitchScope() {
        if (VornEngine::Core::Logger::logEnabled() != m_was) VornEngine::Core::Logger::Initialize(m_was);
        Host::Debug::SetLoggerEnabled(m_hostWas);
    }
    LogSwitchScope(const LogSwitchScope&) = delete;
    LogSwitchScope& operator=(const LogSwitchScope&) = delete;

private:
    bool m_was;
    bool m_hostWas;
};

/// Bounds of the socket client for the scope of a test (connections started
/// in it); the defaults come back afterwards.
class BacklogLimitsScope {
public:
    explicit BacklogLimitsScope(const VornEngine::Core::SocketClient::BacklogLimits& limits)
        : m_was(VornEngine::Core::SocketClient::GetBacklogLimits()) {
        VornEngine::Core::SocketClient::SetBacklogLimits(limits);
    }
    ~BacklogLimitsScope() { VornEngine::Core::SocketClient::SetBacklogLimits(m_was); }
    BacklogLimitsScope(const BacklogLimitsScope&) = delete;
    BacklogLimitsScope& operator=(const BacklogLimitsScope&) = delete;

private:
    VornEngine::Core::SocketClient::BacklogLimits m_was;
};

/// Waits, in real time up to `limit`, until done() holds.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

using VornEngine::Core::SocketEventArgs;
using VornEngine::Core::SocketException;
using VornEngine::Core::SocketState;

/// Collects socket events from any thread.
class EventRecorder {
public:
    VornEngine::Core::SocketEventCallback Sink() {
        return VornEngine::Core::SocketEventCallback::Bind(this, &EventRecorder::OnEvent);
    }
    void OnEvent(const SocketEventArgs& args) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(args);
    }
    std::vector<SocketEventArgs> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<SocketState> states() const {
        std::lock_guard lock(m_mutex);
        std::vector<SocketState> out;
        for (const auto& e : m_events) out.push_back(e.socketState);
        return out;
    }
    std::size_t Count(SocketState state) const {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const auto& e : m_events) n += e.socketState == state ? 1 : 0;
        return n;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SocketEventArgs> m_events;
};

/// Steps frames of dt until done() holds; for outcomes that come from other
/// threads, each frame that did not reach it waits a millisecond of real
/// time. Bounded by a real-time limit. Returns whether done() held.
inline bool StepUntil(Host::Engine& engine, const std::function<bool()>& done, float dt = 0.02f,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine.Step(dt);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

} // namespace NetTest
