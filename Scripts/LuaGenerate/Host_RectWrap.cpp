#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/gui/GUI.h"

using Host::Lua::AsMethod;

void Host_RectWrap::Register(Host::Lua::LuaState& L) {
    using Host::Rect;
    auto c = L.BeginClass<Rect>("Rect");
    c.Method("Contains", AsMethod([](Rect* r, const glm::vec2& point) { return r->Contains(point); }));
    c.Factories([] { return std::make_shared<Rect>(); },
                [](float x, float y, float width, float height) { return std::make_shared<Rect>(Rect{x, y, width, height}); });
    c.ToString();
    c.Var("x", &Rect::x);
    c.Var("y", &Rect::y);
    c.Var("width", &Rect::width);
    c.Var("height", &Rect::height);
    c.PropRO("xMax", [](Rect* r) { return r->x + r->width; });
    c.PropRO("yMax", [](Rect* r) { return r->y + r->height; });
    c.PropRO("center", [](Rect* r) { return glm::vec2(r->x + r->width * 0.5f, r->y + r->height * 0.5f); });
    c.End();
}
