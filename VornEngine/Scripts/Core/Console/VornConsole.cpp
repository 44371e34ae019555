/*
 * Collects log lines from the logging threads in a store, filters them for the console's windows,
 * and registers and runs text commands. Initialize resets the store, builds the windows and
 * installs the log hook. From then on a line goes through Receive into the full list and, if the
 * filter and collapse rules allow, into the view list; a flag then tells Update to refresh the
 * main window. Changing a filter flag rebuilds the view from the full list. One non-recursive
 * mutex guards the store, so code that holds it must not log, run commands or call the locking
 * accessors.
 */
#include "Core/Console/VornConsole.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "Core/Console/ConsoleWindows.h"
#include "Core/Console/SearchPattern.h"
#include "host/Time.h"
#include "host/scene/GameObject.h"

namespace VornConsole {

namespace {

constexpr std::size_t kInitialListCapacity = 128;

// The single console; a weak handle, so a destroyed console reads as none.
Host::WeakRef<::VornConsole::VornConsole>& Current() {
    static Host::WeakRef<::VornConsole::VornConsole> current;
    return current;
}

// Counts the Lock objects this thread has open, so that the asserts can catch a log call made
// under the lock, which would deadlock on the mutex.
thread_local int t_storeHeld = 0;
} // namespace

// The collapse table's key: message and stack trace, compared by value.
namespace store_detail {
// The pointers reach into a LogEntry instead of copying its strings. In the collapse table the
// mapped shared_ptr holds that same entry and so keeps them valid; pairing a key with a different
// entry could leave them dangling.
struct EntryKey {
    const std::string* content;
    const std::string* stack;
    std::size_t hash;  // LogEntry::keyHash, computed before the lock is taken
    friend bool operator==(const EntryKey& a, const EntryKey& b) {
        // The hash is compared first as a cheap rejection; the strings still decide, because
        // different texts can share a hash.
        return a.hash == b.hash && *a.content == *b.content && *a.stack == *b.stack;
    }
};
struct EntryKeyHash {
    std::size_t operator()(const EntryKey& k) const { return k.hash; }
};
inline EntryKey KeyOf(const LogEntry& entry) { return EntryKey{&entry.logContent, &entry.stackContent, entry.keyHash()}; }
} // namespace store_detail

LogKind KindOf(int logType) {
    switch (static_cast<Host::LogType>(logType)) {
    case Host::LogType::Log: return LogKind::Info;
    case Host::LogType::Warning: return LogKind::Warn;
    // Error, Exception and whatever other number arrives are treated as errors, so an unknown type
    // still gets a kind.
    default: return LogKind::Error;
    }
}

std::size_t LogEntry::HashOf(const std::string& content, const std::string& stack) {
    // Mixing in the shifted h makes the result depend on the order of the two strings. With a
    // plain XOR of the two hashes, an entry whose message equals its stack trace would always hash
    // to 0.
    std::size_t h = std::hash<std::string>{}(content);
    return h ^ (std::hash<std::string>{}(stack) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

const std::string& LogEntry::ToString() const {
    // Joined on the first call and cached; call_once lets several threads ask at the same time
    // without the console's lock. The returned reference is valid as long as the entry lives.
    std::call_once(m_contentOnce, [this] { m_content = logContent + "\n\n" + stackContent; });
    return m_content;
}

// FPSCounter -------------------------------------------------------------------

void FPSCounter::OnUpdate() { OnUpdate(Host::Time::deltaTime(), Host::Time::timeScale()); }

// Averages the rates of the single frames, not frames over time. With a time scale of 1, steps of
// 0.01 and 0.04 seconds give 100 and 25, so 62.5, where 2 frames in 0.05 seconds would be 40.
// Dividing the time scale by the step undoes a scaled step: 0.5 / 0.01 is 50.
void FPSCounter::OnUpdate(float deltaTime, float timeScale) {
    mAccumTime += deltaTime;
    if (deltaTime > 0) mAccum += timeScale / deltaTime;  // a zero step adds a frame, not an infinite rate
    ++mFrames;
    if (mAccumTime >= frequency) {
        mFPSValue = mAccum / static_cast<float>(mFrames);
        mFPS = FixedText(mFPSValue, mDecimal);
        mAccumTime = 0;
        mAccum = 0;
        mFrames = 0;
    }
}

std::string FPSCounter::FixedText(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    // With at most 10 decimals the longest finite float takes a sign, 39 integer digits, a point
    // and 10 decimals: 51 characters, which fit the buffer of 64.
    if (decimals > 10) decimals = 10;
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

// The shared store -----------------------------------------------------------

struct VornConsole::Shared {
    // Guards the plain fields below and also the entries' logCount and selected; the two atomics
    // are read without it.
    mutable std::mutex mutex;
    std::atomic<bool> alive{true};
    std::atomic<bool> refreshView{false};
    int infoCount = 0, warnCount = 0, errorCount = 0;
    bool m_infoSelected = true, m_warnSelected = true, m_errorSelected = true;
    bool m_collapsed = false;
    std::optional<std::string> m_searchTarget;
    std::shared_ptr<const SearchPattern> pattern;  // compiled m_searchTarget; null when empty or none
    std::vector<std::shared_ptr<LogEntry>> viewLogs;
    // The full list in arrival order, from which viewLogs and m_merges can be rebuilt at will.
    // m_merges has content only while collapsed.
    std::vector<std::shared_ptr<LogEntry>> m_logs;
    std::unordered_map<store_detail::EntryKey, std::shared_ptr<LogEntry>, store_detail::EntryKeyHash> m_merges;

    // Holds the lock and marks the thread, so that the debug checks see it.
    class Lock {
    public:
        explicit Lock(const Shared& shared) : m_lock(shared.mutex) { ++t_storeHeld; }
        ~Lock() { --t_storeHeld; }

    private:
        std::unique_lock<std::mutex> m_lock;
    };

    bool MatchFilterLocked(const LogEntry& entry) const {
        switch (KindOf(entry.logType)) {
        case LogKind::Info:
            if (!m_infoSelected) return false;
            break;
        case LogKind::Warn:
            if (!m_warnSelected) return false;
            break;
        case LogKind::Error:
            if (!m_errorSelected) return false;
            break;
        }
        if (!pattern) return true;
        // Only the message is searched, so a hit in the stack trace alone does not show the line.
        return pattern->Search(entry.logContent);
    }
    void Count(const LogEntry& entry) {
        switch (KindOf(entry.logType)) {
        case LogKind::Info: ++infoCount; break;
        case LogKind::Warn: ++warnCount; break;
        case LogKind::Error: ++errorCount; break;
        }
    }
    // The caller holds the lock. While collapsed, a repeat of a listed entry only raises that
    // entry's logCount: it adds no row and leaves the counters alone. The lines A, B, A thus give
    // two rows, with the logCount of A raised once.
    void AddViewEntryLocked(const std::shared_ptr<LogEntry>& entry) {
        if (m_collapsed) {
            auto it = m_merges.find(store_detail::KeyOf(*entry));
            if (it != m_merges.end()) {
                ++it->second->logCount;
                return;
            }
            if (!MatchFilterLocked(*entry)) return;
            m_merges.emplace(store_detail::KeyOf(*entry), entry);
            viewLogs.push_back(entry);
            Count(*entry);
            return;
        }
        if (MatchFilterLocked(*entry)) viewLogs.push_back(entry);
        Count(*entry);
    }
    // The log hook's work; it holds the store only, so a console destroyed
    // while another thread logs is never touched.
    void Receive(const std::string& message, const std::string& stackTrace, Host::LogType logType) {
        assert(!StoreHeldByThisThread() && "a log line was written while the console's lock was held");
        // Drops lines that arrive once OnDestroy has begun. A line already past this test still
        // lands in the store, which the hook's shared_ptr keeps alive until Receive returns.
        if (!alive.load()) return;
        auto entry = std::make_shared<LogEntry>(static_cast<int>(logType), message, stackTrace);
        {
            Lock lock(*this);
            m_logs.push_back(entry);
            AddViewEntryLocked(entry);
        }
        // The window is not touched from the logging thread; the flag leaves that to Update. It is
        // set after the entry is stored, so the refresh it causes finds the line.
        refreshView.store(true);
    }
    // The caller holds the lock. The full list is replayed in order, and each entry is reset
    // before its later repeats are merged into it. With a search text set, this searches the
    // messages again while logging threads wait, so its cost grows with the log.
    void RecalculateLocked() {
        infoCount = warnCount = errorCount = 0;
        viewLogs.clear();
        m_merges.clear();
        for (const auto& entry : m_logs) {
            entry->Reset();
            AddViewEntryLocked(entry);
        }
    }
};

bool VornConsole::StoreHeldByThisThread() { return t_storeHeld > 0; }

bool VornConsole::refreshPending() const { return m_shared->refreshView.load(); }

// The console ------------------------------------------------------------------

VornConsole::VornConsole() : m_shared(std::make_shared<Shared>()) {}

VornConsole::~VornConsole() = default;

VornConsole* VornConsole::inst() {
    // Creates the console on first use but installs no log hook; that is left to Initialize.
    if (VornConsole* console = Current().Get()) return console;
    Host::GameObject* object = Host::GameObject::Create("VornConsole");
    return object->AddComponent<VornConsole>();
}

namespace {
// One id for the process and not one per console, so Initialize on another console replaces the
// hook instead of adding a second. Zero means no hook.
int& LogHookId() {
    static int id = 0;
    return id;
}
} // namespace

std::optional<Options>& VornConsole::options() {
    static std::optional<Options> loaded;
    return loaded;
}

// Without loaded options the result is one shared fallback object, so changes made through the
// reference last for later calls. Do not keep the reference across Initialize, which can empty the
// optional.
Options& VornConsole::EffectiveOptions() {
    if (options()) return *options();
    static Options fallback;
    static bool reported = false;
    if (!reported) {
        // Set before logging, so that a call back into here from a log handler does not report
        // again.
        reported = true;
        Host::Debug::LogError(std::string("[VornConsole] no options resource \"") + Options::RESOURCE_NAME +
                              "\": the windows use the default options");
    }
    return fallback;
}

void VornConsole::Awake() {
    // The first console to awake stays the current one; a later one does not displace it while it
    // lives.
    if (!Current()) Current() = Host::WeakRef<VornConsole>(this);
}

void VornConsole::OnDestroy() {
    m_shared->alive.store(false);
    // Destroying a console that is not the current one leaves the process-wide hook in place.
    if (Current().Get() == this) {
        Current() = nullptr;
        if (LogHookId()) Host::Debug::RemoveLogMessageHandler(LogHookId());
        LogHookId() = 0;
    }
    for (Host::UIWindowBase* window : std::initializer_list<Host::UIWindowBase*>{m_mainUI.get(), m_detailUI.get(), m_settingUI.get()})
        if (window && window->isShowing()) window->HideImmediately();
}

void VornConsole::Initialize(bool enabled) {
    // When not enabled, nothing is set up: no commands, no windows and no log hook.
    if (!enabled) return;
    Host::Object::DontDestroyOnLoad(gameObject());
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_logs = {};
        m_shared->m_logs.reserve(kInitialListCapacity);
        m_shared->viewLogs = {};
        m_shared->viewLogs.reserve(kInitialListCapacity);
        m_shared->m_merges.clear();
        m_shared->m_infoSelected = m_shared->m_warnSelected = m_shared->m_errorSelected = true;
        m_shared->m_collapsed = false;
        m_shared->RecalculateLocked();  // the counters follow the new, empty lists
    }
    CollectCommands();
    std::string error;
    // A failed load does not stop the setup: the optional stays empty and EffectiveOptions
    // supplies defaults.
    options() = Options::Load(error);
    if (!options()) Host::Debug::LogError("[VornConsole] " + error);
    // A second initialization replaces the windows of the first.
    for (Host::UIWindowBase* window : std::initializer_list<Host::UIWindowBase*>{m_mainUI.get(), m_detailUI.get(), m_settingUI.get()})
        if (window && window->isShowing()) window->HideImmediately();
    m_mainUI = std::make_shared<UIMain>(*this);
    m_detailUI = std::make_shared<UIDetail>(*this);
    m_settingUI = std::make_shared<UISetting>(*this);
    m_mainUI->Show();
    // The old hook goes before the new one is added; otherwise a second initialization would store
    // each line twice.
    if (LogHookId()) Host::Debug::RemoveLogMessageHandler(LogHookId());
    LogHookId() = Host::Debug::AddLogMessageHandler(
        [weakShared = std::weak_ptr<Shared>(m_shared)](const std::string& text, const std::string& stack, Host::LogType type) {
            // The hook holds the store weakly and never the console. Locking the reference keeps
            // the store alive while a line is handled, and once the store is gone the hook does
            // nothing.
            if (std::shared_ptr<Shared> shared = weakShared.lock()) shared->Receive(text, stack, type);
        });
    m_initialized = true;
}

void VornConsole::ReceivedLog(const std::string& message, const std::string& stackTrace, Host::LogType logType) {
    m_shared->Receive(message, stackTrace, logType);
}

bool VornConsole::MatchFilter(const LogEntry& entry) const {
    Shared::Lock lock(*m_shared);
    return m_shared->MatchFilterLocked(entry);
}

void VornConsole::Recalculate() {
    Shared::Lock lock(*m_shared);
    m_shared->RecalculateLocked();
}

// The inner block ends the lock before Refresh runs: an accessor such as counts() called from
// there would lock the same mutex again and deadlock.
void VornConsole::Cleanup() {
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_logs.clear();
        m_shared->RecalculateLocked();
    }
    if (m_mainUI) m_mainUI->Refresh();
}

bool VornConsole::infoSelected() const {
    Shared::Lock lock(*m_shared);
    return m_shared->m_infoSelected;
}
bool VornConsole::warnSelected() const {
    Shared::Lock lock(*m_shared);
    return m_shared->m_warnSelected;
}
bool VornConsole::errorSelected() const {
    Shared::Lock lock(*m_shared);
    return m_shared->m_errorSelected;
}
bool VornConsole::collapsed() const {
    Shared::Lock lock(*m_shared);
    return m_shared->m_collapsed;
}

// The flag and the rebuild share one lock, so no reader sees the new flag with the old rows. The
// other three setters follow the same order, with the refresh after the unlock.
void VornConsole::SetInfoSelected(bool value) {
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_infoSelected = value;
        m_shared->RecalculateLocked();
    }
    if (m_mainUI) m_mainUI->Refresh();
}
void VornConsole::SetWarnSelected(bool value) {
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_warnSelected = value;
        m_shared->RecalculateLocked();
    }
    if (m_mainUI) m_mainUI->Refresh();
}
void VornConsole::SetErrorSelected(bool value) {
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_errorSelected = value;
        m_shared->RecalculateLocked();
    }
    if (m_mainUI) m_mainUI->Refresh();
}
void VornConsole::SetCollapsed(bool value) {
    {
        Shared::Lock lock(*m_shared);
        m_shared->m_collapsed = value;
        m_shared->RecalculateLocked();
    }
    if (m_mainUI) m_mainUI->Refresh();
}

