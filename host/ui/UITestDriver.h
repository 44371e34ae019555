#pragma once
// Drives the UI the way a player would, for tests and scripted runs: finds
// objects by path, reads what is shown, injects touches, clicks, keys, drags
// and scrolling, steps frames, and keeps a log of the input events delivered.
// Also: a text dump of the visible tree and the draw list a software renderer
// paints (UIDrawItems.h). Tests only: the renderer reads the tree through
// UIToolkitOverlay. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/UIDrawItems.h"
#include "host/ui/UIRoot.h"

namespace Host {

enum class UITouchPhase { Began, Moved, Ended };

class UITestDriver {
public:
    explicit UITestDriver(UIRoot& root = UIRoot::inst());
    ~UITestDriver();
    UITestDriver(const UITestDriver&) = delete;
    UITestDriver& operator=(const UITestDriver&) = delete;

    /// "init_window/com_box/btn_confirm": the first part names a root child
    /// (its own name, its scene-object name or the name of a window's content
    /// pane); then children by name, looking through windows into their
    /// content panes; "#3" takes the child at index 3 (list rows).
    UIObject* Find(const std::string& path) const;
    template <class T>
    T* Find(const std::string& path) const { return dynamic_cast<T*>(Find(path)); }

    bool IsVisible(const std::string& path) const;
    std::string Text(const std::string& path) const;
    /// Selected page of a controller of the object; -1 when missing.
    int Page(const std::string& path, const std::string& controller) const;
    int Order(const std::string& path) const;
    /// Root-space position of the object's top-left corner; none when missing.
    std::optional<UIPoint> Position(const std::string& path) const;
    /// Screen point at the centre of an object.
    std::optional<UIPoint> ScreenCenter(const std::string& path) const;

    /// Touch down and up at the object's centre (touch id 0). False when the
    /// object is missing or not visible; the click still goes to whatever is
    /// on top at that point.
    bool Click(const std::string& path);
    void ClickAt(UIPoint screen, int touchId = 0);
    void Touch(int touchId, float x, float y, UITouchPhase phase);
    void Key(int keyCode);
    /// Types into a text input (fires its change event).
    bool Type(const std::string& path, const std::string& text);
    /// Touch at `from`, move in `steps` steps to `to`, release.
    void DragAt(UIPoint from, UIPoint to, int steps = 4, int touchId = 0);
    bool Drag(const std::string& fromPath, const std::string& toPath, int steps = 4);
    /// Sets the vertical scroll position of a scrolling component or list.
    bool Scroll(const std::string& path, float posY);
    /// Advances the UI (transitions, window updates) by frames of dt.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);

    /// "onClick init_window/com_box/btn_confirm", one per delivered input event.
    const std::vector<std::string>& eventLog() const { return m_log; }
    void ClearLog() { m_log.clear(); }

    /// Indented lines of the visible tree: kind, name, rectangle, text, pages, order.
    std::string Dump() const;
    static std::string Dump(const UIObject& obj);

    /// What to paint, back to front (invisible objects left out): the
    /// driver's root through CollectUIDrawItems.
    std::vector<UIDrawItem> DrawList() const;

private:
    UIRoot& m_root;
    std::vector<std::string> m_log;
};

} // namespace Host
