/*
 * Sampled input becomes gestures in the controller's Process, and the camera component turns drags
 * into panning and pinches into field of view. Process compares this frame's live fingers with the
 * previous count to decide whether a gesture starts, goes on or ends. Awake subscribes the
 * camera's handlers to the controller on the same object, adding one if needed. Both components
 * call Process from Update, and the first call in a frame does the work. Zooming, panning and a
 * new boundary all end by clamping the camera's position.
 */
#include "host/input/TouchCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "host/Time.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace Host {

namespace {
template <class E, class... A>
void Raise(const E& event, const A&... args) {
    // Subscribing may reallocate the list, which would break a loop over the original. A handler
    // added during the call first hears the next event.
    auto copy = event;  // a handler may subscribe others
    for (auto& f : copy)
        if (f) f(args...);
}

struct Pointer {
    glm::vec2 position;
    bool ended;
};

// Fingers of this frame: the touches, or the left mouse button as one finger.
std::vector<Pointer> Pointers() {
    std::vector<Pointer> out;
    // Any listed touch, even one that has just ended, takes precedence over the mouse.
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches())
            out.push_back({t.position, t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
        return out;
    }
    if (Input::GetMouseButton(0)) out.push_back({Input::mousePosition(), false});
    else if (Input::GetMouseButtonUp(0)) out.push_back({Input::mousePosition(), true});
    return out;
}
} // namespace

void TouchInputController::Process() {
    int frame = Time::frameCount();
    if (frame == m_processedFrame) return;
    m_processedFrame = frame;

    std::vector<Pointer> all = Pointers();
    std::vector<glm::vec2> down;
    // Lifted pointers do not count as fingers, but they stay in all so that their last position
    // can be reported below.
    for (const auto& p : all)
        if (!p.ended) down.push_back(p.position);
    int fingers = static_cast<int>(down.size());
    float now = Time::time();

    if (fingers >= 2) {
        glm::vec2 centre = (down[0] + down[1]) * 0.5f;
        float distance = glm::length(down[1] - down[0]);
        if (!m_pinching) {
            // A drag is closed before the pinch opens, so listeners see the two gestures one after
            // the other. Clearing m_gestureValid rules out a click when the fingers lift.
            if (m_dragging) Raise(OnDragStop, m_last);
            m_dragging = false;
            m_gestureValid = false;
            m_pinching = true;
            m_pinchStart = m_pinchPrev = distance;
            Raise(OnPinchStart, centre, distance);
        } else {
            Raise(OnPinchUpdate, centre, distance, m_pinchStart);
            Raise(OnPinchUpdateExtended, PinchData{centre, distance, m_pinchStart, m_pinchPrev});
            m_pinchPrev = distance;
        }
    } else if (fingers == 1) {
        glm::vec2 pos = down[0];
        // A new first finger, or the one left after a pinch. Restarting from its current position
        // keeps the pinch movement out of the next drag; OnFingerDown is raised just for a new
        // finger.
        if (m_pinching || m_fingers == 0) {
            bool fresh = m_fingers == 0;
            m_pinching = false;
            m_dragging = false;
            m_gestureValid = fresh;  // after a pinch the remaining finger never clicks
            m_start = m_last = pos;
            m_downTime = now;
            if (fresh) Raise(OnFingerDown, pos);
        } else {
            // With a threshold of 8, moving exactly 8 pixels is not yet a drag. At x 100, 106, 110
            // the drag starts in the third frame with start 100 and a delta of 4; the first 6
            // pixels appear in no delta.
            if (!m_dragging && glm::length(pos - m_start) > dragThreshold) {
                m_dragging = true;
                m_gestureValid = false;
                Raise(OnDragStart, m_start);
            }
            if (m_dragging) {
                Raise(OnDragUpdate, m_start, pos, pos - m_last);
            } else if (m_gestureValid && longTapSeconds > 0.0f) {
                // With 0.8 seconds, holding for 0.4 reports 0.5. The value stays at 1 once the
                // time is reached, and the tap itself is reported when the finger lifts.
                Raise(OnLongTapProgress, std::min(1.0f, (now - m_downTime) / longTapSeconds));
            }
            m_last = pos;
        }
    } else if (m_fingers > 0) {
        // If the pointer is gone without an ended entry, its last known position stands in. Two
        // pinching fingers lifted together raise nothing here, as both flags are already false.
        glm::vec2 pos = all.empty() ? m_last : all[0].position;
        if (m_dragging) Raise(OnDragStop, pos);
        else if (m_gestureValid) Raise(OnClick, pos, longTapSeconds > 0.0f && now - m_downTime >= longTapSeconds);
        m_dragging = m_pinching = m_gestureValid = false;
    }
    m_fingers = fingers;
}

