/*
 * Binds the host graph to Lua as Graph, a scriptable Object that draws regular polygons. Colors
 * and points are converted between script and host types on the way.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;

void UIToolkit_GraphWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIGraph;
    auto c = L.BeginClass<UIGraph, Host::UIObject>("Graph");
    // The defaults fill the last two parameters, so a script that stops after fillColor gets
    // rotation 0 and an empty distances list.
    c.Method("DrawRegularPolygon",
             AsMethod([](UIGraph* g, int sides, float lineSize, const Host::Lua::Color& centerColor,
                         const Host::Lua::Color& lineColor, const Host::Lua::Color& fillColor, float rotation,
                         const std::vector<float>& distances) {
                 g->DrawRegularPolygon(sides, lineSize, ToUIColor(centerColor), ToUIColor(lineColor),
                                       ToUIColor(fillColor), rotation, distances);
             }),
             Defaults(0.0f, std::vector<float>()));
    c.Method("Clear", &UIGraph::Clear);
    // This is a method, so scripts must call it. The points are copied one by one into a new vec2
    // list, and changing that list leaves the graph as it was.
    c.Method("polygonPoints", AsMethod([](UIGraph* g) {
                 std::vector<glm::vec2> out;
                 for (const auto& p : g->polygonPoints()) out.emplace_back(p.x, p.y);
                 return out;
             }));
    c.Factories([] { return std::make_shared<UIGraph>(); });
    c.ToString();
    c.Var("polygonSides", &UIGraph::polygonSides);
    c.Var("polygonDistances", &UIGraph::polygonDistances);
    c.End();
}
