/*
 * Turns a kind name into a UI object and lets the client put its own makers ahead of the built-in
 * ones. UIBuilder asks NewComponentFor first when it builds the root of a package item, then falls
 * back to NewObject. NewObject passes the loader kind to NewLoader, which tries the loader
 * creator, the registered loader type and the plain loader in that order. The makers sit in
 * process-wide tables without locks, and a running creator is marked so that it does not re-enter
 * itself.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIObjectFactory.h"

#include <map>
#include <set>

#include "host/ui/UIComboBox.h"
#include "host/ui/UIMovieClip.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"

namespace Host {

namespace {
// A function-local static is built on first use, so a registration made while other statics are
// being initialised finds the map ready.
std::map<std::type_index, UIObjectFactory::LoaderCreator>& LoaderTypes() {
    static std::map<std::type_index, UIObjectFactory::LoaderCreator> types;
    return types;
}
std::map<std::string, UIObjectFactory::ComponentCreator>& ItemExtensions() {
    static std::map<std::string, UIObjectFactory::ComponentCreator> creators;
    return creators;
}
UIObjectFactory::LoaderCreator& LoaderExtension() {
    static UIObjectFactory::LoaderCreator creator;
    return creator;
}
} // namespace

void UIObjectFactory::SetPackageItemExtension(const std::string& url, ComponentCreator creator) {
    if (creator) ItemExtensions()[url] = std::move(creator);
    else ItemExtensions().erase(url);
}

namespace {
// The items whose creator runs now and whether the loader creator does: a
// creator that makes its own kind again gets the plain one, not itself.
std::set<std::string>& CreatingItems() {
    static std::set<std::string> urls;
    return urls;
}
bool g_creatingLoader = false;
} // namespace

// Null tells the caller to make the plain component. The guard works per url: while the creator of
// one item runs, a nested call for the same url gets null, but the creators of other items still
// run.
std::shared_ptr<UIComponent> UIObjectFactory::NewComponentFor(const std::string& url) {
    auto it = ItemExtensions().find(url);
    if (it == ItemExtensions().end() || CreatingItems().count(url)) return nullptr;
    ComponentCreator creator = it->second;  // the creator may replace itself
    CreatingItems().insert(url);
    // Clears the mark on every way out, an exception from the creator included; otherwise this url
    // would get the plain component from then on.
    struct Done {
        const std::string& url;
        ~Done() { CreatingItems().erase(url); }
    } done{url};
    if (auto obj = creator()) return obj;
    Debug::LogErrorFormat("UI: the component creator of '{0}' made nothing; using the plain component", url);
    return nullptr;
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { LoaderExtension() = std::move(creator); }

// Makers added with RegisterLoaderType stay registered.
void UIObjectFactory::ClearExtensions() {
    ItemExtensions().clear();
    LoaderExtension() = nullptr;
}

void UIObjectFactory::RegisterLoaderType(std::type_index type, LoaderCreator creator) { LoaderTypes()[type] = std::move(creator); }

std::shared_ptr<UILoader> UIObjectFactory::NewLoader() {
    if (LoaderExtension() && !g_creatingLoader) {
        LoaderCreator creator = LoaderExtension();
        // While this is set, a creator that calls NewLoader itself skips this block and gets the
        // registered type or the plain loader, which prevents endless recursion.
        g_creatingLoader = true;
        struct Done {
            ~Done() { g_creatingLoader = false; }
        } done;
        if (auto loader = creator()) return loader;
        Debug::LogError("UI: the loader creator made nothing; using the loader type");
    }
    if (auto ext = UIToolkitSettings::loaderExtension()) {
        auto it = LoaderTypes().find(*ext);
        if (it != LoaderTypes().end() && it->second) {
            if (auto loader = it->second()) return loader;
        }
        // Said once per type: every loader of every package would repeat it.
        static std::set<std::type_index> told;
        if (told.insert(*ext).second)
            Debug::LogErrorFormat("UI loader type '{0}' is set but has no registered maker; using the plain loader",
                                  UIToolkitSettings::loaderExtensionName());
    }
    return std::make_shared<UILoader>();
}

// Names must match exactly, case included. UIBuilder turns the null for an unknown name into a
// build error.
std::shared_ptr<UIObject> UIObjectFactory::NewObject(const std::string& kind) {
    if (kind == "object") return std::make_shared<UIObject>();
    if (kind == "component") return std::make_shared<UIComponent>();
    if (kind == "button") return std::make_shared<UIButton>();
    if (kind == "text") return std::make_shared<UITextField>();
    if (kind == "richtext") return std::make_shared<UIRichTextField>();
    if (kind == "input") return std::make_shared<UITextInput>();
    if (kind == "image") return std::make_shared<UIImage>();
    if (kind == "loader") return NewLoader();
    if (kind == "progress") return std::make_shared<UIProgressBar>();
    if (kind == "list") return std::make_shared<UIList>();
    if (kind == "graph") return std::make_shared<UIGraph>();
    if (kind == "movieclip") return std::make_shared<UIMovieClip>();
    if (kind == "combobox") return std::make_shared<UIComboBox>();
    return nullptr;
}

} // namespace Host
