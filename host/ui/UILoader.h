#pragma once
// Shows an image by url. Main thread only.
#include <memory>
#include <string>

#include "host/ui/UIObjectBase.h"

namespace Host {

/// Shows an image by url: "ui://" urls are resolved from loaded packages,
/// other urls go to LoadExternal, which a client subclass overrides.
class UILoader : public UIObject {
public:
    std::string kind() const override { return "loader"; }
    const std::string& url() const { return m_url; }
    /// Frees the previous external content (FreeExternal) before storing the new url, then loads.
    void setUrl(const std::string& url);
    std::shared_ptr<Texture2D> texture() const { return m_texture; }
    bool loadFailed() const { return m_failed; }

    bool ReadProperties(const UIPackageNode& node) override;

protected:
    /// Loads a non-"ui://" url; report with OnExternalLoadSuccess / OnExternalLoadFailed.
    virtual void LoadExternal();
    virtual void FreeExternal(std::shared_ptr<Texture2D> texture);
    void OnExternalLoadSuccess(std::shared_ptr<Texture2D> texture);
    /// Success with a toolkit texture (UITexture.h); texture() is its native texture.
    void OnExternalLoadSuccess(std::shared_ptr<UITexture> texture);
    void OnExternalLoadFailed();

public:
    /// The toolkit texture the external load reported, if it reported one.
    std::shared_ptr<UITexture> uiTexture() const { return m_uiTexture; }

private:
    std::string m_url;
    std::shared_ptr<Texture2D> m_texture;
    std::shared_ptr<UITexture> m_uiTexture;
    bool m_external = false;
    bool m_failed = false;
};

} // namespace Host
