/*
 * Binds the host's relation set to Lua as Relations; it has no factory, and scripts reach an
 * object's set through Object.relations.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::Defaults;

void UIToolkit_RelationsWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIRelations;
    auto c = L.BeginClass<UIRelations>("Relations");
    // The last argument may be left out and is then false.
    c.Method("Add", &UIRelations::Add, Defaults(false));
    c.Method("Remove", &UIRelations::Remove);
    c.Method("Contains", &UIRelations::Contains);
    c.Method("ClearFor", &UIRelations::ClearFor);
    c.Method("ClearAll", &UIRelations::ClearAll);
    c.ToString();
    c.PropRO("isEmpty", &UIRelations::isEmpty);
    c.PropRO("count", &UIRelations::count);
    c.End();
}
