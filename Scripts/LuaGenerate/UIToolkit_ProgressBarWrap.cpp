/*
 * Binds the host progress bar to Lua as ProgressBar, a scriptable Component whose three numbers
 * are plain members, so no setter runs on assignment.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ProgressBarWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIProgressBar;
    auto c = L.BeginClass<UIProgressBar, Host::UIComponent>("ProgressBar");
    c.Factories([] { return std::make_shared<UIProgressBar>(); });
    c.ToString();
    c.Var("min", &UIProgressBar::min);
    c.Var("max", &UIProgressBar::max);
    c.Var("value", &UIProgressBar::value);
    c.End();
}
