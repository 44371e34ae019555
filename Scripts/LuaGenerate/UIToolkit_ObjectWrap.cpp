/*
 * Binds the host's base UI object to Lua as Object, the class that Component, Image, List and
 * other bindings build on. It covers geometry, tweens, focus, user data and state. Simple members
 * are bound directly, while lambdas convert between glm vectors and host points, or wrap results
 * for scripts. Event methods come from the EventDispatcher base.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;

void UIToolkit_ObjectWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIObject;
    // This base must be the same type that EventDispatcher registers, or objects lose their event
    // methods in scripts.
    auto c = L.BeginClass<UIObject, std::enable_shared_from_this<UIObject>>("Object");
    c.Method("SetXY", &UIObject::SetXY);
    c.Method("SetSize", &UIObject::SetSize);
    c.Method("SetScale", &UIObject::SetScale);
    c.Method("SetPivot", &UIObject::SetPivot, Defaults(false));
    // Host points are not glm vectors, so x and y are copied across in both directions.
    c.Method("LocalToGlobal", AsMethod([](UIObject* o, glm::vec2 p) {
                 Host::UIPoint g = o->LocalToGlobal({p.x, p.y});
                 return glm::vec2(g.x, g.y);
             }));
    c.Method("GlobalToLocal", AsMethod([](UIObject* o, glm::vec2 p) {
                 Host::UIPoint l = o->GlobalToLocal({p.x, p.y});
                 return glm::vec2(l.x, l.y);
             }));
    // The tween the host returns is passed on to the script, as it is for the other tween methods.
    c.Method("TweenMove", AsMethod([](UIObject* o, glm::vec2 end, float t) { return o->TweenMove({end.x, end.y}, t); }));
    c.Method("TweenMoveX", &UIObject::TweenMoveX);
    c.Method("TweenMoveY", &UIObject::TweenMoveY);
    c.Method("TweenScale", AsMethod([](UIObject* o, glm::vec2 end, float t) { return o->TweenScale({end.x, end.y}, t); }));
    c.Method("TweenResize",
             AsMethod([](UIObject* o, glm::vec2 end, float t) { return o->TweenResize({end.x, end.y}, t); }));
    c.Method("TweenFade", &UIObject::TweenFade);
    c.Method("TweenRotate", &UIObject::TweenRotate);
    c.Method("RequestFocus", &UIObject::RequestFocus);
    c.Method("Dispose", &UIObject::Dispose);
    c.Factories([] { return std::make_shared<UIObject>(); });
    c.ToString();
    c.Var("name", &UIObject::name);
    // Data is converted with ReadData on the way out and WriteData on the way in.
    c.Prop("data", [](UIObject* o) { return ReadData(o->data); },
           [](UIObject* o, const Host::Lua::LuaValue& v) { o->data = WriteData(v); });
    c.Prop("x", &UIObject::x, &UIObject::setX);
    c.Prop("y", &UIObject::y, &UIObject::setY);
    // The host sets both dimensions together, so the other one is read back first: width = 60 on a
    // 100 by 40 object calls SetSize(60, 40).
    c.Prop("width", &UIObject::width, [](UIObject* o, float w) { o->SetSize(w, o->height()); });
    c.Prop("height", &UIObject::height, [](UIObject* o, float h) { o->SetSize(o->width(), h); });
    // Scale has no setter here; scripts change it through SetScale.
    c.PropRO("scaleX", &UIObject::scaleX);
    c.PropRO("scaleY", &UIObject::scaleY);
    c.Prop("rotation", &UIObject::rotation, &UIObject::setRotation);
    c.Prop("visible", &UIObject::visible, &UIObject::setVisible);
    c.Var("touchable", &UIObject::touchable);
    c.Var("draggable", &UIObject::draggable);
    c.Prop("sortingOrder", &UIObject::sortingOrder, &UIObject::setSortingOrder);
    c.Var("alpha", &UIObject::alpha);
    c.Prop("text", &UIObject::text, [](UIObject* o, const std::string& t) { o->setText(t); });
    c.PropRO("parent", [](UIObject* o) { return o->parent(); });
    c.PropRO("onStage", &UIObject::onStage);
    c.PropRO("focused", &UIObject::focused);
    c.PropRO("isDisposed", &UIObject::isDisposed);
    c.VarRO("resourceURL", &UIObject::resourceURL);
    c.PropRO("relations", [](UIObject* o) { return PartOf(o, &o->relations()); });
    c.PropRO("displayObject", [](UIObject* o) {
        // Components get a Container, which adds numChildren. The explicit shared_ptr type is
        // needed because both returns must deduce the same type.
        if (dynamic_cast<Host::UIComponent*>(o)) return std::shared_ptr<DisplayObject>(std::make_shared<Container>(o));
        return std::make_shared<DisplayObject>(o);
    });
    c.End();
}
