#include "host/ui/UIPackage.h"

#include <algorithm>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/Resources.h"
#include "host/bundle/Asset.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/Assets.h"
#include "host/ui/UIComboBox.h"
#include "host/ui/UIMovieClip.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"

namespace Host {

namespace {

std::vector<std::unique_ptr<UIPackage>>& Registry() {
    static std::vector<std::unique_ptr<UIPackage>> packages;
    return packages;
}

constexpr int MAX_DEPTH = 32;

bool ParseColor(const nlohmann::json& v, std::uint32_t& out) {
    if (v.is_number_unsigned()) {
        out = v.get<std::uint32_t>();
        return true;
    }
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

bool ParseController(const nlohmann::json& c, UIComponent& comp, std::string& error) {
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
        error = "controller without a name";
        return false;
    }
    std::vector<std::string> pages;
    const auto& p = c.value("pages", nlohmann::json(2));
    if (p.is_number_integer()) {
        int n = p.get<int>();
        if (n < 1 || n > 1000) {
            error = "controller '" + c["name"].get<std::string>() + "': bad page count";
            return false;
        }
        for (int i = 0; i < n; ++i) pages.push_back(std::to_string(i));
    } else if (p.is_array() && !p.empty()) {
        for (const auto& n : p) pages.push_back(n.is_string() ? n.get<std::string>() : n.dump());
    } else {
        error = "controller '" + c["name"].get<std::string>() + "': pages must be a count or a list of names";
        return false;
    }
    auto* ctrl = comp.AddController(c["name"].get<std::string>(), std::move(pages));
    if (auto t = c.find("transitions"); t != c.end() && t->is_object())
        for (auto& [page, trans] : t->items())
            if (trans.is_string()) ctrl->BindPageTransition(std::atoi(page.c_str()), trans.get<std::string>());
    return true;
}

bool ParseTransition(const nlohmann::json& t, UIComponent& comp, std::string& error) {
    if (!t.is_object() || !t.contains("name") || !t["name"].is_string()) {
        error = "transition without a name";
        return false;
    }
    std::vector<UITransition::Item> items;
    for (const auto& i : t.value("items", nlohmann::json::array())) {
        if (!i.is_object()) {
            error = "transition item must be an object";
            return false;
        }
        UITransition::Item item;
        item.target = i.value("target", "");
        item.property = i.value("property", "");
        item.time = i.value("time", 0.0f);
        item.duration = i.value("duration", 0.0f);
        item.from = i.value("from", 0.0f);
        item.to = i.value("to", 0.0f);
        if (item.property.empty() || item.duration < 0 || item.time < 0) {
            error = "transition '" + t["name"].get<std::string>() + "': item needs a property and non-negative times";
            return false;
        }
        items.push_back(std::move(item));
    }
    comp.AddTransition(t["name"].get<std::string>(), std::move(items));
    return true;
}

std::optional<UIRelationType> RelationTypeByName(const std::string& n) {
    static const std::map<std::string, UIRelationType> names = {
        {"Left_Left", UIRelationType::Left_Left},         {"Left_Center", UIRelationType::Left_Center},
        {"Left_Right", UIRelationType::Left_Right},       {"Center_Center", UIRelationType::Center_Center},
        {"Right_Left", UIRelationType::Right_Left},       {"Right_Center", UIRelationType::Right_Center},
        {"Right_Right", UIRelationType::Right_Right},     {"Top_Top", UIRelationType::Top_Top},
        {"Top_Middle", UIRelationType::Top_Middle},       {"Top_Bottom", UIRelationType::Top_Bottom},
        {"Middle_Middle", UIRelationType::Middle_Middle}, {"Bottom_Top", UIRelationType::Bottom_Top},
        {"Bottom_Middle", UIRelationType::Bottom_Middle}, {"Bottom_Bottom", UIRelationType::Bottom_Bottom},
        {"Width", UIRelationType::Width},                 {"Height", UIRelationType::Height},
        {"Size", UIRelationType::Size},
    };
    auto it = names.find(n);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

/// "relations" of a child: targets are "" (the parent) or a sibling's name.
bool ParseRelations(const nlohmann::json& list, UIObject& child, UIComponent& parent, std::string& error) {
    if (!list.is_array()) {
        error = "relations of '" + child.name + "' must be a list";
        return false;
    }
    for (const auto& r : list) {
        if (!r.is_object()) {
            error = "a relation of '" + child.name + "' must be an object";
            return false;
        }
        std::string targetName = r.value("target", "");
        UIObject* target = targetName.empty() ? static_cast<UIObject*>(&parent) : parent.GetChild(targetName);
        auto type = RelationTypeByName(r.value("type", ""));
        if (!target || target == &child || !type) {
            error = "relation of '" + child.name + "': bad target '" + targetName + "' or type '" + r.value("type", "") + "'";
            return false;
        }
        child.relations().Add(target, *type, r.value("percent", false));
    }
    return true;
}

void ParseBindings(const nlohmann::json& v, UIObject& obj) {
    auto one = [&](const nlohmann::json& b) {
        if (!b.is_object() || !b.contains("controller")) return;
        UIPageBinding binding;
        binding.controller = b.value("controller", "");
        for (const auto& p : b.value("pages", nlohmann::json::array()))
            if (p.is_number_integer()) binding.pages.insert(p.get<int>());
        obj.AddPageBinding(std::move(binding));
    };
    if (v.is_array())
        for (const auto& b : v) one(b);
    else
        one(v);
}

bool ApplyProps(UIObject& obj, const nlohmann::json& n, UIPackage* pkg, std::string& error, int depth) {
    if (n.contains("name")) obj.name = n.value("name", "");
    float x = n.value("x", obj.x()), y = n.value("y", obj.y());
    obj.SetXY(x, y);
    obj.SetSize(n.value("width", obj.width()), n.value("height", obj.height()));
    if (n.contains("visible")) obj.setVisible(n.value("visible", true));
    if (n.contains("touchable")) obj.touchable = n.value("touchable", true);
    if (n.contains("draggable")) obj.draggable = n.value("draggable", false);
    if (n.contains("sortingOrder")) obj.setSortingOrder(n.value("sortingOrder", 0));
    if (n.contains("alpha")) obj.alpha = n.value("alpha", 1.0f);
    if (n.contains("rotation")) obj.setRotation(n.value("rotation", 0.0f));
    if (auto p = n.find("pivot"); p != n.end() && p->is_array() && p->size() == 2)
        obj.SetPivot((*p)[0].get<float>(), (*p)[1].get<float>(), n.value("anchor", false));
    if (n.contains("pages")) ParseBindings(n["pages"], obj);
    if (auto* t = dynamic_cast<UITextField*>(&obj)) {
        if (n.contains("fontSize")) t->fontSize = n.value("fontSize", 24.0f);
        if (n.contains("font")) t->font = n.value("font", "");
        if (n.contains("autoSize")) t->autoSizeHeight = n.value("autoSize", false);
        if (n.contains("text")) t->setText(n.value("text", ""));
        if (n.contains("color") && !ParseColor(n["color"], t->color)) {
            error = "bad colour on '" + obj.name + "'";
            return false;
        }
        if (auto* in = dynamic_cast<UITextInput*>(&obj)) in->promptText = n.value("prompt", in->promptText);
    }
    if (auto* img = dynamic_cast<UIImage*>(&obj)) {
        if (n.contains("color") && !ParseColor(n["color"], img->color)) {
            error = "bad colour on '" + obj.name + "'";
            return false;
        }
        if (n.contains("url"))
            if (auto* item = UIPackage::GetItemByURL(n.value("url", "")); item && item->type == UIPackageItem::Type::Image)
                img->texture = item->owner->GetTexture(*item);
    }
    if (auto* l = dynamic_cast<UILoader*>(&obj); l && n.contains("url")) l->setUrl(n.value("url", ""));
    if (auto* g = dynamic_cast<UIGraph*>(&obj); g && n.contains("sides")) g->polygonSides = n.value("sides", 0);
    if (auto* mc = dynamic_cast<UIMovieClip*>(&obj)) {
        if (auto f = n.find("frames"); f != n.end()) {
            mc->frames.clear();
            if (f->is_number_integer()) {
                mc->frames.resize(static_cast<size_t>(std::clamp(f->get<int>(), 0, 10000)));
            } else if (f->is_array()) {
                for (const auto& img : *f) {
                    std::string ref = img.is_string() ? img.get<std::string>() : std::string();
                    UIPackageItem* item = ref.rfind(UIPackage::URL_PREFIX, 0) == 0 ? UIPackage::GetItemByURL(ref)
                                                                                   : (pkg ? pkg->GetItem(ref) : nullptr);
                    if (!item || item->type != UIPackageItem::Type::Image) {
                        error = "movie clip '" + obj.name + "': no image '" + ref + "'";
                        return false;
                    }
                    mc->frames.push_back({item->owner->GetTexture(*item), 0});
                }
            } else {
                error = "movie clip '" + obj.name + "': frames must be a count or a list of images";
                return false;
            }
        }
        mc->interval = n.value("interval", mc->interval);
        mc->repeatDelay = n.value("repeatDelay", mc->repeatDelay);
        mc->timeScale = n.value("timeScale", mc->timeScale);
        if (n.contains("playing")) mc->setPlaying(n.value("playing", true));
        if (n.contains("frame")) mc->setFrame(n.value("frame", 0));
    }
    if (auto* b = dynamic_cast<UIButton*>(&obj)) {
        if (n.contains("sound")) {
            std::string snd = n.value("sound", "");
            if (!snd.empty() && snd.rfind(UIPackage::URL_PREFIX, 0) != 0 && pkg && pkg->GetItem(snd))
                snd = UIPackage::GetItemURL(pkg->name(), snd);
            b->sound = snd;
        }
        b->soundVolumeScale = n.value("soundVolumeScale", b->soundVolumeScale);
        if (n.contains("title")) b->title = n.value("title", "");
        std::string mode = n.value("mode", "");
        if (mode == "check") b->mode = UIButton::Mode::Check;
        else if (mode == "radio") b->mode = UIButton::Mode::Radio;
        else if (mode == "common") b->mode = UIButton::Mode::Common;
    }
    if (auto* pb = dynamic_cast<UIProgressBar*>(&obj)) {
        pb->min = n.value("min", pb->min);
        pb->max = n.value("max", pb->max);
        pb->value = n.value("value", pb->value);
    }
    auto* comp = dynamic_cast<UIComponent*>(&obj);
    if (!comp) return true;
    if (auto* combo = dynamic_cast<UIComboBox*>(&obj)) {
        std::vector<std::string> items, values;
        for (const auto& i : n.value("items", nlohmann::json::array())) items.push_back(i.is_string() ? i.get<std::string>() : i.dump());
        for (const auto& v : n.value("values", nlohmann::json::array())) values.push_back(v.is_string() ? v.get<std::string>() : v.dump());
        if (n.contains("items")) combo->setItems(std::move(items));
        if (n.contains("values")) combo->values = std::move(values);
        combo->visibleItemCount = n.value("visibleItemCount", combo->visibleItemCount);
        if (n.contains("selectedIndex")) combo->setSelectedIndex(n.value("selectedIndex", -1));
    }
    if (auto* list = dynamic_cast<UIList*>(&obj)) {
        std::string item = n.value("defaultItem", list->defaultItem);
        if (!item.empty() && item.rfind(UIPackage::URL_PREFIX, 0) != 0 && pkg) item = UIPackage::GetItemURL(pkg->name(), item);
        list->defaultItem = item;
        list->lineGap = n.value("lineGap", list->lineGap);
        if (n.value("virtual", false)) list->SetVirtual();
    }
    for (const auto& c : n.value("controllers", nlohmann::json::array()))
        if (!ParseController(c, *comp, error)) return false;
    for (const auto& t : n.value("transitions", nlohmann::json::array()))
        if (!ParseTransition(t, *comp, error)) return false;
    if (n.value("scroll", "") == "vertical") comp->EnableScrolling();
    if (auto bar = n.find("scrollBar"); bar != n.end() && bar->is_string() && comp->scrollPane()) {
        auto barNode = nlohmann::json{{"src", bar->get<std::string>()}, {"name", "scrollBar"}};
        auto made = std::dynamic_pointer_cast<UIComponent>(UIBuilder::Build(barNode, pkg, error, depth + 1));
        if (!made) return false;
        comp->scrollPane()->scrollBar = std::move(made);
    }
    if (auto ch = n.find("children"); ch != n.end()) {
        if (!ch->is_array()) {
            error = "children of '" + obj.name + "' must be a list";
            return false;
        }
        std::vector<std::pair<UIObject*, const nlohmann::json*>> related;
        for (const auto& c : *ch) {
            auto child = UIBuilder::Build(c, pkg, error, depth + 1);
            if (!child) return false;
            if (c.contains("relations")) related.emplace_back(child.get(), &c["relations"]);
            comp->AddChild(std::move(child));
        }
        // Relations name siblings, so they are tied once every child exists.
        for (auto& [child, list] : related)
            if (!ParseRelations(*list, *child, *comp, error)) return false;
    }
    if (auto* list = dynamic_cast<UIList*>(&obj); list && n.contains("numItems")) list->setNumItems(n.value("numItems", 0));
    comp->ApplyControllers();
    return true;
}

} // namespace

std::shared_ptr<UIObject> UIBuilder::Build(const nlohmann::json& node, UIPackage* pkg, std::string& error, int depth) {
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
        UIPackageItem* item = url.rfind(UIPackage::URL_PREFIX, 0) == 0 ? UIPackage::GetItemByURL(url)
                                                                       : (pkg ? pkg->GetItem(url) : nullptr);
        if (!item || item->type != UIPackageItem::Type::Component) {
            error = "no component '" + url + "'";
            return nullptr;
        }
        obj = Build(item->description, item->owner, error, depth + 1);
        if (!obj) return nullptr;
        resourceURL = UIPackage::GetItemURL(item->owner->name(), item->name);
    } else {
        std::string type = node.value("type", "component");
        obj = UIObjectFactory::NewObject(type);
        if (!obj) {
            error = "unknown object type '" + type + "'";
            return nullptr;
        }
    }
    if (!ApplyProps(*obj, node, pkg, error, depth)) return nullptr;
    if (!resourceURL.empty()) obj->resourceURL = resourceURL;
    return obj;
}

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
            item->id = i.value("id", item->name);
            item->owner = pkg.get();
            if (type != UIPackageItem::Type::Component) item->file = i.value("file", item->name);
            else item->description = i;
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
        return nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("UI package '{0}': the description is not valid JSON: {1}", source, e.what());
        return std::nullopt;
    }
}
} // namespace

