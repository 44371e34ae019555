/*
 * Keeps recent log lines in one queue per log type and draws them in an immediate-mode window with
 * a tab for each type. Start hooks the main-thread log, whose handler files messages through
 * LogCallback and Enqueue, and OnGUI draws the chosen tab's queue while Visible is set. Update
 * flips Visible on either of two gestures. The numeric value of the log type is the index shared
 * by tab names, queues and scroll positions.
 */
#include "Core/Console/ImmediateGuiConsole.h"

#include <exception>

#include "host/Application.h"
#include "host/Time.h"
#include "host/gui/MainThreadLog.h"
#include "host/input/Input.h"
#include "host/scene/GameObject.h"

namespace VornConsole {

const int ImmediateGuiConsole::MAX_LOG = 250;
const int ImmediateGuiConsole::WND_ID = 5173;
const float ImmediateGuiConsole::EDGE_X = 400.0f;
const float ImmediateGuiConsole::EDGE_Y = 0.0f;

namespace {

constexpr float kGestureCoolDown = 2.0f;
constexpr float kCornerHoldSeconds = 2.0f;
constexpr float kCornerSize = 150.0f;

Host::WeakRef<ImmediateGuiConsole>& ImmediateInstance() {
    static Host::WeakRef<ImmediateGuiConsole> instance;
    return instance;
}

} // namespace

ImmediateGuiConsole::ImmediateGuiConsole() {
    // This order has to match the numeric values of LogType, because LogCallback files by the cast
    // value while the tab index picks the queue; a mismatch would show lines under the wrong name.
    static const Host::LogType order[LOG_TYPE_COUNT] = {Host::LogType::Error, Host::LogType::Assert, Host::LogType::Warning,
                                                       Host::LogType::Log, Host::LogType::Exception};
    for (int i = 0; i < LOG_TYPE_COUNT; ++i) {
        logTypeNames_[i] = "\n" + Host::ToString(order[i]) + "\n";
        scrollPos_[i] = glm::vec2(0.0f, 1.0f);
    }
    fontStyle.fontSize = 20;
    fontStyle.textColor = glm::vec4(1.0f, 1.0f, 0.5f, 1.0f);
}

ImmediateGuiConsole* ImmediateGuiConsole::Instance() { return ImmediateInstance().Get(); }

void ImmediateGuiConsole::Awake() { Host::Object::DontDestroyOnLoad(gameObject()); }

void ImmediateGuiConsole::Start() {
    SetEnabled(true);
    ImmediateInstance() = Host::WeakRef<ImmediateGuiConsole>(this);
    // The handler holds a weak reference, so a message that arrives after the component is gone is
    // dropped instead of reaching a dead object.
    m_hookId = Host::MainThreadLog::AddHandler(
        [ref = Host::WeakRef<ImmediateGuiConsole>(this)](const std::string& text, const std::string& stack, Host::LogType type) {
            if (ImmediateGuiConsole* self = ref.Get()) self->LogCallback(text, stack, type);
        });
}

void ImmediateGuiConsole::OnDestroy() {
    // The console lives for the run; a destroyed one (tests) leaves no hook behind.
    if (m_hookId) Host::MainThreadLog::RemoveHandler(m_hookId);
    m_hookId = 0;
    // Clears the shared reference only if it still points here, so a console started later keeps
    // its place.
    if (ImmediateInstance().Get() == this) ImmediateInstance() = nullptr;
}

void ImmediateGuiConsole::LogCallback(const std::string& condition, const std::string& stackTrace, Host::LogType type) {
    int index = static_cast<int>(type);
    if (index < 0 || index >= LOG_TYPE_COUNT) return;
    // Assert and plain Log entries are stored without their stack trace.
    bool keepStack = type == Host::LogType::Error || type == Host::LogType::Warning || type == Host::LogType::Exception;
    Enqueue(logList_[index], condition, keepStack ? stackTrace : std::string());
    scrollPos_[index] = glm::vec2(0.0f, 100000.0f);
}

// Text and stack trace are separate entries, and trimming runs before both are added: a queue of
// 250 drops to 249, then ends at 250, or at 251 with a trace.
void ImmediateGuiConsole::Enqueue(LogQueue& queue, const std::string& text, const std::string& stackTrace) {
    while (queue.size() >= static_cast<size_t>(MAX_LOG)) queue.pop_front();
    queue.push_back(text);
    if (!stackTrace.empty()) queue.push_back(stackTrace);
}

void ImmediateGuiConsole::Update() {
    bool manyFingers = Host::Input::touchCount() > 2;
    bool twoButtons = Host::Input::GetMouseButton(0) && Host::Input::GetMouseButton(1);
    float now = Host::Time::time();
    // The gesture stays true on every frame it is held, so the time of the last flip limits it:
    // after a flip at 10.0 s the next needs a time above 12.0 s.
    if ((manyFingers || twoButtons) && now - CoolDown_ > kGestureCoolDown) {
        Visible = !Visible;
        CoolDown_ = now;
    }
    checkVisibility();
}

void ImmediateGuiConsole::checkVisibility() {
    if (Host::Input::touchCount() < 1) return;
    Host::Touch first = Host::Input::GetTouch(0);
    if (first.phase == Host::TouchPhase::Ended || first.phase == Host::TouchPhase::Canceled) return;
    float width = static_cast<float>(Host::Screen::width());
    float height = static_cast<float>(Host::Screen::height());
    float x = first.position.x;
    float yFromTop = height - first.position.y;  // input positions count from the bottom
    // On a 1920 x 1080 screen a touch at (1800, 1000) gives yFromTop 80 and x above 1770, so it
    // counts as the top right corner.
    bool inCorner = x > width - kCornerSize && x < width && yFromTop > 0.0f && yFromTop < kCornerSize;
    if (!inCorner) return;
    _menuTimer += Host::Time::deltaTime();
    if (_menuTimer > kCornerHoldSeconds) {
        // Restarting from zero makes a continued hold flip the window again only after another
        // full wait.
        _menuTimer = 0;
        Visible = !Visible;
    }
}

void ImmediateGuiConsole::OnGUI() {
    if (!Visible) return;
    Host::EventType type = Host::Event::current().type();
    if (type != Host::EventType::Layout && type != Host::EventType::Repaint) return;
    try {
        float width = static_cast<float>(Host::Screen::width());
        float height = static_cast<float>(Host::Screen::height());
        // A 1920 x 1080 screen gives a window 1120 wide and 1072 high, starting at x 400.
        rcWindow_ = Host::Rect{EDGE_X, EDGE_Y, width - 2 * EDGE_X, height - EDGE_Y - 8};
        Host::GUI::Window(WND_ID, rcWindow_, [this](int id) { WindowFunc(id); }, "");
    } catch (const std::exception& e) {
        Host::Debug::LogException(e.what());
    }
}

void ImmediateGuiConsole::WindowFunc(int id) {
    (void)id;
    Host::GUI::BeginVertical();
    logTypeChoose_ = Host::GUI::Toolbar(logTypeChoose_, std::vector<std::string>(logTypeNames_.begin(), logTypeNames_.end()));
    if (logTypeChoose_ >= 0 && logTypeChoose_ < LOG_TYPE_COUNT) {
        LogQueue& queue = logList_[logTypeChoose_];
        // An empty queue skips the scroll view entirely, which keeps its begin and end calls
        // paired.
        if (!queue.empty()) {
            scrollPos_[logTypeChoose_] = Host::GUI::BeginScrollView(scrollPos_[logTypeChoose_]);
            for (const std::string& line : queue) Host::GUI::Label(line, fontStyle);
            Host::GUI::EndScrollView();
        }
    }
    Host::GUI::EndVertical();
}

} // namespace VornConsole
