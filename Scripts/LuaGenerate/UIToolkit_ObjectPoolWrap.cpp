/*
 * Binds the host object pool to Lua as ObjectPool, which hands out and takes back objects. Scripts
 * can create their own pool or reach a list's through List.itemPool.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;

void UIToolkit_ObjectPoolWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIObjectPool;
    auto c = L.BeginClass<UIObjectPool>("ObjectPool");
    c.Method("GetObject", &UIObjectPool::GetObject);
    c.Method("ReturnObject", AsMethod([](UIObjectPool* p, const std::shared_ptr<Host::UIObject>& obj) {
                 // Nil raises an error before the pool is touched.
                 if (!obj) throw std::invalid_argument("ReturnObject: an object expected, got nil");
                 p->ReturnObject(obj);
             }));
    c.Method("Clear", &UIObjectPool::Clear);
    c.Factories([] { return std::make_shared<UIObjectPool>(); });
    c.ToString();
    c.PropRO("count", &UIObjectPool::count);
    c.Prop("initCallback",
           [](UIObjectPool* p) {
               // An unset callback reads as a null delegate; otherwise the delegate holds its own
               // copy of the host function.
               if (!p->initCallback) return ObjectCallback();
               return ObjectCallback([fn = p->initCallback](Host::UIObject* obj) {
                   if (obj) fn(*obj);
               });
           },
           [](UIObjectPool* p, const ObjectCallback& cb) {
               // Assigning null clears the callback; the host's reference becomes a pointer for
               // the script.
               if (cb.IsNull()) p->initCallback = nullptr;
               else p->initCallback = [cb](Host::UIObject& obj) { cb(&obj); };
           });
    c.End();
}
