/*
 * Exposes TextFormat as a script-creatable record of font, size and colour, the type that
 * TextField's textFormat setter takes.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_TextFormatWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<TextFormat>("TextFormat");
    c.Factories([] { return std::make_shared<TextFormat>(); });
    c.ToString();
    c.Var("font", &TextFormat::font);
    c.Var("size", &TextFormat::size);
    c.Var("color", &TextFormat::color);
    c.End();
}