// Neither rebuilds nor refreshes the view: rows already listed stay until Recalculate runs, while
// new lines meet the new pattern at once. No text or an empty one gives a null pattern, which lets
// all messages through.
void VornConsole::SetSearchTarget(const std::optional<std::string>& text) {
    std::shared_ptr<const SearchPattern> pattern;
    if (text && !text->empty()) pattern = std::make_shared<const SearchPattern>(*text);  // compiled outside the lock
    Shared::Lock lock(*m_shared);
    m_shared->m_searchTarget = text;
    m_shared->pattern = std::move(pattern);
}

int VornConsole::infoCount() const { return counts().info; }
int VornConsole::warnCount() const { return counts().warn; }
int VornConsole::errorCount() const { return counts().error; }

// All four numbers are read under one lock and so belong together. Separate calls to infoCount,
// warnCount and errorCount can have a new line arrive between them.
VornConsole::Counts VornConsole::counts() const {
    Shared::Lock lock(*m_shared);
    return Counts{m_shared->infoCount, m_shared->warnCount, m_shared->errorCount, static_cast<int>(m_shared->viewLogs.size())};
}

// Copies the list but shares the entries. Read their logCount and selected through ViewEntryAt or
// IsSelected, because a logging thread can raise logCount at the same moment.
std::vector<std::shared_ptr<LogEntry>> VornConsole::viewLogs() const {
    Shared::Lock lock(*m_shared);
    return m_shared->viewLogs;
}

