/*
 * Loads UI packages from JSON descriptions and builds live object trees, textures and sounds from
 * their items. Each AddPackage overload fetches a description from its own source, parses it,
 * notes where it came from and hands it to Register, which keeps ids and names unique in one
 * process-wide list. Creating an object resolves a url to an item and runs UIBuilder::Build on the
 * stored description, which can call itself for items that refer to other items. Packages own
 * their items, so package and item pointers handed out here die with RemovePackage.
 */
#include "host/ui/UIPackage.h"

#include <algorithm>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/Resources.h"
#include "host/bundle/Asset.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/Assets.h"
#include "host/ui/UIComboBox.h"
#include "host/ui/UIMovieClip.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIPackageNode.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"
#include "host/JsonRead.h"

namespace Host {

namespace {

// Holding the packages by unique_ptr keeps UIPackage pointers, and each item's owner pointer,
// valid while the vector grows or shrinks around them.
std::vector<std::unique_ptr<UIPackage>>& Registry() {
    static std::vector<std::unique_ptr<UIPackage>> packages;
    return packages;
}

// The outermost object has depth 0, so depths 0 to 32 are built and 33 is refused. Without the
// limit a component whose src names itself would recurse until the stack ran out.
constexpr int MAX_DEPTH = 32;

// Colours are packed with red in the highest byte and alpha in the lowest. A text has 6 or 8 hex
// digits after '#': "#102030" is read as 0x102030, then shifted to 0x102030FF, fully opaque, while
// "#10203040" is taken as 0x10203040. An unsigned number is taken as already packed.
bool ParseColor(const nlohmann::json& v, std::uint32_t& out) {
    if (v.is_number_unsigned()) return JsonRead::ToInteger(v, out);
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    try {
        out = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    } catch (...) {
        return false;
    }
    if (s.size() == 7) out = (out << 8) | 0xFFu;
    return true;
}


} // namespace

// A missing colour is no error: out keeps the value the caller put there as its default.
bool UIPackageNode::ReadColor(const UIObject& obj, std::uint32_t& out) const {
    if (json.contains("color") && !ParseColor(json["color"], out)) return Fail("bad colour on '" + obj.name + "'");
    return true;
}

// Builds one object from its description. A node with src is an instance of a component item: the
// item's own description is built first, one level deeper, and then this node's properties are
// read over the result. A node without src is made by its type, "component" when none is given.
// Returns null with error set on bad input, but a value of the wrong JSON type may throw instead,
// which CreateObjectFromURL catches.
std::shared_ptr<UIObject> UIBuilder::Build(const nlohmann::json& node, UIPackage* pkg, std::string& error, int depth,
                                           const std::string& itemURL) {
    if (depth > MAX_DEPTH) {
        error = "components nested too deeply (a component that contains itself?)";
        return nullptr;
    }
    if (!node.is_object()) {
        error = "an object description must be a JSON object";
        return nullptr;
    }
    std::shared_ptr<UIObject> obj;
    std::string resourceURL;
    if (auto src = node.find("src"); src != node.end()) {
        if (!src->is_string()) {
            error = "src must be a text";
            return nullptr;
        }
        std::string url = src->get<std::string>();
        // A full url can reach any loaded package; a bare name is looked up only in the package
        // being built, so without a package it finds nothing.
        UIPackageItem* item = url.rfind(UIPackage::URL_PREFIX, 0) == 0 ? UIPackage::GetItemByURL(url)
                                                                       : (pkg ? pkg->GetItem(url) : nullptr);
        if (!item || item->type != UIPackageItem::Type::Component) {
            error = "no component '" + url + "'";
            return nullptr;
        }
        resourceURL = UIPackage::GetItemURL(item->owner->name(), item->name);
        obj = Build(item->description, item->owner, error, depth + 1, resourceURL);
        if (!obj) return nullptr;
    } else {
        std::string type = node.value("type", "component");
        // itemURL is set only for the root node of an item, so an item's creator replaces that
        // root and not the plain components inside it. An item whose root is another kind, such as
        // a button, does not ask for a creator.
        if (!itemURL.empty() && type == "component") obj = UIObjectFactory::NewComponentFor(itemURL);
        if (!obj) obj = UIObjectFactory::NewObject(type);
        if (!obj) {
            error = "unknown object type '" + type + "'";
            return nullptr;
        }
    }
    // For an instance this is the second pass: the recursive call has already read the item's own
    // properties, so this must come after it for the instance's values to win.
    if (!obj->ReadProperties(UIPackageNode{node, pkg, error, depth})) return nullptr;
    // Only an instance gets its url here; CreateObjectFromURL sets that of the outermost object.
    if (!resourceURL.empty()) obj->resourceURL = resourceURL;
    return obj;
}

// ParseChecked checks only part of the types itself. An "id" that is a number, for example, makes
// the JSON library throw, and that becomes an ordinary error text here.
std::unique_ptr<UIPackage> UIPackage::Parse(const nlohmann::json& d, std::string& error) {
    try {
        return ParseChecked(d, error);
    } catch (const std::exception& e) {  // a value of the wrong JSON type
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<UIPackage> UIPackage::ParseChecked(const nlohmann::json& d, std::string& error) {
    if (!d.is_object()) {
        error = "the description must be a JSON object";
        return nullptr;
    }
    auto text = [&](const char* key) { return d.contains(key) && d[key].is_string() ? d[key].get<std::string>() : std::string(); };
    auto pkg = std::make_unique<UIPackage>();
    pkg->m_id = text("id");
    pkg->m_name = text("name");
    if (pkg->m_id.empty() || pkg->m_name.empty()) {
        error = "the description needs a text \"id\" and \"name\"";
        return nullptr;
    }
    if (d.contains("dependencies")) {
        if (!d["dependencies"].is_array()) {
            error = "\"dependencies\" must be a list";
            return nullptr;
        }
        for (const auto& dep : d["dependencies"]) {
            std::map<std::string, std::string> rec;
            // Values that are not text are dropped, and an entry that is not an object still adds
            // an empty record, so the list keeps its length and order.
            if (dep.is_object())
                for (auto& [k, v] : dep.items())
                    if (v.is_string()) rec[k] = v.get<std::string>();
            pkg->m_dependencies.push_back(std::move(rec));
        }
    }
    auto addItems = [&](const char* key, UIPackageItem::Type type) -> bool {
        if (!d.contains(key)) return true;
        if (!d[key].is_array()) {
            error = std::string("\"") + key + "\" must be a list";
            return false;
        }
        for (const auto& i : d[key]) {
            if (!i.is_object() || !i.contains("name") || !i["name"].is_string()) {
                error = std::string("an entry of \"") + key + "\" has no name";
                return false;
            }
            auto item = std::make_unique<UIPackageItem>();
            item->type = type;
            item->name = i["name"].get<std::string>();
            // An item without an id answers to its name in id lookups too.
            item->id = i.value("id", item->name);
            item->owner = pkg.get();
            // Images and sounds keep just a file name, by default the item name, and load when
            // first asked for. A component keeps its whole entry, because each new object is built
            // from it again.
            if (type != UIPackageItem::Type::Component) item->file = i.value("file", item->name);
            else item->description = i;
            // Names are unique across all three lists, because GetItem does not look at the type:
            // an image and a component both named "icon" are refused.
            if (pkg->GetItem(item->name)) {
                error = "two items named '" + item->name + "'";
                return false;
            }
            pkg->m_items.push_back(std::move(item));
        }
        return true;
    };
    if (!addItems("images", UIPackageItem::Type::Image) || !addItems("sounds", UIPackageItem::Type::Sound) ||
        !addItems("components", UIPackageItem::Type::Component))
        return nullptr;
    return pkg;
}

// Takes ownership. When the id is already loaded, the new package is dropped and the loaded one
// returned, whatever its source. A different id under a loaded name is refused, since urls find
// packages by name and could then mean either one.
UIPackage* UIPackage::Register(std::unique_ptr<UIPackage> pkg) {
    if (auto* existing = GetById(pkg->m_id)) return existing;
    if (auto* same = GetByName(pkg->m_name)) {
        Debug::LogErrorFormat("UI package '{0}' from '{1}': a different package of that name is loaded (id {2})", pkg->m_name,
                              pkg->m_source, same->id());
        return nullptr;
    }
    Registry().push_back(std::move(pkg));
    return Registry().back().get();
}

UIPackage* UIPackage::AddPackage(const nlohmann::json& description, const std::string& source) {
    std::string error;
    auto pkg = Parse(description, error);
    if (!pkg) {
        Debug::LogErrorFormat("UI package '{0}': {1}", source, error);
        return nullptr;
    }
    pkg->m_source = source;
    return Register(std::move(pkg));
}

namespace {
std::optional<nlohmann::json> ParseText(const std::string& text, const std::string& source) {
    try {
        return Host::JsonRead::Parse(text);
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("UI package '{0}': the description is not valid JSON: {1}", source, e.what());
        return std::nullopt;
    }
}
} // namespace

UIPackage* UIPackage::AddPackage(const std::string& resourcePath) {
    // Adding the same path again returns the loaded package without reading or parsing the
    // resource a second time.
    for (const auto& p : Registry())
        if (!p->m_bundle && p->m_source == resourcePath) return p.get();
    auto asset = Resources::Load<TextAsset>(resourcePath);
    if (!asset) {
        Debug::LogErrorFormat("UI package '{0}': no description in the built-in resources", resourcePath);
        return nullptr;
    }
    auto json = ParseText(asset->text(), resourcePath);
    if (!json) return nullptr;
    std::string error;
    auto pkg = Parse(*json, error);
    if (!pkg) {
        Debug::LogErrorFormat("UI package '{0}': {1}", resourcePath, error);
        return nullptr;
    }
    pkg->m_source = resourcePath;
    auto slash = resourcePath.find_last_of('/');
    // Image and sound files are looked up beside the description: "ui/main/pack" gives "ui/main/",
    // and a path without a slash gives an empty folder.
    pkg->m_imageFolder = slash == std::string::npos ? std::string() : resourcePath.substr(0, slash + 1);
    return Register(std::move(pkg));
}

// The loader is called with a path and an extension and returns the content; an empty result means
// there is none. It is kept with the package, because GetTexture calls it again later, so whatever
// it captures must live as long as the package.
UIPackage* UIPackage::AddPackage(const std::string& assetPath, ResourceLoader loader) {
    if (!loader) {
        Debug::LogErrorFormat("UI package '{0}': no resource loader", assetPath);
        return nullptr;
    }
    for (const auto& p : Registry())
        if (p->m_loader && p->m_source == assetPath) return p.get();
    std::string text;
    try {
        text = loader(assetPath, ".json");
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("UI package '{0}': the resource loader failed: {1}", assetPath, e.what());
        return nullptr;
    }
    if (text.empty()) {
        Debug::LogErrorFormat("UI package '{0}': the resource loader gave no description", assetPath);
        return nullptr;
    }
    auto json = ParseText(text, assetPath);
    if (!json) return nullptr;
    std::string error;
    auto pkg = Parse(*json, error);
    if (!pkg) {
        Debug::LogErrorFormat("UI package '{0}': {1}", assetPath, error);
        return nullptr;
    }
    pkg->m_source = assetPath;
    pkg->m_loader = std::move(loader);
    return Register(std::move(pkg));
}

UIPackage* UIPackage::AddPackage(const std::shared_ptr<AssetBundle>& bundle) {
    if (!bundle || !bundle->isLoaded()) {
        Debug::LogError("UI package: the bundle is not loaded");
        return nullptr;
    }
    // This comes before the search of loaded packages, so with the setting off even a bundle that
    // was added earlier gives null.
    if (!UIToolkitSettings::bundlePackagesEnabled()) {
        Debug::LogWarningFormat("UI package: bundle '{0}' not added: packages from bundles are switched off", bundle->name());
        return nullptr;
    }
    for (const auto& p : Registry())
        if (p->m_bundle == bundle) return p.get();
    auto asset = bundle->LoadTextAsset("package");
    if (!asset) {
        Debug::LogErrorFormat("UI package: bundle '{0}' has no \"package\" description", bundle->name());
        return nullptr;
    }
    auto json = ParseText(asset->text(), bundle->name());
    if (!json) return nullptr;
    std::string error;
    auto pkg = Parse(*json, error);
    if (!pkg) {
        Debug::LogErrorFormat("UI package '{0}': {1}", bundle->name(), error);
        return nullptr;
    }
    pkg->m_source = bundle->name();
    pkg->m_bundle = bundle;
    return Register(std::move(pkg));
}

// The key is tried as an id over all packages, then as a name, then as a source. If it is the id
// of one package and the name of another, the first is removed. Pointers to the package and its
// items are invalid afterwards.
bool UIPackage::RemovePackage(const std::string& key) {
    auto& reg = Registry();
    auto it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_id == key; });
    if (it == reg.end()) it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_name == key; });
    if (it == reg.end()) it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_source == key; });
    if (it == reg.end()) {
        Debug::LogErrorFormat("UI package '{0}' is not loaded", key);
        return false;
    }
    // Taken out of the list before the bundle is unloaded, so lookups made during the unload no
    // longer find it; the package itself lives until the function returns.
    std::unique_ptr<UIPackage> pkg = std::move(*it);
    reg.erase(it);
    // With unloading switched off the bundle belongs to whoever loaded it (the
    // shell's package registry counts its users); the toolkit only lets go.
    if (pkg->m_bundle && UIToolkitSettings::autoUnloadPackageBundles()) pkg->m_bundle->Unload(true);
    return true;
}