// ---- TouchCamera -------------------------------------------------------------

Camera* TouchCamera::camera() const { return GetComponent<Camera>(); }
TouchInputController* TouchCamera::touchInput() const { return GetComponent<TouchInputController>(); }

void TouchCamera::Awake() {
    TouchInputController* input = touchInput();
    if (!input) input = gameObject()->AddComponent<TouchInputController>();
    // The handlers are added once, however often Awake runs. A copied component starts with
    // m_subscribed false and subscribes for itself.
    if (!input || m_subscribed) return;
    m_subscribed = true;
    // The handlers live in the controller's lists and may outlast this component, so they hold a
    // weak reference and do nothing once it is gone.
    WeakRef<TouchCamera> self(this);
    input->OnDragUpdate.push_back([self](glm::vec2, glm::vec2 pos, glm::vec2 delta) {
        TouchCamera* me = self.Get();
        Camera* cam = me ? me->camera() : nullptr;
        if (!cam) return;
        glm::vec3 now, before;
        // Both points are taken with the camera where it is now. If the finger went from ground x
        // 10 to 12, the camera moves by -2, which brings the point at 10 back under it. When
        // either ray misses the ground, this step is skipped.
        if (!me->GroundPoint(pos, now) || !me->GroundPoint(pos - delta, before)) return;
        glm::vec3 move = before - now;
        move.y = 0.0f;
        cam->transform()->SetPosition(cam->transform()->position() + move);
        me->ApplyBoundary();
    });
    input->OnPinchStart.push_back([self](glm::vec2, float) {
        if (TouchCamera* me = self.Get())
            if (Camera* cam = me->camera()) me->m_pinchStartFov = cam->fieldOfView();
    });
    input->OnPinchUpdate.push_back([self](glm::vec2, float distance, float startDistance) {
        TouchCamera* me = self.Get();
        if (!me || distance <= 0.0f || startDistance <= 0.0f) return;
        // Fingers apart narrow the view (zoom in).
        me->SetCamZoom(me->m_pinchStartFov * startDistance / distance);
    });
}

void TouchCamera::Update() {
    if (TouchInputController* input = touchInput()) input->Process();
}

bool TouchCamera::isDragging() const {
    TouchInputController* input = touchInput();
    return input && input->isDragging();
}

float TouchCamera::camZoom() const {
    Camera* cam = camera();
    return cam ? cam->fieldOfView() : 0.0f;
}

void TouchCamera::SetCamZoom(float fov) {
    Camera* cam = camera();
    if (!cam) return;
    // The limit setters accept any order, and std::clamp requires lo <= hi. A changed limit takes
    // effect at the next zoom call.
    float lo = std::min(m_zoomMin, m_zoomMax), hi = std::max(m_zoomMin, m_zoomMax);
    cam->SetFieldOfView(std::clamp(fov, lo, hi));
    bool show = cam->fieldOfView() >= 8.0f;
    if (GameObject* troops = m_troopRoot.Get()) troops->SetActive(show);
    if (GameObject* titles = m_titleRoot.Get()) titles->SetActive(show);
    ApplyBoundary();
}

void TouchCamera::SetZoomLinkedRoots(GameObject* troopRoot, GameObject* titleRoot) {
    m_troopRoot = troopRoot;
    m_titleRoot = titleRoot;
}

void TouchCamera::SetBoundary(const glm::vec2& min, const glm::vec2& max) {
    // Corners may come in any order, as each axis is sorted separately. The y of these vectors
    // holds world z.
    m_boundaryMin = glm::min(min, max);
    m_boundaryMax = glm::max(min, max);
    ApplyBoundary();
}

void TouchCamera::ApplyBoundary() {
    Camera* cam = camera();
    if (!cam) return;
    glm::vec3 p = cam->transform()->position();
    // This limits where the camera stands, not what it sees, and leaves its height alone. At the
    // edge, the ground no longer follows the finger.
    glm::vec3 clamped(std::clamp(p.x, m_boundaryMin.x, m_boundaryMax.x), p.y,
                      std::clamp(p.z, m_boundaryMin.y, m_boundaryMax.y));
    if (clamped != p) cam->transform()->SetPosition(clamped);
}

bool TouchCamera::GroundPoint(const glm::vec2& screen, glm::vec3& out) const {
    Camera* cam = camera();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay(screen.x, screen.y);
    float enter = 0.0f;
    // On a miss, out is left unwritten, so callers must test the result first.
    if (!Plane(glm::vec3(0, 1, 0), glm::vec3(0, m_groundY, 0)).Raycast(ray, enter)) return false;
    out = ray.GetPoint(enter);
    return true;
}

} // namespace Host
