/*
 * Binds the host rich text field to Lua as RichTextField, a TextField that scripts can create,
 * adding no members.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_RichTextFieldWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIRichTextField;
    auto c = L.BeginClass<UIRichTextField, Host::UITextField>("RichTextField");
    c.Factories([] { return std::make_shared<UIRichTextField>(); });
    c.ToString();
    c.End();
}
