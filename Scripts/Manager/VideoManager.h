#pragma once
// Plays a full-screen video over the game, with a mask over its surface
// from the call until 0.3 s of frame time after playback starts (the frame
// that sees the ready event counts), hiding the player's first frames.
//
// Frame update:
//   ready  -> clear it, play, mask on with 0.3 s left, then the mask step
//   end    -> hide video and mask, unload, call the end callback (if any,
//             once), clear it; stop
//   else   -> the mask step when the mask is on
//   mask step: time left -= the frame's delta; at 0 or less the mask hides.
// An error ends the video like its end. A second PlayVideo before the end
// replaces name and callback and reloads; only the new callback is called.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "Scripts/Manager/ManagerBase.h"
#include "host/CallbackChain.h"

namespace Host {
class GameObject;
class VideoPlayer;
}

namespace TavikGame {

/// The end notification of a video (no arguments).
using VideoEndCallback = Host::Callback<void()>;

class VideoManager : public ManagerBase {
public:
    static constexpr float MASK_TIME = 0.3f;

    /// Forwards to the game root's VideoManager.
    static void PlayVideo(const std::string& videoName, VideoEndCallback endCallback);
    void _PlayVideo(const std::string& videoName, VideoEndCallback endCallback);

    void Initialize() override;
    void OnUpdate() override;
    void Release() override;

    Host::GameObject* m_videoSceneObject = nullptr;
    Host::GameObject* m_videoMaskSceneObject = nullptr;
    Host::VideoPlayer* m_videoMedia = nullptr;
    VideoEndCallback m_endCallback;
    std::string m_videoName;
    bool m_isReady = false;
    bool m_isEnd = false;
    bool m_isMask = false;
    float m_maskTimeout = 0.0f;

private:
    // The player's handlers stay in its lists; Release makes them inert.
    std::shared_ptr<bool> m_subscribed;
};

} // namespace TavikGame