UIPackage* UIPackage::AddPackage(const std::string& resourcePath) {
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
    pkg->m_imageFolder = slash == std::string::npos ? std::string() : resourcePath.substr(0, slash + 1);
    return Register(std::move(pkg));
}

UIPackage* UIPackage::AddPackage(const std::shared_ptr<AssetBundle>& bundle) {
    if (!bundle || !bundle->isLoaded()) {
        Debug::LogError("UI package: the bundle is not loaded");
        return nullptr;
    }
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

bool UIPackage::RemovePackage(const std::string& key) {
    auto& reg = Registry();
    auto it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_id == key; });
    if (it == reg.end()) it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_name == key; });
    if (it == reg.end()) it = std::find_if(reg.begin(), reg.end(), [&](const auto& p) { return p->m_source == key; });
    if (it == reg.end()) {
        Debug::LogErrorFormat("UI package '{0}' is not loaded", key);
        return false;
    }
    std::unique_ptr<UIPackage> pkg = std::move(*it);
    reg.erase(it);
    // With unloading switched off the bundle belongs to whoever loaded it (the
    // shell's package registry counts its users); the toolkit only lets go.
    if (pkg->m_bundle && UIToolkitSettings::autoUnloadPackageBundles()) pkg->m_bundle->Unload(true);
    return true;
}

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

