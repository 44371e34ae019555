/*
 * Binds the host list to Lua as List, covering virtual mode, item pooling and scrolling. The
 * itemRenderer and itemProvider callbacks are adapted in both directions between host functions
 * and script delegates, with null standing for "not set" on either side.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::Defaults;

void UIToolkit_ListWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIList;
    using Host::UIObject;
    auto c = L.BeginClass<UIList, Host::UIComponent>("List");
    c.Method("SetVirtual", &UIList::SetVirtual);
    c.Method("ChildIndexToItemIndex", &UIList::ChildIndexToItemIndex);
    c.Method("RefreshVirtualList", &UIList::RefreshVirtualList);
    c.Method("ScrollToView", &UIList::ScrollToView);
    c.Method("GetFromPool", &UIList::GetFromPool, Defaults(std::string()));
    c.Method("AddItemFromPool", &UIList::AddItemFromPool, Defaults(std::string()));
    c.Method("RemoveChildrenToPool", &UIList::RemoveChildrenToPool);
    c.Method("RemoveChildToPoolAt", &UIList::RemoveChildToPoolAt);
    c.Factories([] { return std::make_shared<UIList>(); });
    c.ToString();
    c.Var("defaultItem", &UIList::defaultItem);
    c.Var("lineGap", &UIList::lineGap);
    c.Prop("itemRenderer",
           [](UIList* l) {
               // An unset renderer reads as a null delegate; wrapping it anyway would give scripts
               // a callable around an empty function.
               if (!l->itemRenderer) return ListItemRenderer();
               // The host function is copied into the delegate, so assigning a new renderer later
               // does not change one already read.
               return ListItemRenderer([fn = l->itemRenderer](int i, UIObject* row) {
                   // Scripts pass a pointer but the host function takes a reference, so a null row
                   // is dropped.
                   if (row) fn(i, *row);
               });
           },
           [](UIList* l, const ListItemRenderer& r) {
               // Null must be tested before wrapping, since the lambda itself would make
               // itemRenderer look set.
               if (r.IsNull()) l->itemRenderer = nullptr;
               else l->itemRenderer = [r](int index, UIObject& row) { r(index, &row); };
           });
    c.Prop("itemProvider",
           [](UIList* l) {
               if (!l->itemProvider) return ListItemProvider();
               return ListItemProvider([fn = l->itemProvider](int i) { return fn(i); });
           },
           [](UIList* l, const ListItemProvider& p) {
               // Same rule as itemRenderer, except that the provider's result is passed back.
               if (p.IsNull()) l->itemProvider = nullptr;
               else l->itemProvider = [p](int index) { return p(index); };
           });
    c.PropRO("isVirtual", &UIList::isVirtual);
    c.Prop("numItems", &UIList::numItems, &UIList::setNumItems);
    c.PropRO("itemPool", [](UIList* l) { return PartOf(l, &l->itemPool()); });
    c.End();
}
