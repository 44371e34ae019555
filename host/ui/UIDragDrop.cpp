/*
 * Runs one drag at a time with a single reused agent icon. StartDrag puts the agent at the finger
 * and hands it to the root, whose drag end comes back through OnDragEnd to find a target and
 * deliver the data; Cancel ends the drag without that. Both clear m_dragging before they touch the
 * root, so a nested call returns at once.
 */
#include "host/ui/UIDragDrop.h"

#include <climits>

#include "host/ui/UIRoot.h"

namespace Host {

UIDragDropManager& UIDragDropManager::inst() {
    static UIDragDropManager manager;
    return manager;
}

UIDragDropManager::UIDragDropManager() {
    m_agent = UIObjectFactory::NewLoader();
    m_agent->name = "DragDropAgent";
    m_agent->displayObjectName = "DragDropAgent";
    m_agent->touchable = false;
    m_agent->draggable = true;
    m_agent->SetSize(88, 88);
    m_agent->SetPivot(0.5f, 0.5f, true);
    m_agent->setSortingOrder(INT_MAX);
    m_agent->AddEventListener(UIEvents::DragEnd, [this](UIEventContext&) { OnDragEnd(); });
}

UILoader& UIDragDropManager::dragAgent() { return *m_agent; }

void UIDragDropManager::StartDrag(UIObject* source, const std::string& icon, std::any data, int touchId) {
    (void)source;
    UIRoot& root = UIRoot::inst();
    if (m_dragging) Cancel();
    m_data = std::move(data);
    m_dragging = true;
    m_agent->setUrl(icon);
    auto pos = root.TouchPosition(touchId).value_or(UIPoint{});
    UIPoint p = root.ScreenToRoot(pos);
    m_agent->SetXY(p.x, p.y);
    root.AddChild(m_agent);
    root.StartDrag(*m_agent, touchId);
}

void UIDragDropManager::Cancel() {
    if (!m_dragging) return;
    m_dragging = false;
    m_data.reset();
    if (auto* p = m_agent->parent()) {
        if (auto* root = m_agent->root()) root->StopDrag(*m_agent);  // re-enters OnDragEnd: not dragging, no drop
        p->RemoveChild(m_agent.get());
    }
}

void UIDragDropManager::OnDragEnd() {
    if (!m_dragging) return;
    m_dragging = false;
    // Fetched before the removal, because a detached agent no longer leads to its root.
    UIRoot* root = m_agent->root();
    if (auto* p = m_agent->parent()) p->RemoveChild(m_agent.get());
    std::any data = std::move(m_data);
    m_data.reset();
    if (!root) return;
    // The search ends at the first listener, so the data is moved out once; with no listener it is
    // discarded.
    for (UIObject* o = root->touchTarget(); o; o = o->parent()) {
        if (!o->HasEventListeners(UIEvents::Drop)) continue;
        o->RequestFocus();
        o->DispatchEvent(UIEvents::Drop, std::move(data));
        return;
    }
}

} // namespace Host
