/*
 * Binds the host component to Lua as Component, the parent class for the toolkit's containers.
 * Lookups and removals go straight to the host, while both ways of adding a child first pass
 * through CheckChild, which throws on a child that would break the tree. Parts such as controllers
 * and the scroll pane are returned through PartOf together with their component.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;

namespace {
// A component refuses to take itself, one of its ancestors or a root as a
// child: the tree would become a cycle.
void CheckChild(const Host::UIComponent* parent, const Host::UIObject* child) {
    // Null has to be refused first, because the ancestor walk below would never match it and would
    // let it through.
    if (!child) throw std::invalid_argument("AddChild: an object expected, got nil");
    // A root is tested by type, since a root that is not an ancestor of parent would pass the
    // walk.
    if (dynamic_cast<const Host::UIRoot*>(child)) throw std::invalid_argument("AddChild: a root cannot be a child");
    // The walk starts at parent itself, so adding an object to itself fails on the first step. If
    // A holds B and B holds C, adding A to C visits C, B, A and throws.
    for (const Host::UIObject* p = parent; p; p = p->parent())
        if (p == child) throw std::invalid_argument("AddChild: an object cannot contain itself");
}
} // namespace

void UIToolkit_ComponentWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIComponent;
    using Host::UIObject;
    auto c = L.BeginClass<UIComponent, UIObject>("Component");
    c.Method("GetChild", AsMethod([](UIComponent* p, const std::string& name) { return p->GetChild(name); }));
    c.Method("GetChildAt", &UIComponent::GetChildAt);
    c.Method("GetChildByPath", &UIComponent::GetChildByPath);
    c.Method("GetChildIndex", &UIComponent::GetChildIndex);
    c.Method("AddChild", AsMethod([](UIComponent* p, const std::shared_ptr<UIObject>& child) {
                 // The check precedes the host call, so a refused child leaves the tree unchanged.
                 CheckChild(p, child.get());
                 p->AddChild(child);
             }));
    c.Method("AddChildAt", AsMethod([](UIComponent* p, const std::shared_ptr<UIObject>& child, int index) {
                 CheckChild(p, child.get());
                 p->AddChildAt(child, index);
             }));
    c.Method("RemoveChild", AsMethod([](UIComponent* p, UIObject* child) { return p->RemoveChild(child); }));
    c.Method("RemoveChildAt", &UIComponent::RemoveChildAt);
    c.Method("RemoveChildren", &UIComponent::RemoveChildren);
    c.Method("GetController",
             AsMethod([](UIComponent* p, const std::string& name) { return PartOf(p, p->GetController(name)); }));
    c.Method("GetTransition",
             AsMethod([](UIComponent* p, const std::string& name) { return PartOf(p, p->GetTransition(name)); }));
    c.Factories([] { return std::make_shared<UIComponent>(); });
    c.ToString();
    c.PropRO("numChildren", &UIComponent::numChildren);
    c.PropRO("scrollPane", [](UIComponent* p) { return PartOf(p, p->scrollPane()); });
    c.End();
}
