/*
 * Clamps the scroll offset to the content, updating a list owner before scroll listeners hear of
 * it.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIScrollPane.h"

#include <algorithm>

#include "host/ui/UIList.h"

namespace Host {

float UIScrollPane::contentHeight() const {
    if (m_contentHeight) return *m_contentHeight;
    float bottom = 0;
    for (const auto& c : m_owner.children()) bottom = std::max(bottom, c->y() + c->height());
    return bottom;
}

void UIScrollPane::setPosY(float y) {
    // Content 500 high in a view of 200 gives 300; content shorter than the view gives 0, keeping
    // the clamp range valid.
    float maxY = std::max(0.0f, contentHeight() - viewHeight());
    y = std::clamp(y, 0.0f, maxY);
    if (y == m_posY) return;
    m_posY = y;
    if (auto* list = dynamic_cast<UIList*>(&m_owner)) list->OnScrolled();
    m_owner.DispatchEvent(UIEvents::Scroll, m_posY);
}

bool UIScrollPane::ReleasePullPastBottom(float distance) {
    if (distance <= 0 || !isBottomMost()) return false;
    m_owner.DispatchEvent(UIEvents::PullUpRelease, distance);
    return true;
}

} // namespace Host
