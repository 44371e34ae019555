#pragma once
// Plays a clip of the video stand-in onto a texture of the scene (a video
// texture): Play(clip, onEnd) names the clip, prepares and plays it on the
// VideoPlayer of the same scene object (added when missing), and calls onEnd
// exactly once: when the clip has played to its end, or when it cannot be
// found (error() then holds the reason). A looping clip ends only by Stop.
// Stop() ends playback early without calling onEnd; a new Play replaces the
// clip and the callback of the one before, whose callback is not called.
// Main thread only.
#include <string>

#include "host/CallbackChain.h"
#include "host/scene/Component.h"

namespace Host {

class VideoPlayer;

class VideoTexturePlayer : public ScriptBehaviour {
    HOST_COMPONENT(VideoTexturePlayer, "Host.VideoTexturePlayer")
    /// The end-of-video callback: (player).
    using EndCallback = Host::Callback<void(VideoTexturePlayer&)>;

    VideoTexturePlayer() = default;
    VideoTexturePlayer(const VideoTexturePlayer& other) : ScriptBehaviour(other), texture(other.texture) {}

    /// Name of the texture the frames are drawn to (the stand-in draws nothing).
    std::string texture;

    /// Plays `clip`; onEnd runs once when it ends or cannot be found.
    void Play(const std::string& clip, EndCallback onEnd);
    /// Stops without calling the end callback.
    void Stop();

    const std::string& clip() const { return m_clip; }
    bool isPlaying() const;
    /// True once the last clip has ended or failed (its callback ran).
    bool finished() const { return m_finished; }
    /// Why the last clip could not be played; empty when it played to its end.
    const std::string& error() const { return m_error; }
    /// The player the clip runs on (null before the first Play).
    VideoPlayer* player() const;

private:
    void Finish(const std::string& error);
    VideoPlayer* EnsurePlayer();

    std::string m_clip;
    std::string m_error;
    EndCallback m_onEnd;
    bool m_finished = false;
    WeakRef<VideoPlayer> m_player;
};

} // namespace Host
