#pragma once
// The steps of the hot update (HotfixUpdate.h) and the observer that hears
// them. The start-up scene subclasses HotfixEventCallback to drive its
// progress window.
//
// Main thread.
#include <optional>
#include <string>

namespace VornEngine::Core {

enum class HotfixEvent {
    InitVersion = 0,
    CheckBase = 1,
    UnpackBase = 2,
    InitUpdate = 3,
    CheckUpdate = 4,
    DownloadUpdate = 5,
    UnpackUpdate = 6,
    HotfixFinished = 7,
    HotfixFailed = 8,
};

/// The value's name ("InitVersion" ... "HotfixFailed"); "Unknown" outside the enumeration.
std::string ToString(HotfixEvent e);

class HotfixEventCallback {
public:
    virtual ~HotfixEventCallback() = default;

    /// The last step reported. The hot update reads it every frame to know
    /// which step is waiting, so it is the procedure's state.
    HotfixEvent hotfixEvent = HotfixEvent::InitVersion;

    /// hotfixEvent = e, then OnCallback with no message.
    void Callback(HotfixEvent e);
    /// hotfixEvent = e, then OnCallback(errorMsg).
    void Callback(HotfixEvent e, const std::string& errorMsg);
    /// OnProgress(value): the fraction of the current step (not capped).
    void Progress(float value);

protected:
    /// A step was reported; the message is none except for errors. Empty here.
    virtual void OnCallback(const std::optional<std::string>& errorMsg) { (void)errorMsg; }
    /// Progress of the current step. Empty here.
    virtual void OnProgress(float value) { (void)value; }
};

} // namespace VornEngine::Core
