/*
 * Publishes the tween property names as a script enum, taking each value from the C++ enumerator
 * so the two cannot drift apart. None doubles as the default property argument in the Tweener and
 * Tweens registrations.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_TweenPropTypeWrap::Register(Host::Lua::LuaState& L) {
    using E = Host::UITweenPropType;
    auto e = L.BeginEnum<E>("TweenPropType");
    e.Value("None", E::None);
    e.Value("X", E::X);
    e.Value("Y", E::Y);
    e.Value("Position", E::Position);
    e.Value("Width", E::Width);
    e.Value("Height", E::Height);
    e.Value("Size", E::Size);
    e.Value("ScaleX", E::ScaleX);
    e.Value("ScaleY", E::ScaleY);
    e.Value("Scale", E::Scale);
    e.Value("Rotation", E::Rotation);
    e.Value("Alpha", E::Alpha);
    e.Value("Progress", E::Progress);
    e.End();
}
