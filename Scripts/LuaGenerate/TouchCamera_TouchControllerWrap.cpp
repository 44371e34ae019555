// TouchCamera.TouchController: the touch camera's input controller. Scripts
// listen to its nine gesture events with the delegates of the sub-module
// TouchCamera.TouchController (or plain functions): Add<Event>(cb) adds a
// listener, Remove<Event>(cb) removes the one an equal callback added.
#include "Scripts/LuaGenerate/LuaPlatformWraps.h"

#include "Scripts/LuaGenerate/LuaPlatformTypes.h"
#include "host/input/TouchCamera.h"
#include "host/lua/LuaState.h"

namespace {

using Host::TouchInputController;
using Host::Lua::AsMethod;
namespace Touch = TavikGame::LuaGenerate::Touch;

// A script listener in a host event list; found again by its callback.
template <class CB>
struct TouchScriptListener {
    // Left public because RemoveTouchListener compares it to find the entry.
    CB callback;
    template <class... A>
    void operator()(const A&... args) const {
        callback(args...);
    }
};

// The extended pinch reaches scripts as its four numbers.
struct TouchScriptPinchListener {
    Touch::ExtendedPinchUpdateCallback callback;
    void operator()(const TouchInputController::PinchData& d) const {
        // The values are passed by position, so this order is part of what script callbacks rely
        // on.
        callback(d.centre, d.distance, d.startDistance, d.previousDistance);
    }
};

// Listener is named by the caller, as it cannot be deduced; it sets the type that
// RemoveTouchListener must look for.
template <class Listener, class Event, class CB>
void AddTouchListener(Event& event, const CB& cb) {
    // A nil callback is refused here, so it cannot sit in the list and fail when the gesture
    // fires.
    if (cb.IsNull()) throw std::invalid_argument("a callback expected, got nil");
    // Duplicates are not checked: a callback added twice has two entries and needs two removals.
    event.push_back(Listener{cb});
}

// Removes the first match only: with A, B, A in the list, removing A leaves B, A. A callback that
// is not found changes nothing.
template <class Listener, class Event, class CB>
void RemoveTouchListener(Event& event, const CB& cb) {
    for (auto it = event.begin(); it != event.end(); ++it) {
        // target gives null when the entry holds another type, so listeners added by host code are
        // passed over.
        const Listener* l = it->template target<Listener>();
        if (l && l->callback == cb) {
            // The erase invalidates the iterator, so the loop must end here.
            event.erase(it);
            return;
        }
    }
}

// Binds an Add and Remove pair for one event, so "Click" gives AddClick and RemoveClick. The event
// is a member pointer, captured by value and applied to the controller at call time. Both lambdas
// use the same L; with different types, Remove would never find what Add stored.
template <class CB, class Builder, class Event>
void TouchEventMembers(Builder& c, const std::string& name, Event TouchInputController::*event) {
    using L = TouchScriptListener<CB>;
    c.Method("Add" + name,
             AsMethod([event](TouchInputController* t, const CB& cb) { AddTouchListener<L>(t->*event, cb); }));
    c.Method("Remove" + name,
             AsMethod([event](TouchInputController* t, const CB& cb) { RemoveTouchListener<L>(t->*event, cb); }));
}

} // namespace

void TouchCamera_TouchControllerWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<TouchInputController, Host::ScriptBehaviour>("TouchController");
    c.Method("Process", &TouchInputController::Process);
    TouchEventMembers<Touch::PositionCallback>(c, "DragStart", &TouchInputController::OnDragStart);
    // The script name differs from the host's: AddOnePoint listens to OnFingerDown.
    TouchEventMembers<Touch::PositionCallback>(c, "OnePoint", &TouchInputController::OnFingerDown);
    TouchEventMembers<Touch::DragUpdateCallback>(c, "DragUpdate", &TouchInputController::OnDragUpdate);
    TouchEventMembers<Touch::PositionCallback>(c, "DragStop", &TouchInputController::OnDragStop);
    TouchEventMembers<Touch::PinchStartCallback>(c, "PinchStart", &TouchInputController::OnPinchStart);
    TouchEventMembers<Touch::PinchUpdateCallback>(c, "PinchUpdate", &TouchInputController::OnPinchUpdate);
    // Written out by hand because this event carries a PinchData, which TouchScriptPinchListener
    // must unpack; TouchEventMembers would hand the struct on whole.
    c.Method("AddExtendedPinchUpdate",
             AsMethod([](TouchInputController* t, const Touch::ExtendedPinchUpdateCallback& cb) {
                 AddTouchListener<TouchScriptPinchListener>(t->OnPinchUpdateExtended, cb);
             }));
    c.Method("RemoveExtendedPinchUpdate",
             AsMethod([](TouchInputController* t, const Touch::ExtendedPinchUpdateCallback& cb) {
                 RemoveTouchListener<TouchScriptPinchListener>(t->OnPinchUpdateExtended, cb);
             }));
    TouchEventMembers<Touch::LongTapProgressCallback>(c, "LongTapProgress", &TouchInputController::OnLongTapProgress);
    TouchEventMembers<Touch::ClickCallback>(c, "Click", &TouchInputController::OnClick);
    c.ToString();
    c.Var("dragThreshold", &TouchInputController::dragThreshold);
    c.Var("longTapSeconds", &TouchInputController::longTapSeconds);
    // The gesture state is read-only to scripts, unlike the two tuning values above, which are
    // bound as variables.
    c.PropRO("isDragging", &TouchInputController::isDragging);
    c.PropRO("isPinching", &TouchInputController::isPinching);
    c.End();
}
