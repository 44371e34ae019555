/*
 * Makes text inputs creatable from scripts; deriving from UITextField supplies the text members,
 * so just promptText is added here.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_TextInputWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITextInput;
    auto c = L.BeginClass<UITextInput, Host::UITextField>("TextInput");
    c.Factories([] { return std::make_shared<UITextInput>(); });
    c.ToString();
    c.Var("promptText", &UITextInput::promptText);
    c.End();
}
