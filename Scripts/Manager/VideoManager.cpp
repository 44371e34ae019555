/*
 * Turns the player's events into flags and acts on them in the frame update. _PlayVideo shows the
 * video and mask objects and starts preparing the clip, the handlers bound in Initialize set
 * m_isReady or m_isEnd, and OnUpdate then starts playback, times the mask or closes the video.
 * Initialize has to run first, since it fetches the scene objects and the player from the game
 * root.
 */
#include "Scripts/Manager/VideoManager.h"

#include "Scripts/MainGame.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/media/VideoPlayer.h"
#include "host/scene/GameObject.h"

HOST_TYPE_NAME(TavikGame::VideoManager, "TavikGame.VideoManager");

namespace TavikGame {

void VideoManager::PlayVideo(const std::string& videoName, VideoEndCallback endCallback) {
    if (VideoManager* manager = MainGame::VideoManager()) manager->_PlayVideo(videoName, std::move(endCallback));
}

void VideoManager::Initialize() {
    if (MainGame* game = MainGame::Instance()) {
        m_videoSceneObject = game->video;
        m_videoMaskSceneObject = game->videoMask;
        m_videoMedia = game->videoMedia;
    }
    if (m_videoMedia) {
        m_videoMedia->SetLooping(false);
        m_subscribed = std::make_shared<bool>(true);
        // The handlers capture this but reach it only through the flag, which the manager alone
        // owns. Once the manager is gone the lock fails, and after Release the flag reads false,
        // so a late event touches nothing.
        std::weak_ptr<bool> alive = m_subscribed;
        m_videoMedia->prepareCompleted.push_back([this, alive](Host::VideoPlayer&) {
            if (auto on = alive.lock(); on && *on) m_isReady = true;
        });
        m_videoMedia->loopPointReached.push_back([this, alive](Host::VideoPlayer&) {
            if (auto on = alive.lock(); on && *on) m_isEnd = true;
        });
        m_videoMedia->errorReceived.push_back([this, alive](Host::VideoPlayer&, const std::string&) {
            if (auto on = alive.lock(); on && *on) m_isEnd = true;
        });
    }
    if (m_videoSceneObject) m_videoSceneObject->SetActive(false);
    if (m_videoMaskSceneObject) m_videoMaskSceneObject->SetActive(false);
}

void VideoManager::_PlayVideo(const std::string& videoName, VideoEndCallback endCallback) {
    // A flag left by the previous video would otherwise start or end this one on the next update.
    m_isReady = false;
    m_isEnd = false;
    m_isMask = false;
    m_endCallback = std::move(endCallback);
    m_videoName = videoName;
    if (m_videoSceneObject) m_videoSceneObject->SetActive(true);
    if (m_videoMaskSceneObject) m_videoMaskSceneObject->SetActive(true);
    if (m_videoMedia) {
        m_videoMedia->SetClip(videoName);
        m_videoMedia->Prepare();
    }
}

void VideoManager::OnUpdate() {
    // Ready is tested first, so if both flags are set the video starts in this frame and ends in
    // the next.
    if (m_isReady) {
        m_isReady = false;
        if (m_videoMedia) m_videoMedia->Play();
        m_isMask = true;
        m_maskTimeout = MASK_TIME;
    } else if (m_isEnd) {
        if (m_videoSceneObject) m_videoSceneObject->SetActive(false);
        if (m_videoMaskSceneObject) m_videoMaskSceneObject->SetActive(false);
        if (m_videoMedia) m_videoMedia->Stop();
        // The callback is moved out and the state cleared before the call, because the callback
        // may itself call PlayVideo. Clearing afterwards would wipe the new video's callback and
        // flags.
        VideoEndCallback callback = std::move(m_endCallback);
        m_endCallback = nullptr;
        m_isEnd = false;
        m_isMask = false;
        if (callback) callback();
        return;
    } else if (!m_isMask) {
        return;
    }
    // With frames of 0.2 s, the 0.3 s left drops to 0.1 in the frame that starts playback, and the
    // mask hides in the next one.
    m_maskTimeout -= Host::Time::deltaTime();
    if (m_maskTimeout <= 0.0f) {
        m_isMask = false;
        if (m_videoMaskSceneObject) m_videoMaskSceneObject->SetActive(false);
    }
}

void VideoManager::Release() {
    if (m_videoMedia && m_subscribed) *m_subscribed = false;
}

} // namespace TavikGame
