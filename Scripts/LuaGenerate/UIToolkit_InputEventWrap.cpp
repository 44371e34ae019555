/*
 * Binds InputEvent to Lua with a factory but read-only fields, so scripts can create one but not
 * fill it in.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_InputEventWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<InputEvent>("InputEvent");
    c.Factories([] { return std::make_shared<InputEvent>(); });
    c.ToString();
    c.VarRO("touchId", &InputEvent::touchId);
    c.VarRO("position", &InputEvent::position);
    c.VarRO("keyCode", &InputEvent::keyCode);
    c.End();
}
