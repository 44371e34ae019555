#pragma once
// An object holding named children, controllers and transitions; it may
// scroll its children (UIScrollPane.h). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "host/ui/UIController.h"
#include "host/ui/UIObjectBase.h"
#include "host/ui/UITransition.h"

namespace Host {

class UIScrollPane;

class UIComponent : public UIObject {
public:
    UIComponent();
    ~UIComponent() override;
    std::string kind() const override { return "component"; }
    /// A component that is not opaque takes no touch itself where none of its
    /// children is hit; its children still take theirs (a full-screen window
    /// that shows only a small box lets the rest of the screen through).
    bool opaque = true;

    void AddChild(std::shared_ptr<UIObject> child);
    void AddChildAt(std::shared_ptr<UIObject> child, int index);
    /// Returns the child (kept alive for the caller) or null when it is not a child.
    std::shared_ptr<UIObject> RemoveChild(UIObject* child);
    std::shared_ptr<UIObject> RemoveChildAt(int index);
    void RemoveChildren();
    int numChildren() const { return static_cast<int>(m_children.size()); }
    UIObject* GetChildAt(int index) const;
    int GetChildIndex(const UIObject* child) const;
    /// First child of that name, or null.
    UIObject* GetChild(const std::string& name) const;
    template <class T>
    T* GetChild(const std::string& name) const { return dynamic_cast<T*>(GetChild(name)); }
    /// Nested lookup: "com_box.btn_confirm" (also '/').
    UIObject* GetChildByPath(const std::string& path) const;
    const std::vector<std::shared_ptr<UIObject>>& children() const { return m_children; }

    UIController* AddController(std::string name, std::vector<std::string> pageNames);
    UIController* AddController(std::string name, int pageCount);
    UIController* GetController(const std::string& name) const;
    const std::vector<std::unique_ptr<UIController>>& controllers() const { return m_controllers; }
    UITransition* AddTransition(std::string name, std::vector<UITransition::Item> items);
    UITransition* GetTransition(const std::string& name) const;
    const std::vector<std::unique_ptr<UITransition>>& transitions() const { return m_transitions; }

    /// Vertical scrolling of the children; null when the component does not scroll.
    UIScrollPane* scrollPane() const { return m_scrollPane.get(); }
    UIScrollPane* EnableScrolling();

    /// Re-applies page bindings of every descendant (after a page change).
    void ApplyControllers();
    void Advance(float dt) override;
    void Dispose() override;

    /// Keeps children ordered by sorting order (called when a child's order changes).
    void SortChildren();

    /// The object's properties, then the component kind's own
    /// (ReadComponentProperties), controllers, transitions, scrolling, the
    /// children and their relations, then ReadPropertiesAfterChildren; the
    /// page bindings are applied last.
    bool ReadProperties(const UIPackageNode& node) override;

protected:
    /// A component kind's own properties, read before the children are made.
    virtual bool ReadComponentProperties(const UIPackageNode& node) { (void)node; return true; }
    /// What needs the children to exist (a list's item count).
    virtual bool ReadPropertiesAfterChildren(const UIPackageNode& node) { (void)node; return true; }
    virtual void OnChildrenChanged() {}
    friend class UIController;
    void OnControllerChanged(UIController& controller);

private:
    std::vector<std::shared_ptr<UIObject>> m_children;
    std::vector<std::unique_ptr<UIController>> m_controllers;
    std::vector<std::unique_ptr<UITransition>> m_transitions;
    std::unique_ptr<UIScrollPane> m_scrollPane;
};

} // namespace Host