std::size_t VornConsole::logCount() const {
    Shared::Lock lock(*m_shared);
    return m_shared->m_logs.size();
}

std::optional<VornConsole::ViewEntry> VornConsole::ViewEntryAt(int index) const {
    Shared::Lock lock(*m_shared);
    // An index taken from an earlier count can be stale, since a rebuild may have shortened the
    // list; that gives none instead of a bad access.
    if (index < 0 || static_cast<std::size_t>(index) >= m_shared->viewLogs.size()) return std::nullopt;
    const auto& entry = m_shared->viewLogs[static_cast<std::size_t>(index)];
    return ViewEntry{entry, entry->logCount, entry->selected};
}

bool VornConsole::SetSelected(const std::shared_ptr<LogEntry>& entry, bool selected) {
    if (!entry) return false;
    Shared::Lock lock(*m_shared);
    entry->selected = selected;
    return true;
}

bool VornConsole::IsSelected(const std::shared_ptr<LogEntry>& entry) const {
    if (!entry) return false;
    Shared::Lock lock(*m_shared);
    return entry->selected;
}

void VornConsole::Update() {
    mFPSCounter.OnUpdate();
    // The exchange reads and clears the flag in one step and before the refresh, so a line that
    // arrives during Refresh sets it again and is shown on a later update.
    if (m_shared->refreshView.exchange(false) && m_mainUI) m_mainUI->Refresh();
}

