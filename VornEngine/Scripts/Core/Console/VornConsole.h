#pragma once
// The in-game log viewer, on its own scene object "VornConsole". The
// framework's start-up reads `inst` (which makes the console object) and
// initializes it with the log switch. Initialized with logging on, it keeps
// every message written to the log, from any thread, filters them by kind
// (info = Log; warn = Warning; error = Error, Assert, Exception) and by a
// regular-expression search on the message, can collapse repeated messages
// into one row with a count, counts messages per kind, measures the frame
// rate, shows all of it in three toolkit windows (ConsoleWindows.h) and runs
// typed commands (Command.h). Nothing here is visible to the scripts.
//
// Threads: ReceivedLog runs on whatever thread wrote the message. One plain
// mutex guards the store, the view rows, the collapse table, the counters
// and the filters; it is held only while those are touched — never while
// logging, calling the toolkit or running a command (a debug check asserts
// it). The window refresh is deferred to the main thread's frame update, at
// most once per frame. Everything else is main thread.
//
// Code inside namespace VornConsole names the namespace as ::VornConsole::
// (a plain VornConsole:: there finds this class first).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/Console/Command.h"
#include "Core/Console/Options.h"
#include "Core/Console/Trie.h"
#include "host/Log.h"
#include "host/scene/Component.h"

namespace VornConsole {

class UIMain;
class UIDetail;
class UISetting;
class SearchPattern;

/// The three kinds the console sorts log types into.
enum class LogKind { Info = 0, Warn = 1, Error = 2 };
LogKind KindOf(int logType);

class LogEntry {
public:
    LogEntry(int logType, std::string logContent, std::string stackContent)
        : logType(logType), logContent(std::move(logContent)), stackContent(std::move(stackContent)),
          m_keyHash(HashOf(this->logContent, this->stackContent)) {}

    /// Equal when message and stack trace are.
    bool Equals(const LogEntry& other) const { return logContent == other.logContent && stackContent == other.stackContent; }
    /// The message, a blank line and the stack trace; built on first use and kept.
    const std::string& ToString() const;
    /// Hash of message and stack trace (the collapse table's key), made with the entry.
    std::size_t keyHash() const { return m_keyHash; }
    static std::size_t HashOf(const std::string& content, const std::string& stack);
    /// logCount 1, not selected. The console calls it under its lock.
    void Reset() {
        logCount = 1;
        selected = false;
    }

    const int logType;
    const std::string logContent;
    const std::string stackContent;
    // Guarded by the console's lock: read them through VornConsole::ViewEntry.
    int logCount = 1;
    bool selected = false;

private:
    std::size_t m_keyHash;
    mutable std::once_flag m_contentOnce;
    mutable std::string m_content;
};

/// The mean of the per-frame rates (time scale / delta time) over about
/// `frequency` seconds, as fixed-point text with `mDecimal` decimals.
class FPSCounter {
public:
    float frequency = 0.5f;
    int mDecimal = 1;

    /// One frame, with the frame's delta time and time scale.
    void OnUpdate();
    void OnUpdate(float deltaTime, float timeScale);
    float fpsValue() const { return mFPSValue; }
    const std::string& fps() const { return mFPS; }

    /// `value` with `decimals` decimals (clamped to 0..10), locale-free.
    static std::string FixedText(float value, int decimals);

private:
    float mAccum = 0;
    int mFrames = 0;
    float mAccumTime = 0;
    float mFPSValue = 0;
    std::string mFPS;
};

class VornConsole : public Host::ScriptBehaviour {
    HOST_COMPONENT(VornConsole, "VornConsole.VornConsole")

    VornConsole();
    ~VornConsole() override;

    /// The console; when there is none, a new scene object named
    /// "VornConsole" is made with the console component on it.
    static VornConsole* inst();
    /// The options resource loaded by Initialize; none without one.
    static std::optional<Options>& options();
    /// The options the windows use: the loaded ones, else those of a new
    /// options object (made once, after one logged error).
    static Options& EffectiveOptions();

    /// Nothing when `enabled` is false. Otherwise: keeps the console object
    /// across scene loads; new empty lists, the three kinds shown, collapse
    /// off; collects the commands; loads the options; makes the three
    /// windows and shows the main one; hooks ReceivedLog to the threaded log
    /// event (unhooked first, so it is hooked once).
    void Initialize(bool enabled);
    /// True once Initialize(true) ran.
    bool initialized() const { return m_initialized; }

