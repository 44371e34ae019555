#pragma once
// Start-up options of the tween library: whether finished tweens are
// recycled by default, safe mode (a tween whose target is gone ends quietly
// instead of failing), and how much the library logs. Only the options live
// here; the tweens read them. Main thread.
namespace Host {

/// How much the tween library writes to the log.
enum class TweenLogBehaviour {
    Default = 0,    ///< warnings and errors
    Verbose = 1,    ///< everything
    ErrorsOnly = 2,
};

class TweenSettings {
public:
    TweenSettings() = delete;

    struct Options {
        bool recycleAllByDefault = false;
        bool useSafeMode = true;
        TweenLogBehaviour logBehaviour = TweenLogBehaviour::ErrorsOnly;
        friend bool operator==(const Options&, const Options&) = default;
    };

    /// Initializes the library with the options (a later call replaces them).
    static void Init(bool recycleAllByDefault, bool useSafeMode, TweenLogBehaviour logBehaviour);
    /// True once Init ran.
    static bool initialized();
    /// The options in use (the defaults above before Init).
    static const Options& options();

    /// Back to not initialized (tests).
    static void Reset();
};

} // namespace Host