// Goes from the newest to the oldest. Ids are unique, so each call removes exactly the last
// package and the loop ends.
void UIPackage::RemoveAllPackages() {
    while (!Registry().empty()) RemovePackage(Registry().back()->m_id);
}

UIPackage* UIPackage::GetById(const std::string& id) {
    for (const auto& p : Registry())
        if (p->m_id == id) return p.get();
    return nullptr;
}

UIPackage* UIPackage::GetByName(const std::string& name) {
    for (const auto& p : Registry())
        if (p->m_name == name) return p.get();
    return nullptr;
}

std::vector<UIPackage*> UIPackage::GetPackages() {
    std::vector<UIPackage*> out;
    for (const auto& p : Registry()) out.push_back(p.get());
    return out;
}

UIPackageItem* UIPackage::GetItem(const std::string& itemName) const {
    for (const auto& i : m_items)
        if (i->name == itemName) return i.get();
    return nullptr;
}

UIPackageItem* UIPackage::GetItemById(const std::string& itemId) const {
    for (const auto& i : m_items)
        if (i->id == itemId) return i.get();
    return nullptr;
}

std::string UIPackage::GetItemURL(const std::string& packageName, const std::string& itemName) {
    return std::string(URL_PREFIX) + packageName + "/" + itemName;
}

