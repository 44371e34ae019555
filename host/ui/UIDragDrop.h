#pragma once
// Drag and drop with an agent: while a drag runs, an icon (the agent) follows
// the finger above every window; when the finger lifts, the object under it
// or the first of its parents that listens for "onDrop" gets the focus and
// the drop event carrying the drag's data. Main thread only.
#include <any>
#include <memory>
#include <string>

#include "host/ui/UIObject.h"

namespace Host {

class UIDragDropManager {
public:
    static UIDragDropManager& inst();

    /// The icon that follows the finger ("DragDropAgent"): not touchable, so
    /// the drop target is what lies under it.
    UILoader& dragAgent();
    bool dragging() const { return m_dragging; }

    /// Starts a drag for a touch that is down: the agent shows `icon` at the
    /// finger and carries `data` to the drop target.
    void StartDrag(UIObject* source, const std::string& icon, std::any data, int touchId = 0);
    /// Ends the drag without a drop.
    void Cancel();

private:
    UIDragDropManager();
    void OnDragEnd();
    std::shared_ptr<UILoader> m_agent;
    std::any m_data;
    bool m_dragging = false;
};

} // namespace Host