std::shared_ptr<UIObject> UIPackage::CreateObjectFromURL(const std::string& url) {
    auto* item = GetItemByURL(url);
    if (!item || item->type != UIPackageItem::Type::Component) {
        Debug::LogErrorFormat("UI: no component at '{0}'", url);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<UIObject> obj;
    try {
        obj = UIBuilder::Build(item->description, item->owner, error);
    } catch (const std::exception& e) {  // a value of the wrong JSON type
        obj.reset();
        error = e.what();
    }
    if (!obj) {
        Debug::LogErrorFormat("UI package '{0}', component '{1}': {2}", item->owner->name(), item->name, error);
        return nullptr;
    }
    if (!item->description.contains("name")) obj->name = item->name;
    obj->resourceURL = GetItemURL(item->owner->name(), item->name);
    return obj;
}

std::shared_ptr<Texture2D> UIPackage::GetTexture(UIPackageItem& item) {
    if (item.type != UIPackageItem::Type::Image) return nullptr;
    if (item.texture && item.texture->isValid()) return item.texture;
    if (m_bundle) item.texture = m_bundle->isLoaded() ? m_bundle->LoadAsset<Texture2D>(item.file) : nullptr;
    else item.texture = Resources::Load<Texture2D>(m_imageFolder + item.file);
    if (!item.texture) Debug::LogErrorFormat("UI package '{0}': image '{1}' ('{2}') cannot be loaded", m_name, item.name, item.file);
    return item.texture;
}

std::shared_ptr<AudioClip> UIPackage::GetSound(UIPackageItem& item) {
    if (item.type != UIPackageItem::Type::Sound) return nullptr;
    if (item.clip && item.clip->isValid()) return item.clip;
    if (m_bundle) item.clip = m_bundle->isLoaded() ? m_bundle->LoadAsset<AudioClip>(item.file) : nullptr;
    else item.clip = Resources::Load<AudioClip>(m_imageFolder + item.file);
    if (!item.clip) Debug::LogErrorFormat("UI package '{0}': sound '{1}' ('{2}') cannot be loaded", m_name, item.name, item.file);
    return item.clip;
}

} // namespace Host