UIPackageItem* UIPackage::GetItemByURL(const std::string& url) {
    if (url.rfind(URL_PREFIX, 0) != 0) return nullptr;
    std::string rest = url.substr(std::char_traits<char>::length(URL_PREFIX));
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        auto* pkg = GetByName(rest.substr(0, slash));
        return pkg ? pkg->GetItem(rest.substr(slash + 1)) : nullptr;
    }
    for (const auto& p : Registry())
        if (rest.size() > p->m_id.size() && rest.compare(0, p->m_id.size(), p->m_id) == 0)
            if (auto* item = p->GetItemById(rest.substr(p->m_id.size()))) return item;
    return nullptr;
}

std::shared_ptr<UIObject> UIPackage::CreateObject(const std::string& packageName, const std::string& itemName) {
    auto* pkg = GetByName(packageName);
    if (!pkg) {
        Debug::LogErrorFormat("UI package '{0}' is not loaded (creating '{1}')", packageName, itemName);
        return nullptr;
    }
    return CreateObjectFromURL(GetItemURL(packageName, itemName));
}

// The object is built at once and the callback runs before this returns, with null when creation
// failed.
void UIPackage::CreateObjectAsync(const std::string& packageName, const std::string& itemName,
                                  const CreateObjectCallback& callback) {
    auto obj = CreateObject(packageName, itemName);
    if (callback) callback(obj);
}

