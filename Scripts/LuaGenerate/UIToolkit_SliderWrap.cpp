#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;
using Host::Lua::Fn;


void UIToolkit_SliderWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Slider, Host::UIProgressBar>("Slider");
    c.Factories([] { return std::make_shared<Slider>(); });
    c.ToString();
    c.End();
}
