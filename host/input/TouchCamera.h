#pragma once
// The touch-driven map camera.
//
// TouchInputController turns the sampled touches (or, without touches, the
// left mouse button as finger 0) into gestures and raises nine events:
//   OnFingerDown(pos)                       first finger down (one-point input)
//   OnDragStart(startPos)                   the finger moved more than dragThreshold pixels
//   OnDragUpdate(startPos, pos, delta)      every frame of a drag
//   OnDragStop(pos)                         drag finger lifted, or a second finger joined
//   OnPinchStart(centre, distance)          a second finger went down
//   OnPinchUpdate(centre, distance, startDistance)          every frame of a pinch
//   OnPinchUpdateExtended(PinchData)                        the same with the previous distance
//   OnLongTapProgress(progress 0..1)        a finger held still, per frame
//   OnClick(pos, isLongTap)                 a finger lifted without dragging
// A finger left after a pinch starts a new gesture without a click.
//
// TouchCamera (on the camera's object, next to its controller) pans the
// camera so that the ground point under the finger stays under it, and
// pinch-zooms its field of view within [camZoomMin, camZoomMax]. Its zoom
// setter also shows the troop and title roots exactly when the new field of
// view is at least 8 degrees, then clamps the camera into its boundary.
// Positions are screen pixels from the bottom-left. Main thread only.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace Host {

class Camera;
class GameObject;

class TouchInputController : public ScriptBehaviour {
    HOST_COMPONENT(TouchInputController, "Host.TouchInputController")
    struct PinchData {
        glm::vec2 centre{0.0f};
        float distance = 0.0f;
        float startDistance = 0.0f;
        float previousDistance = 0.0f;
    };
    template <class... A>
    using Event = std::vector<std::function<void(A...)>>;

    TouchInputController() = default;
    TouchInputController(const TouchInputController& other)
        : ScriptBehaviour(other), dragThreshold(other.dragThreshold), longTapSeconds(other.longTapSeconds) {}

    Event<glm::vec2> OnFingerDown;
    Event<glm::vec2> OnDragStart;
    Event<glm::vec2, glm::vec2, glm::vec2> OnDragUpdate;
    Event<glm::vec2> OnDragStop;
    Event<glm::vec2, float> OnPinchStart;
    Event<glm::vec2, float, float> OnPinchUpdate;
    Event<const PinchData&> OnPinchUpdateExtended;
    Event<float> OnLongTapProgress;
    Event<glm::vec2, bool> OnClick;

    /// Pixels a finger must move before a drag starts.
    float dragThreshold = 8.0f;
    /// Seconds of holding still that make a long tap.
    float longTapSeconds = 0.8f;

    bool isDragging() const { return m_dragging; }
    bool isPinching() const { return m_pinching; }
    /// Reads this frame's input and raises the events; runs once per frame
    /// (later calls in the same frame do nothing).
    void Process();

protected:
    void Update() override { Process(); }

private:
    int m_processedFrame = -1;
    int m_fingers = 0;
    bool m_dragging = false;
    bool m_pinching = false;
    bool m_gestureValid = false;  // a one-finger gesture that may still click
    glm::vec2 m_start{0.0f}, m_last{0.0f};
    float m_downTime = 0.0f;
    float m_pinchStart = 0.0f, m_pinchPrev = 0.0f;
};

class TouchCamera : public ScriptBehaviour {
    HOST_COMPONENT(TouchCamera, "Host.TouchCamera")
    TouchCamera() = default;
    TouchCamera(const TouchCamera& other)
        : ScriptBehaviour(other), m_zoomMin(other.m_zoomMin), m_zoomMax(other.m_zoomMax),
          m_boundaryMin(other.m_boundaryMin), m_boundaryMax(other.m_boundaryMax), m_groundY(other.m_groundY) {}

    /// Lower and upper zoom limits (field of view, degrees; default 6 and 16).
    float camZoomMin() const { return m_zoomMin; }
    float camZoomMax() const { return m_zoomMax; }
    void SetCamZoomMin(float fov) { m_zoomMin = fov; }
    void SetCamZoomMax(float fov) { m_zoomMax = fov; }
    /// The zoom setter: field of view clamped into the limits, then the troop
    /// and title roots active exactly when it is >= 8, then the boundary applied.
    float camZoom() const;
    void SetCamZoom(float fov);
    /// The roots the zoom setter shows and hides (either may be null).
    void SetZoomLinkedRoots(GameObject* troopRoot, GameObject* titleRoot);

    /// True while a finger drags the view.
    bool isDragging() const;
    /// Camera x and z stay within this rectangle (x, z pairs).
    void SetBoundary(const glm::vec2& min, const glm::vec2& max);
    /// Height of the ground plane the pan follows (default 0).
    void SetGroundLevel(float y) { m_groundY = y; }

    Camera* camera() const;
    TouchInputController* touchInput() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void ApplyBoundary();
    bool GroundPoint(const glm::vec2& screen, glm::vec3& out) const;

    float m_zoomMin = 6.0f;
    float m_zoomMax = 16.0f;
    glm::vec2 m_boundaryMin{-1e6f, -1e6f};
    glm::vec2 m_boundaryMax{1e6f, 1e6f};
    float m_groundY = 0.0f;
    WeakRef<GameObject> m_troopRoot;
    WeakRef<GameObject> m_titleRoot;
    float m_pinchStartFov = 0.0f;
    bool m_subscribed = false;
};

} // namespace Host
