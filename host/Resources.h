#pragma once
// Built-in resources: a read-only folder of files shipped with the application,
// addressed by path without extension ("Config/AppConfig" finds
// Config/AppConfig.json). The folder is set by the runner or the test.
//
// Search order for Load("X"): X + each extension of SearchExtensions(), in
// that order; the first existing file wins. The extension decides the kind:
//   .json .txt .bytes .xml .csv .yaml .html .htm .fnt  -> TextAsset (.bytes: kind Bytes)
//   .png                                              -> Texture2D
//   .wav                                              -> AudioClip
//   .prefab                                           -> ObjectTemplate (JSON)
//   .mat                                              -> Material (JSON)
//   .shader                                           -> Shader (JSON)
//   .shadervariants                                   -> ShaderVariantCollection (JSON)
//   .ttf .otf                                         -> TextAsset, kind Bytes (fonts)
// A loaded resource is cached by its file and handed out again until it is
// unloaded.
#include <memory>
#include <string>
#include <vector>

#include "host/AsyncOperation.h"
#include "host/bundle/Assets.h"
#include "host/bundle/Asset.h"

namespace Host {

/// A built-in resource load in progress; asset() is set before done.
class ResourceRequest : public AsyncOperation {
public:
    /// The loaded asset; null while loading, when missing or on failure. Main thread.
    const std::shared_ptr<Asset>& asset() const { return m_asset; }
    template <class T>
    std::shared_ptr<T> GetAsset() const { return std::dynamic_pointer_cast<T>(m_asset); }

private:
    friend class Resources;
    void Finish(std::shared_ptr<Asset> asset);
    std::shared_ptr<Asset> m_asset;
};

class Resources {
public:
    /// Sets the folder the resources are read from; an empty text unsets it.
    /// Unloads every cached resource (they are destroyed). Main thread.
    static void SetRoot(const std::string& dir);
    static std::string root();

    /// Extensions tried, in order, for a path without extension.
    static const std::vector<std::string>& SearchExtensions();
    /// The file a path resolves to (root-relative, with its extension), or
    /// empty when there is none. Main thread.
    static std::string ResolvePath(const std::string& path);

    /// Loads a resource by path without extension. Null when there is no such
    /// resource (no message) or its file cannot be read or decoded (logged). Main thread.
    static std::shared_ptr<Asset> Load(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) { return std::dynamic_pointer_cast<T>(Load(path)); }
    /// Reads and decodes on the background loader; completes on the main
    /// thread (OnCompleted callbacks run at a later MainThread::Drain). Main thread.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);

    /// Unloads one asset (built-in or from a bundle): it is destroyed
    /// (isValid() false) and a later load makes a fresh object. Templates
    /// cannot be unloaded one by one: that logs an error and changes nothing.
    /// Main thread.
    static void UnloadAsset(const std::shared_ptr<Asset>& asset);
    /// Destroys every cached built-in resource and bundle asset that nobody
    /// but its cache holds. Returns how many were destroyed. Main thread.
    static int UnloadUnusedAssets();
};

} // namespace Host
