#pragma once
// A small on-screen log viewer for testers: every line of the main-thread log
// goes into one queue per log type, and the queue of the chosen tab is drawn
// with the immediate-mode GUI (a window, a tab bar, a scroll view of labels).
// Hidden at start; three fingers (or mouse buttons 0 and 1 held together)
// toggle it at most once every two seconds, and so does a touch held for two
// seconds in total in the 150 x 150 pixel square at the top-right corner.
// Nothing in the client creates it: a scene object carries it (the runner
// adds one on request). Main thread only.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "host/Log.h"
#include "host/gui/GUI.h"
#include "host/scene/Component.h"

namespace VornConsole {

class ImmediateGuiConsole : public Host::ScriptBehaviour {
    HOST_COMPONENT(ImmediateGuiConsole, "VornConsole.ImmediateGuiConsole")

    static constexpr int LOG_TYPE_COUNT = 5;
    using LogQueue = std::deque<std::string>;

    static const int MAX_LOG;
    static const int WND_ID;
    static const float EDGE_X;
    static const float EDGE_Y;

    ImmediateGuiConsole();

    /// The running console, set when it starts; null before.
    static ImmediateGuiConsole* Instance();

    /// The main-thread log hook: the line (and, for Error, Warning and
    /// Exception, its stack trace) goes to the queue of its type.
    void LogCallback(const std::string& condition, const std::string& stackTrace, Host::LogType type);
    /// Drops the oldest lines while the queue holds MAX_LOG or more, adds
    /// the text, then the stack trace as a line of its own when not empty.
    static void Enqueue(LogQueue& queue, const std::string& text, const std::string& stackTrace);
    /// The corner-hold gesture.
    void checkVisibility();
    /// The window's content.
    void WindowFunc(int id);

    bool Visible = false;

    const std::array<std::string, LOG_TYPE_COUNT>& logTypeNames() const { return logTypeNames_; }
    const LogQueue& logList(Host::LogType type) const { return logList_[static_cast<int>(type)]; }
    glm::vec2 scrollPos(Host::LogType type) const { return scrollPos_[static_cast<int>(type)]; }
    int logTypeChoose() const { return logTypeChoose_; }
    float menuTimer() const { return _menuTimer; }
    const Host::Rect& rcWindow() const { return rcWindow_; }

    /// Draws the window in layout and repaint passes while visible.
    void OnGUI() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::array<std::string, LOG_TYPE_COUNT> logTypeNames_;
    std::array<LogQueue, LOG_TYPE_COUNT> logList_;
    std::array<glm::vec2, LOG_TYPE_COUNT> scrollPos_;
    float CoolDown_ = 0;
    float _menuTimer = 0;
    bool _cheatMenuVisible = false;
    int logTypeChoose_ = 3;
    Host::Rect rcWindow_;
    Host::GUIStyle fontStyle;
    int m_hookId = 0;
};

} // namespace VornConsole
