#include "host/platform/Scripted.h"

#include <exception>
#include <memory>

#include "host/Log.h"
#include "host/MainThread.h"

namespace Host {

std::string Delivery::ToString() const {
    switch (mode) {
    case Mode::Inline: return "inline";
    case Mode::NextFrame: return "nextFrame:" + std::to_string(frames);
    case Mode::Thread: return "thread";
    }
    return "inline";
}

std::optional<Delivery> Delivery::FromJson(const nlohmann::json& value) {
    if (value.is_object()) {
        auto it = value.find("nextFrame");
        if (value.size() != 1 || it == value.end() || !it->is_number_integer()) return std::nullopt;
        const auto k = it->get<long long>();
        // Checked as long long before the cast, so a large number is refused rather than narrowed
        // into a valid-looking int.
        if (k < 1 || k > 1000000) return std::nullopt;
        return NextFrame(static_cast<int>(k));
    }
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    if (text == "inline") return Inline();
    if (text == "thread") return Thread();
    if (text == "nextFrame") return NextFrame(1);
    const std::string prefix = "nextFrame:";
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string digits = text.substr(prefix.size());
    // Digits only, at most six, which keeps stoi from throwing. "nextFrame:012" gives 12, while
    // "nextFrame:" and "nextFrame:-1" are refused.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int k = std::stoi(digits);
    if (k < 1) return std::nullopt;
    return NextFrame(k);
}

namespace {

// An exception leaving a std::thread function would end the process, so nothing may escape from
// here. Inline callers do not see the failure either.
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("[Platform] delivered callback failed: ") + e.what());
    } catch (...) {
        Debug::LogException("[Platform] delivered callback failed");
    }
}

void PostAfterFrames(int frames, std::shared_ptr<std::function<void()>> fn) {
    MainThread::Post([frames, fn] {
        // Counts down one post at a time: with frames 3 the posts carry 3, 2 and 1, and the third
        // runs fn. The shared pointer spares a copy of the callable at each step.
        if (frames > 1) PostAfterFrames(frames - 1, fn);
        else RunGuarded(*fn);
    });
}

} // namespace

// Owners such as ScriptedMessaging declare the runner last, so it is destroyed first and their
// other members outlive the threads joined here.
DeliveryRunner::~DeliveryRunner() { JoinThreads(); }

void DeliveryRunner::Run(const Delivery& delivery, std::function<void()> fn) {
    switch (delivery.mode) {
    // Finishes before Run returns, so the caller must not hold a mutex that fn takes.
    case Delivery::Mode::Inline: RunGuarded(fn); return;
    case Delivery::Mode::NextFrame:
        PostAfterFrames(delivery.frames, std::make_shared<std::function<void()>>(std::move(fn)));
        return;
    case Delivery::Mode::Thread: {
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([fn = std::move(fn)] { RunGuarded(fn); });
        return;
    }
    }
}

void DeliveryRunner::JoinThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        // Joining happens on the swapped-out list without the lock; otherwise a delivery calling
        // Run on this runner would wait for the mutex while being waited for.
        threads.swap(m_threads);
    }
    for (std::thread& t : threads) {
        // A thread cannot join itself. This arises when the delivery held the last reference, so
        // the owner's destructor runs on that thread.
        if (t.get_id() == std::this_thread::get_id()) t.detach();  // a delivery that ends its own stand-in
        else if (t.joinable()) t.join();
    }
}

std::string PlatformCall::ToString() const {
    std::string text = op + "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
    return text + ")";
}

void CallLog::Record(std::string op, std::vector<PlatformArg> args) {
    PlatformCall call{std::move(op), {}};
    std::string masked;
    for (std::size_t i = 0; i < args.size(); ++i) {
        masked += (i ? ", " : "") + (args[i].secret ? MaskSecret(args[i].text) : args[i].text);
        call.args.push_back(std::move(args[i].text));
    }
    bool log = false;
    {
        std::lock_guard lock(m_mutex);
        log = m_log;
        if (log) masked = "[" + m_service + "] " + call.op + "(" + masked + ")";
        m_calls.push_back(std::move(call));
    }
    // Logged after unlocking, so a log hook that reaches this CallLog again does not block on
    // m_mutex.
    if (log) Debug::Log(masked);
}

std::vector<PlatformCall> CallLog::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> CallLog::Lines() const {
    std::vector<std::string> lines;
    for (const PlatformCall& call : Calls()) lines.push_back(call.ToString());
    return lines;
}

std::vector<std::string> CallLog::Ops() const {
    std::vector<std::string> ops;
    for (const PlatformCall& call : Calls()) ops.push_back(call.op);
    return ops;
}

void CallLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void CallLog::SetLogEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_log = enabled;
}

namespace PlatformJson {

namespace {
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw PlatformConfigError(where + ": " + what); }
} // namespace

bool Bool(const nlohmann::json& object, const char* key, bool fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // An absent key gives the fallback, but an explicit null is present and fails the type check.
    if (!it->is_boolean()) Fail(where + "." + key, "expected true or false");
    return it->get<bool>();
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_string()) Fail(where + "." + key, "expected a string");
    return it->get<std::string>();
}

Delivery DeliveryOf(const nlohmann::json& object, const char* key, const Delivery& fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    auto delivery = Delivery::FromJson(*it);
    if (!delivery) Fail(where + "." + key, "expected \"inline\", \"thread\" or \"nextFrame:<frames>\"");
    return *delivery;
}

void ExpectObject(const nlohmann::json& value, const std::vector<std::string>& known, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool found = false;
        for (const std::string& k : known) found = found || k == it.key();
        if (!found) Fail(where, "unknown member \"" + it.key() + "\"");
    }
}

std::vector<nlohmann::json> Objects(const nlohmann::json& object, const char* key, const std::string& where) {
    std::vector<nlohmann::json> out;
    auto it = object.find(key);
    if (it == object.end()) return out;
    if (!it->is_array()) Fail(where + "." + key, "expected an array");
    for (std::size_t i = 0; i < it->size(); ++i) {
        // One bad element rejects the whole array, with its index in the path.
        if (!(*it)[i].is_object()) Fail(where + "." + key + "[" + std::to_string(i) + "]", "expected an object");
        out.push_back((*it)[i]);
    }
    return out;
}

} // namespace PlatformJson

} // namespace Host
