#pragma once
// UI packages: a description file (JSON, host/ui/README.md) plus the images it
// names, stored in the built-in resources or in an asset bundle. Loaded
// packages are kept in a registry by id and by name; objects are created from
// a package's components and "ui://" urls are resolved against the registry.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Host {

class AssetBundle;
class AudioClip;
class Texture2D;
class UIObject;
class UIPackage;

/// One component or image of a package.
struct UIPackageItem {
    enum class Type { Component, Image, Sound };
    Type type = Type::Component;
    std::string id;
    std::string name;
    UIPackage* owner = nullptr;
    nlohmann::json description;          // components: the component description
    std::string file;                     // images, sounds: asset name (bundle) or resource path
    std::shared_ptr<Texture2D> texture;   // images: loaded on first use
    std::shared_ptr<AudioClip> clip;      // sounds: loaded on first use
};

class UIPackage {
public:
    static constexpr const char* URL_PREFIX = "ui://";
    /// Gives the bytes of a package's file: (name, extension) with the
    /// extension ".json" for the description and ".png" for an image (its
    /// `file` name); an empty result is a missing file.
    using ResourceLoader = std::function<std::string(const std::string& name, const std::string& extension)>;
    /// Receives the object CreateObjectAsync made (null when it failed).
    using CreateObjectCallback = std::function<void(const std::shared_ptr<UIObject>& obj)>;

    /// Adds the package whose description is the built-in resource at
    /// `resourcePath` ("UI/init/init" reads UI/init/init.json); images are
    /// resources relative to the description's folder. A package already
    /// added (same id) is returned as it is. Null with a logged error on
    /// missing or malformed descriptions.
    static UIPackage* AddPackage(const std::string& resourcePath);
    /// Adds the package stored in a loaded bundle (description asset
    /// "package"; images are texture assets of the bundle).
    static UIPackage* AddPackage(const std::shared_ptr<AssetBundle>& bundle);
    /// Adds the package whose files `loader` gives: the description
    /// (`assetPath`, ".json") at once, the images ((file, ".png")) on first
    /// use. A package already added from the same path is returned as it is.
    /// Null with a logged error when the loader gives no valid description.
    static UIPackage* AddPackage(const std::string& assetPath, ResourceLoader loader);
    /// Adds a package from a description already parsed (tests, tools).
    static UIPackage* AddPackage(const nlohmann::json& description, const std::string& source);

    /// Removes by id, by name, or by the resource path it was added from.
    /// A bundle package's bundle is unloaded only when
    /// UIToolkitSettings::autoUnloadPackageBundles() is true. Returns false
    /// (with a logged error) when no package matches.
    static bool RemovePackage(const std::string& idOrPath);
    static void RemoveAllPackages();
    static UIPackage* GetById(const std::string& id);
    static UIPackage* GetByName(const std::string& name);
    static std::vector<UIPackage*> GetPackages();

    /// Creates a component of a package; null with a logged error when either is unknown.
    static std::shared_ptr<UIObject> CreateObject(const std::string& packageName, const std::string& itemName);
    /// Creates a component of a package and hands it to `callback` (null, with
    /// the error logged, when either is unknown). Objects are made at once:
    /// the callback runs before this returns.
    static void CreateObjectAsync(const std::string& packageName, const std::string& itemName,
                                  const CreateObjectCallback& callback);
    /// Creates from "ui://<package name>/<item name>" or "ui://<package id><item id>".
    static std::shared_ptr<UIObject> CreateObjectFromURL(const std::string& url);
    static UIPackageItem* GetItemByURL(const std::string& url);
    /// "ui://name/item" for a package and item name.
    static std::string GetItemURL(const std::string& packageName, const std::string& itemName);

    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    /// Resource path or bundle name the package was added from.
    const std::string& source() const { return m_source; }
    /// Dependency records ("id", "name", ...), in description order.
    const std::vector<std::map<std::string, std::string>>& dependencies() const { return m_dependencies; }
    const std::vector<std::unique_ptr<UIPackageItem>>& items() const { return m_items; }
    UIPackageItem* GetItem(const std::string& name) const;
    UIPackageItem* GetItemById(const std::string& id) const;
    std::shared_ptr<AssetBundle> bundle() const { return m_bundle; }
    /// Loads (once) and returns an image's texture; null when its file is missing (logged).
    std::shared_ptr<Texture2D> GetTexture(UIPackageItem& item);
    /// Loads (once) and returns a sound's clip; null when its file is missing (logged).
    std::shared_ptr<AudioClip> GetSound(UIPackageItem& item);

    /// Parses and checks a description; error names the first problem.
    static std::unique_ptr<UIPackage> Parse(const nlohmann::json& description, std::string& error);

private:
    static std::unique_ptr<UIPackage> ParseChecked(const nlohmann::json& description, std::string& error);
    static UIPackage* Register(std::unique_ptr<UIPackage> pkg);
    std::string m_id;
    std::string m_name;
    std::string m_source;
    std::string m_imageFolder;  // resources: folder of the description
    std::shared_ptr<AssetBundle> m_bundle;
    ResourceLoader m_loader;  // packages added through a resource loader
    std::vector<std::map<std::string, std::string>> m_dependencies;
    std::vector<std::unique_ptr<UIPackageItem>> m_items;
};

/// Builds objects from component descriptions (the "children" format).
class UIBuilder {
public:
    /// Builds the object a child description names; null with `error` set on bad input.
    /// `itemURL` names the package item the node describes, whose component
    /// extension (UIObjectFactory::SetPackageItemExtension) makes the object.
    static std::shared_ptr<UIObject> Build(const nlohmann::json& node, UIPackage* pkg, std::string& error, int depth = 0,
                                           const std::string& itemURL = {});
};

} // namespace Host
