#pragma once
// A full-screen video player stand-in. There is no decoder: clips are known
// by name from a catalogue with their length, and "playing" advances the
// clip's time with the frame's unscaled delta time.
//
//   SetClip(name); Prepare()        loads: the ready event next frame, or the
//                                   error event when the catalogue has no such clip
//   Play()                          plays (prepares first when needed)
//   end event                       when the time reaches the length; with
//                                   looping the clip starts over and plays on
//   Stop()                          stops and unloads (time 0, not prepared)
//   SetTime(t)                      seeks a prepared clip: the time event
//                                   clockResyncOccurred(player, seconds) with the
//                                   new time (clamped to 0..length)
//   frame-ready event               with sendFrameReadyEvents on, once per frame
//                                   whose playback shows a new video frame:
//                                   frameReady(player, frameIndex), the index of
//                                   the frame now shown (floor(time * frameRate));
//                                   frames skipped by a long step are not raised
// Handlers are callbacks with identity, so a handler added twice runs twice
// and Remove takes out the last one equal to it.
// Every event is also written to journal() ("prepared:intro", "ended:intro", ...).
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/CallbackChain.h"
#include "host/scene/Component.h"

namespace Host {

class VideoPlayer : public ScriptBehaviour {
    HOST_COMPONENT(VideoPlayer, "Host.VideoPlayer")
    /// Ready, started and end events: (player).
    using Handler = Host::Callback<void(VideoPlayer&)>;
    /// Error event: (player, message).
    using ErrorHandler = Host::Callback<void(VideoPlayer&, const std::string& message)>;
    /// Time event: (player, seconds), the playback time the clock was set to.
    using TimeHandler = Host::Callback<void(VideoPlayer&, double seconds)>;
    /// Frame-ready event: (player, frame index).
    using FrameReadyHandler = Host::Callback<void(VideoPlayer&, std::int64_t frame)>;

    /// Frame rate of a clip registered without one.
    static constexpr double DEFAULT_FRAME_RATE = 30.0;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other)
        : ScriptBehaviour(other), m_clip(other.m_clip), m_looping(other.m_looping),
          m_sendFrameReady(other.m_sendFrameReady) {}

    /// The catalogue of clips the stand-in can play (process-wide).
    static void RegisterClip(const std::string& name, double lengthSeconds, double frameRate = DEFAULT_FRAME_RATE);
    /// True when the catalogue has the clip.
    static bool HasClip(const std::string& name);
    static void UnregisterClip(const std::string& name);
    static void ClearClips();

    const std::string& clip() const { return m_clip; }
    /// Names the clip (a url or a name); unloads what was loaded.
    void SetClip(std::string name);
    bool isLooping() const { return m_looping; }
    void SetLooping(bool looping) { m_looping = looping; }

    void Prepare();
    void Play();
    void Pause();
    void Stop();

    bool isPrepared() const { return m_state == State::Prepared || m_state == State::Playing || m_state == State::Paused; }
    bool isPlaying() const { return m_state == State::Playing; }
    double time() const { return m_time; }
    /// Seeks a prepared clip (clamped to 0..length) and raises the time event;
    /// refused (logged, nothing raised) before the clip is prepared.
    void SetTime(double seconds);
    double length() const { return m_length; }
    /// Frames per second of the loaded clip (0 before it is prepared).
    double frameRate() const { return m_frameRate; }
    /// Index of the frame now shown, and the clip's number of frames.
    std::int64_t frame() const;
    std::int64_t frameCount() const;
    /// Whether the frame-ready event is raised (off by default).
    bool sendFrameReadyEvents() const { return m_sendFrameReady; }
    void SetSendFrameReadyEvents(bool on) { m_sendFrameReady = on; }

    std::vector<Handler> prepareCompleted;
    std::vector<Handler> started;
    std::vector<Handler> loopPointReached;  // the end event
    std::vector<ErrorHandler> errorReceived;
    std::vector<TimeHandler> clockResyncOccurred;  // the time event
    std::vector<FrameReadyHandler> frameReady;

    /// Removes the last handler equal to `handler` from an event; false when none.
    template <class H>
    static bool RemoveHandler(std::vector<H>& event, const H& handler) {
        for (std::size_t i = event.size(); i-- > 0;)
            if (event[i] == handler) {
                event.erase(event.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }

    const std::vector<std::string>& journal() const { return m_journal; }

protected:
    void Update() override;

private:
    enum class State { Idle, Preparing, Prepared, Playing, Paused, Failed };
    void Raise(std::vector<Handler>& event, const char* what);
    void RaiseFrameReady();

    std::string m_clip;
    bool m_looping = false;
    State m_state = State::Idle;
    bool m_playWhenReady = false;
    double m_time = 0.0;
    double m_length = 0.0;
    double m_frameRate = 0.0;
    bool m_sendFrameReady = false;
    std::int64_t m_lastFrameRaised = -1;
    std::vector<std::string> m_journal;
};

} // namespace Host
