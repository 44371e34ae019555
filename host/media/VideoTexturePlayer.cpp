/*
 * Plays one clip on the VideoPlayer of the same scene object and turns that player's end and error
 * events into a single callback. Play stores the clip and callback, then finds or adds the player
 * and starts it; the handlers hooked up by EnsurePlayer lead to Finish. Once m_finished is set,
 * further events are ignored.
 */
#include "host/media/VideoTexturePlayer.h"

#include "host/Log.h"
#include "host/media/VideoPlayer.h"
#include "host/scene/GameObject.h"

namespace Host {

VideoPlayer* VideoTexturePlayer::player() const { return m_player.Get(); }

bool VideoTexturePlayer::isPlaying() const {
    VideoPlayer* p = m_player.Get();
    // A clip still loading counts as playing; a paused one does not.
    return p && !m_finished && !m_clip.empty() && (p->isPlaying() || !p->isPrepared());
}

VideoPlayer* VideoTexturePlayer::EnsurePlayer() {
    if (VideoPlayer* p = m_player.Get()) return p;
    GameObject* owner = gameObject();
    if (!Object::IsAlive(owner)) return nullptr;
    VideoPlayer* p = owner->GetComponent<VideoPlayer>();
    if (!p) p = owner->AddComponent<VideoPlayer>();
    if (!p) return nullptr;
    m_player = WeakRef<VideoPlayer>(p);
    // One pair of handlers for the life of this component; each checks that
    // the event belongs to the clip played last.
    p->loopPointReached.push_back([self = WeakRef<VideoTexturePlayer>(this)](VideoPlayer& vp) {
        VideoTexturePlayer* t = self.Get();
        if (!t || t->m_finished || vp.isLooping() || vp.clip() != t->m_clip) return;
        t->Finish({});
    });
    p->errorReceived.push_back([self = WeakRef<VideoTexturePlayer>(this)](VideoPlayer& vp, const std::string& message) {
        VideoTexturePlayer* t = self.Get();
        if (!t || t->m_finished || vp.clip() != t->m_clip) return;
        t->Finish(message);
    });
    return p;
}

void VideoTexturePlayer::Play(const std::string& clip, EndCallback onEnd) {
    m_clip = clip;
    m_error.clear();
    m_finished = false;
    m_onEnd = std::move(onEnd);
    VideoPlayer* p = EnsurePlayer();
    if (!p) {
        // In this case onEnd runs before Play returns.
        Finish("VideoTexturePlayer: no scene object to play '" + clip + "' on");
        return;
    }
    p->SetClip(clip);
    p->Play();
}

void VideoTexturePlayer::Stop() {
    m_onEnd = nullptr;
    m_finished = true;
    if (VideoPlayer* p = m_player.Get()) p->Stop();
}

void VideoTexturePlayer::Finish(const std::string& error) {
    m_finished = true;
    m_error = error;
    // The callback is taken out and the player stopped before the call, because the callback may
    // start a new Play, whose own callback and playback would otherwise be cleared here.
    EndCallback callback = std::move(m_onEnd);
    m_onEnd = nullptr;
    if (VideoPlayer* p = m_player.Get()) p->Stop();
    if (callback) callback(*this);
}

} // namespace Host
