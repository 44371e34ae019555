#pragma once
// Vertical scrolling of a component's children. Main thread only.
#include <memory>
#include <optional>

#include "host/ui/UIComponent.h"

namespace Host {

class UIScrollPane {
public:
    explicit UIScrollPane(UIComponent& owner) : m_owner(owner) {}
    UIComponent& owner() const { return m_owner; }
    float posY() const { return m_posY; }
    /// Clamped to [0, contentHeight - viewHeight]; fires "onScroll" on the owner when it moves.
    void setPosY(float y);
    float viewHeight() const { return m_owner.height(); }
    /// Height of the content: the list's virtual height or the lowest child bottom.
    float contentHeight() const;
    void setContentHeight(std::optional<float> h) { m_contentHeight = h; }
    void ScrollTop() { setPosY(0); }
    void ScrollBottom() { setPosY(contentHeight()); }
    bool isBottomMost() const { return m_posY >= contentHeight() - viewHeight() - 0.5f; }
    /// A pull past the bottom by `distance` that is let go: fires "onPullUpRelease"
    /// on the owner when the pane was at its bottom. Returns whether it fired.
    bool ReleasePullPastBottom(float distance);
    /// The vertical scroll bar (a component with its own controllers), if any.
    std::shared_ptr<UIComponent> scrollBar;

private:
    UIComponent& m_owner;
    float m_posY = 0;
    std::optional<float> m_contentHeight;
};

} // namespace Host
