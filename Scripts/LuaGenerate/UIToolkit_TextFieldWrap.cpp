/*
 * Gives scripts the text field, with colour and format passed through conversion helpers and the
 * remaining members bound directly.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_TextFieldWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITextField;
    auto c = L.BeginClass<UITextField, Host::UIObject>("TextField");
    c.Factories([] { return std::make_shared<UITextField>(); });
    c.ToString();
    // The setter takes a Host::Lua::Color, so colour is converted in both directions.
    c.Prop("color", [](UITextField* t) { return ToColor(t->color); },
           [](UITextField* t, const Host::Lua::Color& v) { t->color = FromColor(v); });
    c.Var("fontSize", &UITextField::fontSize);
    c.Var("font", &UITextField::font);
    c.Var("autoSizeHeight", &UITextField::autoSizeHeight);
    c.PropRO("textHeight", &UITextField::textHeight);
    // Assigning goes through ApplyFormat on the live field; it is not a plain member store.
    c.Prop("textFormat", [](UITextField* t) { return ReadFormat(*t); },
           [](UITextField* t, const TextFormat& f) { ApplyFormat(*t, f); });
    c.End();
}
