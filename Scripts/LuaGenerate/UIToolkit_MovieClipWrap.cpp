/*
 * Binds the host movie clip to Lua as MovieClip, a scriptable Object with playback settings,
 * timing variables and a writable current frame.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"
#include "host/ui/UIMovieClip.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::Defaults;

void UIToolkit_MovieClipWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIMovieClip;
    auto c = L.BeginClass<UIMovieClip, Host::UIObject>("MovieClip");
    // The last four parameters default to 0, -1, 0, -1; leaving out just the last two passes 0 and
    // -1 for them.
    c.Method("SetPlaySettings", &UIMovieClip::SetPlaySettings, Defaults(0, -1, 0, -1));
    c.Method("Rewind", &UIMovieClip::Rewind);
    c.Factories([] { return std::make_shared<UIMovieClip>(); });
    c.ToString();
    // Scripts get the number of frames here, not the frames themselves.
    c.PropRO("frames", [](UIMovieClip* m) { return static_cast<int>(m->frames.size()); });
    c.Var("interval", &UIMovieClip::interval);
    c.Var("repeatDelay", &UIMovieClip::repeatDelay);
    c.Var("timeScale", &UIMovieClip::timeScale);
    c.Prop("playing", &UIMovieClip::playing, &UIMovieClip::setPlaying);
    c.Prop("frame", &UIMovieClip::frame, &UIMovieClip::setFrame);
    c.PropRO("texture", [](UIMovieClip* m) { return WrapTexture(m->texture()); });
    c.PropRO("looping", &UIMovieClip::looping);
    c.PropRO("roundsPlayed", &UIMovieClip::roundsPlayed);
    c.End();
}
