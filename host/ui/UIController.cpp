/*
 * Switches a controller between its pages and hands each real change to the owning component,
 * which updates bindings, transitions and listeners.
 */
#include "host/ui/UIController.h"

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIComponent.h"

namespace Host {

UIController::UIController(std::string name, std::vector<std::string> pageNames)
    : m_name(std::move(name)), m_pages(std::move(pageNames)) {}

void UIController::setSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) {
        Debug::LogErrorFormat("UI controller '{0}': page {1} out of range (0..{2})", m_name, index, pageCount() - 1);
        return;
    }
    // Selecting the current page again fires no event and does not replay its transition.
    if (index == m_selected) return;
    // Both indexes are set before the owner hears of it, so a listener can compare them: going
    // from 0 to 2 shows previous 0.
    m_previous = m_selected;
    m_selected = index;
    if (m_owner) m_owner->OnControllerChanged(*this);
}

std::string UIController::selectedPage() const {
    return m_selected >= 0 && m_selected < pageCount() ? m_pages[static_cast<size_t>(m_selected)] : std::string();
}

void UIController::setSelectedPage(const std::string& page) {
    for (int i = 0; i < pageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return setSelectedIndex(i);
    Debug::LogErrorFormat("UI controller '{0}': no page named '{1}'", m_name, page);
}

} // namespace Host