// Every failure is logged here with its package and component and gives null, so callers need only
// test the result.
std::shared_ptr<UIObject> UIPackage::CreateObjectFromURL(const std::string& url) {
    auto* item = GetItemByURL(url);
    if (!item || item->type != UIPackageItem::Type::Component) {
        Debug::LogErrorFormat("UI: no component at '{0}'", url);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<UIObject> obj;
    try {
        obj = UIBuilder::Build(item->description, item->owner, error, 0, GetItemURL(item->owner->name(), item->name));
    } catch (const std::exception& e) {  // a value of the wrong JSON type
        obj.reset();
        error = e.what();
    }
    if (!obj) {
        Debug::LogErrorFormat("UI package '{0}', component '{1}': {2}", item->owner->name(), item->name, error);
        return nullptr;
    }
    // A name in the description wins; otherwise the object is called after its item.
    if (!item->description.contains("name")) obj->name = item->name;
    // Rebuilt from the item, not copied from url, so an object asked for by ids carries the same
    // url as one asked for by names.
    obj->resourceURL = GetItemURL(item->owner->name(), item->name);
    return obj;
}

namespace {
// An image through a package's resource loader: PNG bytes, decoded here.
std::shared_ptr<Texture2D> LoadTextureThrough(const UIPackage::ResourceLoader& loader, const std::string& file,
                                              const std::string& package) {
    std::string bytes;
    try {
        bytes = loader(file, ".png");
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("UI package '{0}': the resource loader failed on '{1}': {2}", package, file, e.what());
        return nullptr;
    }
    // Not logged here, because GetTexture reports each null it ends up with.
    if (bytes.empty()) return nullptr;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!BundleCodec::DecodePng(std::span<const std::uint8_t>(data, bytes.size()), width, height, rgba, error)) {
        Debug::LogErrorFormat("UI package '{0}': image '{1}' is not a readable PNG: {2}", package, file, error);
        return nullptr;
    }
    return std::make_shared<Texture2D>(file, width, height, std::move(rgba));
}
} // namespace

