/*
 * Publishes the host's relation kinds to Lua as the enum RelationType, under the same names as the
 * host. Scripts should use these names rather than numbers, since the values come from the host
 * enumerators and follow them if they change. A kind without a line here has no name in scripts.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_RelationTypeWrap::Register(Host::Lua::LuaState& L) {
    using E = Host::UIRelationType;
    auto e = L.BeginEnum<E>("RelationType");
    e.Value("Left_Left", E::Left_Left);
    e.Value("Left_Center", E::Left_Center);
    e.Value("Left_Right", E::Left_Right);
    e.Value("Center_Center", E::Center_Center);
    e.Value("Right_Left", E::Right_Left);
    e.Value("Right_Center", E::Right_Center);
    e.Value("Right_Right", E::Right_Right);
    e.Value("Top_Top", E::Top_Top);
    e.Value("Top_Middle", E::Top_Middle);
    e.Value("Top_Bottom", E::Top_Bottom);
    e.Value("Middle_Middle", E::Middle_Middle);
    e.Value("Bottom_Top", E::Bottom_Top);
    e.Value("Bottom_Middle", E::Bottom_Middle);
    e.Value("Bottom_Bottom", E::Bottom_Bottom);
    e.Value("Width", E::Width);
    e.Value("Height", E::Height);
    e.Value("Size", E::Size);
    e.End();
}
