#pragma once
// Touch and mouse input, sampled once per frame, and the injector through
// which tests and the runner feed it (there is no device on the host).
//
// Positions are screen pixels from the bottom-left corner. Injected events
// take effect at the start of the next frame that reads input: during a
// frame every reader sees the same touches and buttons. Within one frame a
// finger that begins is reported as Began (with its latest position); its
// end is held back to the following frame so that Began and Ended are each
// seen once. Ended and cancelled touches are listed for one frame, then
// dropped; a touch that did not move in a frame is Stationary.
// Main thread only.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
std::string ToString(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount();
    /// Touch by index (0-based, in the order the fingers went down); a
    /// default touch when out of range.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    /// Buttons 0 (left), 1 (right), 2 (middle): held / went down this frame / went up this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static bool touchSupported() { return true; }
};

class InputInjector {
public:
    static void TouchBegin(int fingerId, const glm::vec2& position);
    static void TouchMove(int fingerId, const glm::vec2& position);
    static void TouchEnd(int fingerId);
    static void TouchCancel(int fingerId);
    static void MouseMove(const glm::vec2& position);
    static void MouseDown(int button, const glm::vec2& position);
    static void MouseUp(int button);
    /// Forgets every touch, button and pending event (tests).
    static void Reset();
};

} // namespace Host
