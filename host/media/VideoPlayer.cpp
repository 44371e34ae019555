#include "host/media/VideoPlayer.h"

#include <map>

#include "host/Log.h"
#include "host/Time.h"

namespace Host {

namespace {
std::map<std::string, double>& Catalogue() {
    static std::map<std::string, double> c;
    return c;
}
} // namespace

void VideoPlayer::RegisterClip(const std::string& name, double lengthSeconds) {
    Catalogue()[name] = lengthSeconds > 0.0 ? lengthSeconds : 0.0;
}
void VideoPlayer::UnregisterClip(const std::string& name) { Catalogue().erase(name); }
void VideoPlayer::ClearClips() { Catalogue().clear(); }

void VideoPlayer::SetClip(std::string name) {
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
}

void VideoPlayer::Raise(std::vector<Handler>& event, const char* what) {
    m_journal.push_back(std::string(what) + ":" + m_clip);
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
        m_length = it->second;
        m_state = State::Prepared;
        Raise(prepareCompleted, "prepared");
        if (m_state == State::Prepared && m_playWhenReady) {
            m_playWhenReady = false;
            Play();
        }
        return;  // playback starts with the next frame's time
    }
    if (m_state != State::Playing) return;
    m_time += Time::unscaledDeltaTime();
    if (m_time + 1e-9 < m_length) return;
    if (m_looping && m_length > 0.0) {
        while (m_time >= m_length) m_time -= m_length;
        Raise(loopPointReached, "ended");
        return;
    }
    m_time = m_length;
    m_state = State::Prepared;
    Raise(loopPointReached, "ended");
}

} // namespace Host
