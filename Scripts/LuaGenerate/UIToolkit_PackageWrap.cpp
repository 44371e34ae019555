#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_PackageWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIPackage;
    auto c = L.BeginClass<Package>("Package");
    c.Static("AddPackage", [](const std::string& path) {
        return Package::Wrap(UIPackage::AddPackage(path));
    });
    c.Static("RemovePackage", &UIPackage::RemovePackage);
    c.Static("RemoveAllPackages", &UIPackage::RemoveAllPackages);
    c.Static("GetById", [](const std::string& id) { return Package::Wrap(UIPackage::GetById(id)); });
    c.Static("GetByName", [](const std::string& name) { return Package::Wrap(UIPackage::GetByName(name)); });
    c.Static("CreateObject", &UIPackage::CreateObject);
    c.Static("CreateObjectFromURL", &UIPackage::CreateObjectFromURL);
    c.Static("GetItemURL", &UIPackage::GetItemURL);
    c.ToString();
    c.PropRO("id", [](Package* p) { return p->id(); });
    c.PropRO("name", &Package::name);
    c.PropRO("dependencies", &Package::dependencies);
    c.End();
}
