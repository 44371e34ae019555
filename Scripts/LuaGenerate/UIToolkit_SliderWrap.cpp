/*
 * Registers Slider for scripts on top of UIProgressBar; its factory hands out shared Slider
 * objects.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_SliderWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Slider, Host::UIProgressBar>("Slider");
    c.Factories([] { return std::make_shared<Slider>(); });
    c.ToString();
    c.End();
}
