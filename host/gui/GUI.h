#pragma once
// The immediate-mode GUI pass: windows, tab bars, vertical layouts, scroll
// views and labels, called from OnGUI. Every call of the current frame is
// recorded (GUIRecord) and reported to the draw list as overlay rectangles,
// so tests and snapshots see what would be on screen.
//
// Coordinates are screen pixels from the top-left corner. The engine runs
// OnGUI once per frame; during that call Event::current() is a Repaint
// event. Layout inside a window is a single vertical flow: a 20-pixel title
// bar, then each element below the previous one with a 2-pixel gap. A tab
// bar button takes a left mouse press (Input) that lands on it: the bar
// then returns that button's index.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Host {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

enum class EventType { MouseDown, MouseUp, MouseDrag, KeyDown, KeyUp, ScrollWheel, Repaint, Layout, Used };
std::string ToString(EventType type);

class Event {
public:
    /// The event of the GUI pass that is running (Repaint outside a pass).
    static const Event& current();
    EventType type() const { return m_type; }

private:
    friend class GUI;
    EventType m_type = EventType::Repaint;
};

struct GUIStyle {
    int fontSize = 12;
    glm::vec4 textColor{1.0f};
};

/// One recorded GUI call.
struct GUIOp {
    std::string kind;  // "window", "toolbar", "beginVertical", "endVertical", "beginScrollView", "endScrollView", "label"
    int id = 0;
    Rect rect;
    std::string text;  // window title, label text; tab labels joined by '|'
    int fontSize = 0;
    glm::vec4 textColor{1.0f};
    int selected = -1;
    glm::vec2 scroll{0.0f};
    int depth = 0;     // nesting inside windows, layouts and scroll views
};

class GUI {
public:
    /// A window with content drawn by `func(id)`; returns its rectangle.
    static Rect Window(int id, const Rect& rect, const std::function<void(int)>& func, const std::string& title);
    /// A tab bar; returns the selected index (changed by a press on a tab).
    static int Toolbar(int selected, const std::vector<std::string>& texts);
    static void BeginVertical();
    static void EndVertical();
    /// A scroll view over the rest of the window; returns the position,
    /// clamped by the content height the view had in the previous frame.
    static glm::vec2 BeginScrollView(const glm::vec2& position);
    static void EndScrollView();
    static void Label(const std::string& text, const GUIStyle& style = {});

    /// Runs `fn` as a GUI pass of the given event type (tests; the engine's
    /// OnGUI is a Repaint pass). The pass's record replaces the frame's.
    static void RunPass(EventType type, const std::function<void()>& fn);

    /// What the GUI calls of the current frame (or of the last pass) did.
    static const std::vector<GUIOp>& record();
    /// Turns the record into draw-list overlay rectangles (registered once, source "gui").
    static void EnsureOverlay();
    /// Forgets the record and the layout memory (tests).
    static void Reset();
};

} // namespace Host
