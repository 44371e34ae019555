/*
 * Carries one agent object under a finger and hands its data to whatever accepts the drop.
 * StartDrag installs the agent through init, stores the data and puts the agent on the root; being
 * on screen is what counts as dragging. The toolkit's drag end then leads to Drop, which clears
 * the manager's agent and data before any drop listener runs, so a listener can start a new drag.
 */
#include "Scripts/UIToolkit/ObjectDragDropManager.h"

#include <climits>

#include "host/Log.h"
#include "host/ui/UIRoot.h"

namespace TavikGame::UIToolkit {

namespace {
constexpr const char* DRAG_AGENT_NAME = "DragDropAgent";
} // namespace

std::unique_ptr<ObjectDragDropManager> ObjectDragDropManager::_inst;

ObjectDragDropManager& ObjectDragDropManager::inst() {
    if (!_inst) _inst = std::make_unique<ObjectDragDropManager>();
    return *_inst;
}

void ObjectDragDropManager::Reset() {
    if (_inst && _inst->_agent) _inst->_agent->Dispose();
    _inst.reset();
}

ObjectDragDropManager::~ObjectDragDropManager() = default;

void ObjectDragDropManager::init(const std::shared_ptr<Host::UIObject>& agent) {
    if (!agent) {
        Host::Debug::LogError("ObjectDragDropManager.init: no agent");
        return;
    }
    if (_agent && _agent != agent) {
        // Dispose also takes it off the root and drops its listeners.
        _agent->Dispose();
        _agent.reset();
        _sourceData.reset();  // that agent's drag is over
    }
    // Installing the same agent again must first remove the old listener, or each call would add
    // another one.
    if (_agent == agent && m_dragEndListener) agent->RemoveEventListener(Host::UIEvents::DragEnd, m_dragEndListener);
    _agent = agent;
    agent->displayObjectName = DRAG_AGENT_NAME;
    // Keeps the agent from being the touch target itself, so the search in Drop starts from what
    // lies beneath it.
    agent->touchable = false;
    agent->draggable = true;
    agent->SetPivot(0.5f, 0.5f, true);
    agent->setSortingOrder(INT_MAX);
    m_dragEndListener = agent->AddEventListener(Host::UIEvents::DragEnd, [this](Host::UIEventContext& context) {
        if (context.initiator == _agent.get()) OnAgentDragEnd();
    });
}

void ObjectDragDropManager::StartDrag(Host::UIObject* source, const std::shared_ptr<Host::UIObject>& agent,
                                      std::any sourceData, int touchPointID) {
    init(agent);
    // After a null agent init returns with the old one still installed, so this stops before that
    // drag's data is touched.
    if (!agent || _agent != agent) return;
    if (agent->parent()) return;  // already on screen: that drag goes on
    Host::UIRoot& root = Host::UIRoot::inst();
    _sourceData = std::move(sourceData);
    root.AddChild(agent);
    auto touch = root.TouchPosition(touchPointID);
    if (!touch)
        Host::Debug::LogWarningFormat("ObjectDragDropManager.StartDrag: touch {0} is not known; the agent starts at the "
                                      "root's corner",
                                      touchPointID);
    Host::UIPoint p = root.GlobalToLocal(root.ScreenToRoot(touch.value_or(Host::UIPoint{})));
    agent->SetXY(p.x, p.y);
    root.StartDrag(*agent, touchPointID);
    _source = source ? source->weak_from_this() : std::weak_ptr<Host::UIObject>();
}

void ObjectDragDropManager::Cancel() {
    if (!dragging()) return;
    // A second reference and the root are taken before RemoveChild, because once off screen the
    // agent can no longer be relied on to lead to its root.
    auto agent = _agent;
    Host::UIComponent* parent = agent->parent();
    Host::UIRoot* root = agent->root();
    // Off screen first, so the drag end the toolkit sends finds nothing to drop.
    parent->RemoveChild(agent.get());
    _sourceData.reset();
    if (root) root->StopDrag(*agent);
    else Host::UIRoot::inst().StopDrag(*agent);
}

bool ObjectDragDropManager::dragging() const { return _agent && _agent->parent() != nullptr; }

void ObjectDragDropManager::OnAgentDragEnd() {
    // Also filters out the drag end that follows Cancel, when the agent has already left its
    // parent.
    if (!dragging()) return;
    Drop();
}

void ObjectDragDropManager::Drop() {
    // Must be read before Dispose, which takes the agent off the root.
    Host::UIRoot* root = _agent->root();
    auto agent = std::move(_agent);
    _agent.reset();
    m_dragEndListener = 0;
    agent->Dispose();
    // Moved to a local so that the member is empty during dispatch and data set by a new drag is
    // not overwritten.
    std::any data = std::move(_sourceData);
    _sourceData.reset();
    if (!root) return;
    // Climbs from the touched object and stops at the first one with a drop listener. If an icon
    // has none but its slot does, the slot gets the data and the window around it hears nothing.
    // Without any listener the data is discarded.
    for (Host::UIObject* o = root->touchTarget(); o; o = o->parent()) {
        if (!o->HasEventListeners(Host::UIEvents::Drop)) continue;
        // Holds the target through the focus change, so that isDisposed can still be asked of a
        // live object.
        auto target = o->shared_from_this();
        target->RequestFocus();
        // The focus listeners may have run script code: the target must still be there.
        if (target->isDisposed()) return;
        target->DispatchEvent(Host::UIEvents::Drop, std::move(data));
        return;
    }
}

} // namespace TavikGame::UIToolkit