// Commands ---------------------------------------------------------------------

void VornConsole::CollectCommands() {
    for (const CommandDeclaration& declared : CommandDeclarations::All()) {
        const CommandFunction* function = CommandFunctions::Find(declared.type, declared.function);
        if (!function || !function->isStatic) continue;  // declarations on member functions are ignored
        AddStaticMethodCommand(*function, declared.declaration);
    }
}

bool VornConsole::AddCommand(const std::string& name, std::shared_ptr<Command> command) {
    if (name.empty()) {
        Host::Debug::LogError("[VornConsole] a command needs a name; the command is not registered");
        return false;
    }
    m_commandDictionary.emplace(name, std::move(command));
    // Trie::Add throws on a key that is already there, so callers must rule out duplicates first,
    // as the three registering methods below do.
    m_commandsTrie.Add(name, name);
    return true;
}

namespace {
void LogDuplicateCommand(const std::string& name) {
    Host::Debug::LogError("Multiple commands with the same name are not allowed. [" + name + "]");
}
} // namespace

void VornConsole::AddStaticMethodCommand(const CommandFunction& function, const MethodCommandAttribute& declaration) {
    // The first registration of a name wins; a later one is logged and dropped.
    if (m_commandDictionary.count(declaration.name)) {
        LogDuplicateCommand(declaration.name);
        return;
    }
    AddCommand(declaration.name, std::make_shared<StaticMethodCommand>(declaration.name, declaration.description, function));
}

