#pragma once
// The bridge to the phone's platform (the Android activity). On this host
// nothing is started: every request is recorded, in order, and logged, so
// tests can see what the client asked for.
//
// Threads: any (the record is guarded by a lock).
#include <optional>
#include <string>
#include <vector>

namespace Host {

class PlatformBridge {
public:
    /// Starts a view intent for the URI on the current activity (on a phone:
    /// the store page, a browser). Here: recorded and logged
    /// "[PlatformBridge] StartViewIntent: <uri>".
    static void StartViewIntent(const std::string& uri);

    /// The URIs of every view intent started so far, oldest first.
    static std::vector<std::string> viewIntents();
    /// The most recent one, or nothing.
    static std::optional<std::string> lastViewIntent();
    /// Forgets the recorded intents (tests).
    static void ClearRecorded();
};

} // namespace Host
