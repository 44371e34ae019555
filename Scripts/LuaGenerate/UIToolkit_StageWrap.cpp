/*
 * Publishes Stage to scripts purely through static functions and read-only static properties; no
 * factory is registered.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_StageWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Stage>("Stage");
    c.Static("SetFocus", &Stage::SetFocus);
    c.Static("GetTouchPosition", &Stage::GetTouchPosition);
    // Scripts say IsTouchDown, but the call lands on touchScreen; search for both names when
    // changing it.
    c.Static("IsTouchDown", &Stage::touchScreen);
    c.ToString();
    c.StaticPropRO("stageWidth", &Stage::stageWidth);
    c.StaticPropRO("stageHeight", &Stage::stageHeight);
    c.StaticPropRO("touchTarget", &Stage::touchTarget);
    c.StaticPropRO("focus", &Stage::focus);
    c.StaticPropRO("cameraFarClipPlane", &Stage::cameraFarClipPlane);
    c.End();
}
