/*
 * Publishes the host's easing values to Lua as the enum EaseType, each under its host spelling.
 * The values come from the enumerators themselves, so renumbering the host enum needs no change
 * here, but a new enumerator needs its own line.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_EaseTypeWrap::Register(Host::Lua::LuaState& L) {
    using E = Host::UIEaseType;
    auto e = L.BeginEnum<E>("EaseType");
    e.Value("Linear", E::Linear);
    e.Value("SineIn", E::SineIn);
    e.Value("SineOut", E::SineOut);
    e.Value("SineInOut", E::SineInOut);
    e.Value("QuadIn", E::QuadIn);
    e.Value("QuadOut", E::QuadOut);
    e.Value("QuadInOut", E::QuadInOut);
    e.Value("CubicIn", E::CubicIn);
    e.Value("CubicOut", E::CubicOut);
    e.Value("CubicInOut", E::CubicInOut);
    e.Value("BackIn", E::BackIn);
    e.Value("BackOut", E::BackOut);
    e.Value("BackInOut", E::BackInOut);
    e.End();
}