    /// The log hook: a new entry goes into the store and, through the
    /// filters, into the view; the main window refreshes at the next frame.
    void ReceivedLog(const std::string& message, const std::string& stackTrace, Host::LogType logType);
    /// The kind is shown and the search (if any) is found in the message.
    bool MatchFilter(const LogEntry& entry) const;
    /// Rebuilds the view, the collapse table and the counters from the store.
    void Recalculate();
    /// Empties the store, recalculates and refreshes the main window.
    void Cleanup();

    bool infoSelected() const;
    bool warnSelected() const;
    bool errorSelected() const;
    bool collapsed() const;
    /// Each stores the value, recalculates and refreshes the main window.
    void SetInfoSelected(bool value);
    void SetWarnSelected(bool value);
    void SetErrorSelected(bool value);
    void SetCollapsed(bool value);
    /// Stores (and compiles) the search text; nothing is recalculated.
    void SetSearchTarget(const std::optional<std::string>& text);

    int infoCount() const;
    int warnCount() const;
    int errorCount() const;
    /// The three counters and the row count, read together.
    struct Counts {
        int info = 0, warn = 0, error = 0, rows = 0;
    };
    Counts counts() const;
    /// A copy of the view rows.
    std::vector<std::shared_ptr<LogEntry>> viewLogs() const;
    /// Entries received since the last Cleanup.
    std::size_t logCount() const;
    /// Row i of the view with its count and selection, read under the lock.
    struct ViewEntry {
        std::shared_ptr<LogEntry> entry;
        int logCount = 1;
        bool selected = false;
    };
    std::optional<ViewEntry> ViewEntryAt(int index) const;
    /// Sets an entry's selection flag (under the lock); false for null.
    bool SetSelected(const std::shared_ptr<LogEntry>& entry, bool selected);
    bool IsSelected(const std::shared_ptr<LogEntry>& entry) const;

    const FPSCounter& fpsCounter() const { return mFPSCounter; }
    FPSCounter& fpsCounter() { return mFPSCounter; }
    UIMain* mainUI() const { return m_mainUI.get(); }
    UIDetail* detailUI() const { return m_detailUI.get(); }
    UISetting* settingUI() const { return m_settingUI.get(); }
    /// Whether the main window waits for its refresh at the next frame.
    bool refreshPending() const;

    // Commands ---------------------------------------------------------------
    /// Registers every declared static command function; declarations on
    /// member functions are ignored.
    void CollectCommands();
    void AddStaticMethodCommand(const CommandFunction& function, const MethodCommandAttribute& declaration);
    /// By function name on a type; a missing function is a silent no-op.
    void AddStaticMethodCommand(const std::string& name, const std::string& description, const std::string& methodName,
                                std::type_index type);
    /// Bound to `target`; a null target or a missing function is a silent no-op.
    void AddMethodCommand(const std::string& name, const std::string& description, const std::string& methodName,
                          std::type_index type, void* target);
    template <class T>
    void AddMethodCommand(const std::string& name, const std::string& description, const std::string& methodName, T* target) {
        AddMethodCommand(name, description, methodName, std::type_index(typeid(T)), target);
    }
    /// The first word picks the command, which runs with the whole line;
    /// empty lines and unknown names do nothing.
    void ExecuteCommand(const std::string& line);
    const std::map<std::string, std::shared_ptr<Command>>& commands() const { return m_commandDictionary; }
    const Trie<std::string>& commandsTrie() const { return m_commandsTrie; }

    /// True on a thread that holds the console's lock (debug checks).
    static bool StoreHeldByThisThread();

    /// Frame update: the frame-rate meter, then the deferred refresh.
    void Update() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Shared;
    bool AddCommand(const std::string& name, std::shared_ptr<Command> command);

    bool m_initialized = false;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<UIMain> m_mainUI;
    std::shared_ptr<UIDetail> m_detailUI;
    std::shared_ptr<UISetting> m_settingUI;
    std::map<std::string, std::shared_ptr<Command>> m_commandDictionary;
    Trie<std::string> m_commandsTrie;
    FPSCounter mFPSCounter;
};

} // namespace VornConsole
