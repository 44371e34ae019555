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
// Every event is also written to journal() ("prepared:intro", "ended:intro", ...).
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "host/scene/Component.h"

namespace Host {

class VideoPlayer : public ScriptBehaviour {
    HOST_COMPONENT(VideoPlayer, "Host.VideoPlayer")
    using Handler = std::function<void(VideoPlayer&)>;
    using ErrorHandler = std::function<void(VideoPlayer&, const std::string& message)>;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other)
        : ScriptBehaviour(other), m_clip(other.m_clip), m_looping(other.m_looping) {}

    /// The catalogue of clips the stand-in can play (process-wide).
    static void RegisterClip(const std::string& name, double lengthSeconds);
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
    double length() const { return m_length; }

    std::vector<Handler> prepareCompleted;
    std::vector<Handler> started;
    std::vector<Handler> loopPointReached;  // the end event
    std::vector<ErrorHandler> errorReceived;

    const std::vector<std::string>& journal() const { return m_journal; }

protected:
    void Update() override;

private:
    enum class State { Idle, Preparing, Prepared, Playing, Paused, Failed };
    void Raise(std::vector<Handler>& event, const char* what);

    std::string m_clip;
    bool m_looping = false;
    State m_state = State::Idle;
    bool m_playWhenReady = false;
    double m_time = 0.0;
    double m_length = 0.0;
    std::vector<std::string> m_journal;
};

} // namespace Host
