#pragma once
// The toolkit's texture: a wrapper of a 2D texture asset that images and
// loaders show. Unloading the wrapper can unload the asset with it, so the
// one who loaded an icon frees both in one step. Main thread only.
#include <memory>

namespace Host {

class Texture2D;

class UITexture {
public:
    explicit UITexture(std::shared_ptr<Texture2D> native = nullptr);
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;

    /// The wrapped asset; null once unloaded.
    const std::shared_ptr<Texture2D>& nativeTexture() const { return m_native; }
    /// Pixel size of the asset; 0 without a valid one.
    int width() const;
    int height() const;
    /// Wraps a texture that is still loaded.
    bool isValid() const;
    /// Lets the asset go; with destroyResource the asset itself is unloaded
    /// (every holder then sees it invalid). A second call does nothing.
    void Unload(bool destroyResource = true);
    /// Unload(false).
    void Dispose() { Unload(false); }

private:
    std::shared_ptr<Texture2D> m_native;
};

} // namespace Host
