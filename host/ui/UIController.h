#pragma once
// A component's named set of pages (UIComponent::AddController). Main thread only.
#include <map>
#include <string>
#include <vector>

namespace Host {

class UIComponent;

/// A named set of pages; changing the page updates page bindings and plays
/// the transition bound to the new page.
class UIController {
public:
    UIController(std::string name, std::vector<std::string> pageNames);
    const std::string& name() const { return m_name; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<std::string>& pageNames() const { return m_pages; }
    int selectedIndex() const { return m_selected; }
    /// Out-of-range pages are refused with a logged error. Fires "onChanged" on the owner.
    void setSelectedIndex(int index);
    std::string selectedPage() const;
    void setSelectedPage(const std::string& page);
    int previousIndex() const { return m_previous; }
    /// Transition (of the owner) played when the controller enters a page.
    void BindPageTransition(int page, std::string transition) { m_pageTransitions[page] = std::move(transition); }
    UIComponent* owner() const { return m_owner; }

private:
    friend class UIComponent;
    std::string m_name;
    std::vector<std::string> m_pages;
    int m_selected = 0;
    int m_previous = -1;
    std::map<int, std::string> m_pageTransitions;
    UIComponent* m_owner = nullptr;
};

} // namespace Host