void VornConsole::AddStaticMethodCommand(const std::string& name, const std::string& description, const std::string& methodName,
                                         std::type_index type) {
    if (m_commandDictionary.count(name)) {
        LogDuplicateCommand(name);
        return;
    }
    const CommandFunction* function = CommandFunctions::Find(type, methodName);
    // An unknown function name registers nothing and logs nothing.
    if (!function) return;
    AddCommand(name, std::make_shared<StaticMethodCommand>(name, description, *function));
}

void VornConsole::AddMethodCommand(const std::string& name, const std::string& description, const std::string& methodName,
                                   std::type_index type, void* target) {
    // A null target is refused even when the function turns out to be static. The pointer is raw
    // and not owned, so the target must outlive the command.
    if (!target) return;
    if (m_commandDictionary.count(name)) {
        LogDuplicateCommand(name);
        return;
    }
    const CommandFunction* function = CommandFunctions::Find(type, methodName);
    if (!function) return;
    // A static function needs no object, so the target is dropped and the command does not depend
    // on its lifetime.
    AddCommand(name, std::make_shared<MethodCommand>(name, description, function->isStatic ? nullptr : target, *function));
}

void VornConsole::ExecuteCommand(const std::string& line) {
    // A command may write log lines, and Receive would then wait for a lock that this same thread
    // holds.
    assert(!StoreHeldByThisThread() && "a command ran while the console's lock was held");
    // Only spaces separate words. For "  help all" start is 2 and end is 6, so the name is "help",
    // while the command gets the whole line with its leading spaces. A blank line or an unknown
    // name does nothing.
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return;
    std::size_t end = line.find(' ', start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto it = m_commandDictionary.find(name);
    if (it == m_commandDictionary.end()) return;
    std::shared_ptr<Command> command = it->second;  // the command may register others while it runs
    command->Execute(line);
}

} // namespace VornConsole
