/*
 * Simulates video playback as a small state machine. On an unloaded clip, Play and Prepare just
 * mark it as loading; the next Update looks it up in the process-wide catalogue, copies its length
 * and rate, and raises the ready or the error event. Later updates add frame time to m_time, from
 * which the frame index and the end of the clip follow. Handlers run inside these calls and may
 * change the state.
 */
#include "host/media/VideoPlayer.h"

#include <cmath>
#include <map>

#include "host/Log.h"
#include "host/Time.h"

namespace Host {

namespace {
struct ClipFacts {
    double length = 0.0;
    double frameRate = VideoPlayer::DEFAULT_FRAME_RATE;
};
std::map<std::string, ClipFacts>& Catalogue() {
    static std::map<std::string, ClipFacts> c;
    return c;
}
} // namespace

// A length or rate that is NaN, infinite or not positive becomes 0 or the default 30. Registering
// a name again replaces its facts, but a clip already loaded keeps those it copied.
void VideoPlayer::RegisterClip(const std::string& name, double lengthSeconds, double frameRate) {
    ClipFacts facts;
    facts.length = std::isfinite(lengthSeconds) && lengthSeconds > 0.0 ? lengthSeconds : 0.0;
    facts.frameRate = std::isfinite(frameRate) && frameRate > 0.0 ? frameRate : DEFAULT_FRAME_RATE;
    Catalogue()[name] = facts;
}
bool VideoPlayer::HasClip(const std::string& name) { return Catalogue().count(name) != 0; }
void VideoPlayer::UnregisterClip(const std::string& name) { Catalogue().erase(name); }
void VideoPlayer::ClearClips() { Catalogue().clear(); }

void VideoPlayer::SetClip(std::string name) {
    // Stopping comes before the name changes, so that the journal's stop entry names the old clip.
    if (m_state != State::Idle) Stop();
    m_clip = std::move(name);
}

void VideoPlayer::Prepare() {
    if (m_state != State::Idle && m_state != State::Failed) return;
    m_state = State::Preparing;
    m_time = 0.0;
    m_journal.push_back("prepare:" + m_clip);
}

void VideoPlayer::Play() {
    if (m_state == State::Prepared || m_state == State::Paused) {
        m_state = State::Playing;
        Raise(started, "started");
        if (m_state == State::Playing) RaiseFrameReady();
        return;
    }
    if (m_state == State::Playing) return;
    m_playWhenReady = true;
    Prepare();
}

void VideoPlayer::Pause() {
    if (m_state == State::Playing) m_state = State::Paused;
}

void VideoPlayer::Stop() {
    if (m_state != State::Idle) m_journal.push_back("stop:" + m_clip);
    m_state = State::Idle;
    m_playWhenReady = false;
    m_time = 0.0;
    m_length = 0.0;
    m_frameRate = 0.0;
    m_lastFrameRaised = -1;
}

void VideoPlayer::SetTime(double seconds) {
    if (!isPrepared()) {
        Debug::LogWarning("VideoPlayer: cannot set the time of '" + m_clip + "': the clip is not prepared");
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    if (seconds > m_length) seconds = m_length;
    m_time = seconds;
    // Forgets the last index, so the next frame event is raised even when the seek lands on the
    // same frame.
    m_lastFrameRaised = -1;
    m_journal.push_back("time:" + m_clip);
    auto copy = clockResyncOccurred;
    for (auto& h : copy)
        if (h) h(*this, m_time);
}

std::int64_t VideoPlayer::frame() const {
    if (m_frameRate <= 0.0) return 0;
    // The small addend absorbs rounding: 0.29 s at 100 frames per second multiplies to
    // 28.999999999999996 but gives frame 29. At the very end, 2 s at 30 gives 60, which is held at
    // the last index, 59.
    auto n = static_cast<std::int64_t>(std::floor(m_time * m_frameRate + 1e-9));
    std::int64_t count = frameCount();
    return count > 0 && n >= count ? count - 1 : n;
}

std::int64_t VideoPlayer::frameCount() const {
    if (m_frameRate <= 0.0) return 0;
    return static_cast<std::int64_t>(std::ceil(m_length * m_frameRate - 1e-9));
}

void VideoPlayer::RaiseFrameReady() {
    if (!m_sendFrameReady) return;
    std::int64_t shown = frame();
    if (shown == m_lastFrameRaised) return;
    // Recorded before the handlers run, so that the reset made by a SetTime inside one is not
    // overwritten.
    m_lastFrameRaised = shown;
    auto copy = frameReady;
    for (auto& h : copy)
        if (h) h(*this, shown);
}

void VideoPlayer::Raise(std::vector<Handler>& event, const char* what) {
    m_journal.push_back(std::string(what) + ":" + m_clip);
    // Iterating over a copy lets a handler add or remove handlers; the change counts from the next
    // raise.
    auto copy = event;
    for (auto& h : copy)
        if (h) h(*this);
}

void VideoPlayer::Update() {
    if (m_state == State::Preparing) {
        auto it = Catalogue().find(m_clip);
        if (it == Catalogue().end()) {
            m_state = State::Failed;
            m_playWhenReady = false;
            std::string message = "VideoPlayer: cannot load the clip '" + m_clip + "'";
            Debug::LogError(message);
            m_journal.push_back("error:" + m_clip);
            auto copy = errorReceived;
            for (auto& h : copy)
                if (h) h(*this, message);
            return;
        }
        m_length = it->second.length;
        m_frameRate = it->second.frameRate;
        m_lastFrameRaised = -1;
        m_state = State::Prepared;
        Raise(prepareCompleted, "prepared");
        // A handler may have stopped the player or started playback itself, so the state is tested
        // again.
        if (m_state == State::Prepared && m_playWhenReady) {
            m_playWhenReady = false;
            Play();
        }
        return;  // playback starts with the next frame's time
    }
    if (m_state != State::Playing) return;
    m_time += Time::unscaledDeltaTime();
    if (m_time + 1e-9 < m_length) {
        RaiseFrameReady();
        return;
    }
    // The remainder carries over: with length 2, time 2.25 goes on at 0.25. A zero length must not
    // enter the loop, which would never finish.
    if (m_looping && m_length > 0.0) {
        while (m_time >= m_length) m_time -= m_length;
        RaiseFrameReady();
        Raise(loopPointReached, "ended");
        return;
    }
    m_time = m_length;
    RaiseFrameReady();
    // Set before the end event, so that a Stop or Play made by a handler is not undone.
    m_state = State::Prepared;
    Raise(loopPointReached, "ended");
}

} // namespace Host