// The texture is kept in the item and reused while it is valid; one that is no longer valid is
// loaded again. The source is the bundle if the package has one, then the resource loader, then
// the built-in resources. A failure leaves null in the item, so the next call tries again and logs
// again.
std::shared_ptr<Texture2D> UIPackage::GetTexture(UIPackageItem& item) {
    if (item.type != UIPackageItem::Type::Image) return nullptr;
    if (item.texture && item.texture->isValid()) return item.texture;
    if (m_bundle) item.texture = m_bundle->isLoaded() ? m_bundle->LoadAsset<Texture2D>(item.file) : nullptr;
    else if (m_loader) item.texture = LoadTextureThrough(m_loader, item.file, m_name);
    else item.texture = Resources::Load<Texture2D>(m_imageFolder + item.file);
    if (!item.texture) Debug::LogErrorFormat("UI package '{0}': image '{1}' ('{2}') cannot be loaded", m_name, item.name, item.file);
    return item.texture;
}

// The clip is cached like a texture: reused while valid, and after a failure tried and logged
// again on the next call. An item of another type gives null without a message.
std::shared_ptr<AudioClip> UIPackage::GetSound(UIPackageItem& item) {
    if (item.type != UIPackageItem::Type::Sound) return nullptr;
    if (item.clip && item.clip->isValid()) return item.clip;
    if (m_bundle) item.clip = m_bundle->isLoaded() ? m_bundle->LoadAsset<AudioClip>(item.file) : nullptr;
    else item.clip = Resources::Load<AudioClip>(m_imageFolder + item.file);
    if (!item.clip) Debug::LogErrorFormat("UI package '{0}': sound '{1}' ('{2}') cannot be loaded", m_name, item.name, item.file);
    return item.clip;
}

} // namespace Host
