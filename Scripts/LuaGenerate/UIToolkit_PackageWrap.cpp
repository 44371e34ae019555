/*
 * Binds Package to Lua, mostly as static functions that load, find and remove packages and create
 * objects from them. Host packages reach scripts through Package::Wrap, and a package instance
 * exposes only read-only details.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_PackageWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIPackage;
    auto c = L.BeginClass<Package>("Package");
    c.StaticOverloads(
        "AddPackage", [](const std::string& path) { return Package::Wrap(UIPackage::AddPackage(path)); },
        [](const std::string& path, const ResourceLoader& loader) {
            // A null loader behaves like the overload that takes a path alone.
            if (loader.IsNull()) return Package::Wrap(UIPackage::AddPackage(path));
            return Package::Wrap(UIPackage::AddPackage(
                path, [loader](const std::string& name, const std::string& ext) { return loader(name, ext); }));
        });
    c.Static("RemovePackage", &UIPackage::RemovePackage);
    c.Static("RemoveAllPackages", &UIPackage::RemoveAllPackages);
    c.Static("GetById", [](const std::string& id) { return Package::Wrap(UIPackage::GetById(id)); });
    c.Static("GetByName", [](const std::string& name) { return Package::Wrap(UIPackage::GetByName(name)); });
    c.Static("CreateObject", &UIPackage::CreateObject);
    c.Static("CreateObjectFromURL", &UIPackage::CreateObjectFromURL);
    c.Static("CreateObjectAsync", [](const std::string& pkg, const std::string& item, const ObjectCallback& cb) {
        // The callback is captured by copy because the host may run this after CreateObjectAsync
        // has returned.
        UIPackage::CreateObjectAsync(pkg, item, [cb](const std::shared_ptr<Host::UIObject>& obj) {
            // With a null callback the request is still made and its result ignored. The script
            // receives a raw pointer, which is null when obj is empty.
            if (!cb.IsNull()) cb(obj.get());
        });
    });
    c.Static("GetItemURL", &UIPackage::GetItemURL);
    c.ToString();
    c.PropRO("id", [](Package* p) { return p->id(); });
    c.PropRO("name", &Package::name);
    c.PropRO("dependencies", &Package::dependencies);
    c.End();
}
