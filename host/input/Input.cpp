/*
 * Injected touch and mouse events wait in one queue until the first read of a frame, when Sync
 * ages the old state and applies them in order. The getters call Sync before they look at the
 * shared State, so reads within a frame agree even if more events are injected between them. An
 * event that would hide a fresh Began, press or release stops the queue; it and everything behind
 * it wait for the next sampled frame.
 */
#include "host/input/Input.h"

#include <algorithm>
#include <set>

#include "host/Log.h"
#include "host/Time.h"

namespace Host {

std::string ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "Began";
}

namespace {

enum class Kind { TouchBegin, TouchMove, TouchEnd, TouchCancel, MouseMove, MouseDown, MouseUp };
struct Pending {
    Kind kind;
    int id;  // finger or button
    glm::vec2 position;
};

constexpr int kButtons = 3;

struct State {
    int frame = -1;
    // False until the first sample, which then runs whatever the frame count is.
    bool synced = false;
    std::vector<Touch> touches;
    bool held[kButtons] = {false, false, false};
    bool down[kButtons] = {false, false, false};
    bool up[kButtons] = {false, false, false};
    glm::vec2 mouse{0.0f};
    std::vector<Pending> pending;
};

State& S() {
    static State s;
    return s;
}

Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Brings the sampled state to the current frame: ages last frame's touches
// and buttons, then applies what was injected since.
void Sync() {
    State& s = S();
    int frame = Time::frameCount();
    // Ageing happens per sampled frame, not per engine frame: if input is read in frames 5 and 9,
    // the touches age once between them.
    if (s.synced && s.frame == frame) return;
    s.synced = true;
    s.frame = frame;
    // Ageing must come before the queue is applied, so that a touch ended below stays listed until
    // the next sample.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;

    // What this sample has already applied. Begin, move and end of one finger queued together give
    // Began at the moved position now, with the end left in the queue; the next sample shows
    // Ended, and the one after drops the touch.
    std::set<int> begun, endedButtons, pressed;
    size_t applied = 0;
    for (; applied < s.pending.size(); ++applied) {
        const Pending& e = s.pending[applied];
        bool stop = false;
        switch (e.kind) {
            case Kind::TouchBegin:
                if (FindTouch(e.id)) {
                    // A second begin for a finger that began in this same sample waits, otherwise
                    // the first Began would be replaced unseen.
                    if (begun.count(e.id)) { stop = true; break; }
                    Debug::LogWarning("Input: finger " + std::to_string(e.id) + " began twice; the first touch ends");
                    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                                   [&](const Touch& t) { return t.fingerId == e.id; }),
                                    s.touches.end());
                }
                s.touches.push_back(Touch{e.id, e.position, glm::vec2(0.0f), TouchPhase::Began});
                begun.insert(e.id);
                break;
            case Kind::TouchMove:
                if (Touch* t = FindTouch(e.id)) {
                    if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) { stop = true; break; }
                    // Several moves in one sample add up: from x 10 to 14 to 20 gives a delta of
                    // 10. A touch that has just begun collects a delta too, but keeps its Began
                    // phase.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case Kind::TouchEnd:
            case Kind::TouchCancel:
                if (Touch* t = FindTouch(e.id)) {
                    if (begun.count(e.id)) { stop = true; break; }  // seen as Began first
                    t->phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case Kind::MouseMove: s.mouse = e.position; break;
            case Kind::MouseDown:
                // A press after a release in the same sample waits, as does a release after a
                // press below, so down and up are not both true for one button.
                if (endedButtons.count(e.id)) { stop = true; break; }
                s.mouse = e.position;
                // Pressing a button that is already held does not report down again.
                if (!s.held[e.id]) s.down[e.id] = true;
                s.held[e.id] = true;
                pressed.insert(e.id);
                break;
            case Kind::MouseUp:
                if (pressed.count(e.id)) { stop = true; break; }
                if (s.held[e.id]) s.up[e.id] = true;
                s.held[e.id] = false;
                endedButtons.insert(e.id);
                break;
        }
        // The breaks above leave just the switch. This one ends the loop before applied is
        // incremented, so the event that stopped it remains first in the queue after the erase.
        if (stop) break;
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(applied));
}

bool ValidButton(int button) { return button >= 0 && button < kButtons; }

} // namespace

int Input::touchCount() {
    Sync();
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    Sync();
    const auto& t = S().touches;
    // The default touch has finger 0 and phase Began, so it looks like a real one; callers have to
    // check the index against touchCount.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[index];
}

std::vector<Touch> Input::touches() {
    Sync();
    return S().touches;
}

bool Input::GetMouseButton(int button) {
    Sync();
    // The range check comes first, so an invalid button reads as false without indexing the array.
    return ValidButton(button) && S().held[button];
}
bool Input::GetMouseButtonDown(int button) {
    Sync();
    return ValidButton(button) && S().down[button];
}
bool Input::GetMouseButtonUp(int button) {
    Sync();
    return ValidButton(button) && S().up[button];
}
glm::vec2 Input::mousePosition() {
    Sync();
    return S().mouse;
}

void InputInjector::TouchBegin(int fingerId, const glm::vec2& p) { S().pending.push_back({Kind::TouchBegin, fingerId, p}); }
void InputInjector::TouchMove(int fingerId, const glm::vec2& p) { S().pending.push_back({Kind::TouchMove, fingerId, p}); }
// The end carries no position; the touch keeps the last one it had.
void InputInjector::TouchEnd(int fingerId) { S().pending.push_back({Kind::TouchEnd, fingerId, {}}); }
void InputInjector::TouchCancel(int fingerId) { S().pending.push_back({Kind::TouchCancel, fingerId, {}}); }
void InputInjector::MouseMove(const glm::vec2& p) { S().pending.push_back({Kind::MouseMove, 0, p}); }
void InputInjector::MouseDown(int button, const glm::vec2& p) {
    // Sync indexes the button arrays with this number unchecked, so a bad one has to be refused
    // before it is queued.
    if (!ValidButton(button)) {
        Debug::LogError("InputInjector.MouseDown: no mouse button " + std::to_string(button));
        return;
    }
    S().pending.push_back({Kind::MouseDown, button, p});
}
void InputInjector::MouseUp(int button) {
    if (!ValidButton(button)) {
        Debug::LogError("InputInjector.MouseUp: no mouse button " + std::to_string(button));
        return;
    }
    S().pending.push_back({Kind::MouseUp, button, {}});
}
void InputInjector::Reset() {
    S() = State{};
    // The current frame counts as sampled: what is injected next shows in the next frame.
    S().frame = Time::frameCount();
    S().synced = true;
}

} // namespace Host
