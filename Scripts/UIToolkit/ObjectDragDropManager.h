#pragma once
// Drag and drop of a caller-supplied component: the component (the agent)
// follows the finger above every window layer, and when the finger lifts the
// dragged data goes to the first object under it, or up its parents, that
// listens for "onDrop" (it gets the focus first). One per process, made on
// first use; the scripts drive it (module UIToolkit), nothing in the client
// calls it. Main thread only.
//
// Idle (no agent, or the agent off screen) -> dragging (StartDrag) -> idle by
// the release (agent disposed, drop delivered) or by Cancel (agent kept off
// screen, no drop).
#include <any>
#include <memory>

#include "host/ui/UIObject.h"

namespace TavikGame::UIToolkit {

class ObjectDragDropManager {
public:
    /// The single instance, made on first use.
    static ObjectDragDropManager& inst();
    /// Drops the instance, disposing an agent it holds (tests start afresh).
    static void Reset();

    ObjectDragDropManager() = default;
    ~ObjectDragDropManager();
    ObjectDragDropManager(const ObjectDragDropManager&) = delete;
    ObjectDragDropManager& operator=(const ObjectDragDropManager&) = delete;

    /// Installs `agent`: a previous, different agent is taken off the root and
    /// disposed; the agent's scene object is named "DragDropAgent", it lets
    /// touches through, is draggable, is placed by its centre (pivot 0.5, 0.5
    /// as anchor), sits at sort order 2147483647 above every window layer, and
    /// its drag end delivers the drop. Installing the current agent again
    /// leaves it where it is. A missing agent is refused with a logged error.
    void init(const std::shared_ptr<Host::UIObject>& agent);

    /// Installs `agent` and, unless it is already on screen, puts it on the
    /// root under touch `touchPointID` and drags it with that touch, carrying
    /// `sourceData`. The touch id goes to the toolkit as it is (-1: the touch
    /// that is down).
    void StartDrag(Host::UIObject* source, const std::shared_ptr<Host::UIObject>& agent, std::any sourceData,
                   int touchPointID = -1);

    /// While the agent is on screen: stops dragging it and takes it off the
    /// root, keeping it; the data is cleared and no drop is delivered.
    void Cancel();

    /// The agent, or null.
    Host::UIObject* dragAgent() const { return _agent.get(); }
    /// True while there is an agent and it is on screen.
    bool dragging() const;
    /// The data of the drag that runs (empty when idle).
    const std::any& sourceData() const { return _sourceData; }

private:
    void OnAgentDragEnd();
    void Drop();

    std::shared_ptr<Host::UIObject> _agent;
    std::any _sourceData;
    std::weak_ptr<Host::UIObject> _source;  // where the drag started; kept, not read
    static std::unique_ptr<ObjectDragDropManager> _inst;
    int m_dragEndListener = 0;
};

} // namespace TavikGame::UIToolkit
