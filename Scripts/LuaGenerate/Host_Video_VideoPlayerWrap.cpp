#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/media/VideoPlayer.h"
#include "host/media/VideoTexturePlayer.h"

using Host::Lua::AsMethod;

namespace {
using Host::VideoPlayer;

// Add<Event>(handler) / Remove<Event>(handler) of one event of the player.
template <class H>
void EventPair(Host::Lua::ClassBuilder<VideoPlayer>& c, const std::string& name, std::vector<H> VideoPlayer::*event) {
    c.Method("Add" + name, AsMethod([event, name](VideoPlayer* p, const H& handler) {
                 if (!handler) throw Host::Lua::ScriptError("Host.Video.VideoPlayer.Add" + name + ": the handler is nil");
                 (p->*event).push_back(handler);
             }));
    c.Method("Remove" + name, AsMethod([event](VideoPlayer* p, const H& handler) {
                 return VideoPlayer::RemoveHandler(p->*event, handler);
             }));
}
} // namespace

void Host_Video_VideoPlayerWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<VideoPlayer, Host::ScriptBehaviour>("VideoPlayer");
    c.Method("Prepare", &VideoPlayer::Prepare);
    c.Method("Play", &VideoPlayer::Play);
    c.Method("Pause", &VideoPlayer::Pause);
    c.Method("Stop", &VideoPlayer::Stop);
    EventPair(c, "PrepareCompleted", &VideoPlayer::prepareCompleted);
    EventPair(c, "Started", &VideoPlayer::started);
    EventPair(c, "LoopPointReached", &VideoPlayer::loopPointReached);
    EventPair(c, "ErrorReceived", &VideoPlayer::errorReceived);
    EventPair(c, "ClockResyncOccurred", &VideoPlayer::clockResyncOccurred);
    EventPair(c, "FrameReady", &VideoPlayer::frameReady);
    c.Eq();
    c.ToString();
    c.Prop("clip", [](VideoPlayer* p) { return p->clip(); }, [](VideoPlayer* p, const std::string& clip) { p->SetClip(clip); });
    c.Prop("isLooping", &VideoPlayer::isLooping, &VideoPlayer::SetLooping);
    c.Prop("time", &VideoPlayer::time, &VideoPlayer::SetTime);
    c.Prop("sendFrameReadyEvents", &VideoPlayer::sendFrameReadyEvents, &VideoPlayer::SetSendFrameReadyEvents);
    c.PropRO("isPrepared", &VideoPlayer::isPrepared);
    c.PropRO("isPlaying", &VideoPlayer::isPlaying);
    c.PropRO("length", &VideoPlayer::length);
    c.PropRO("frameRate", &VideoPlayer::frameRate);
    c.PropRO("frame", &VideoPlayer::frame);
    c.PropRO("frameCount", &VideoPlayer::frameCount);
    c.End();
}

namespace TavikGame::LuaGenerate::EngineDelegateCtors {

namespace {
template <class CB>
struct SignatureOf;
template <class Sig>
struct SignatureOf<Host::Callback<Sig>> {
    using Type = Sig;
};
template <class CB>
using SigOf = typename SignatureOf<CB>::Type;
} // namespace

void EventHandler(Host::Lua::LuaState& L) { L.RegisterDelegate<SigOf<VideoPlayer::Handler>>("EventHandler"); }
void ErrorEventHandler(Host::Lua::LuaState& L) {
    L.RegisterDelegate<SigOf<VideoPlayer::ErrorHandler>>("ErrorEventHandler");
}
void TimeEventHandler(Host::Lua::LuaState& L) { L.RegisterDelegate<SigOf<VideoPlayer::TimeHandler>>("TimeEventHandler"); }
void FrameReadyEventHandler(Host::Lua::LuaState& L) {
    L.RegisterDelegate<SigOf<VideoPlayer::FrameReadyHandler>>("FrameReadyEventHandler");
}
void VideoEnd(Host::Lua::LuaState& L) {
    L.RegisterDelegate<SigOf<Host::VideoTexturePlayer::EndCallback>>("VideoEnd");
}

} // namespace TavikGame::LuaGenerate::EngineDelegateCtors
