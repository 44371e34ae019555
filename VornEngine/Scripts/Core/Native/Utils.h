#pragma once
// Restart and clipboard through the native bridge. The facade Utils always
// uses its Android implementation; the iOS and unknown-platform ones only
// raise NotImplementedException.
//
// Main thread (the Java calls run on the caller's thread).
#include <memory>
#include <string>

namespace Host {
class JavaClass;
}

namespace VornEngine::Core {

class IUtils {
public:
    virtual ~IUtils() = default;
    /// Restarts the application.
    virtual void Restart() = 0;
    virtual void SetClipBoard(const std::string& text) = 0;
    virtual std::string GetClipBoard() = 0;
};

/// Static calls "restart", "setClipBoard", "getClipBoard" on the plugin's
/// core.Utils class, whose handle is made on first use and kept. Java errors
/// reach the caller as Host::JavaException.
class AndroidUtils : public IUtils {
public:
    void Restart() override;
    void SetClipBoard(const std::string& text) override;
    std::string GetClipBoard() override;

    /// Drops the kept class handle (the host replaced its Java side).
    static void ResetHandle();

private:
    static Host::JavaClass& Native();
};

/// All three operations raise NotImplementedException.
class IOSUtils : public IUtils {
public:
    void Restart() override;
    void SetClipBoard(const std::string& text) override;
    std::string GetClipBoard() override;
};

/// All three operations raise NotImplementedException.
class UnknownUtils : public IUtils {
public:
    void Restart() override;
    void SetClipBoard(const std::string& text) override;
    std::string GetClipBoard() override;
};

/// Owns one implementation per platform and forwards to the Android one.
class Utils : public IUtils {
public:
    UnknownUtils unknown;
    AndroidUtils android;
    IOSUtils ios;

    void Restart() override;
    void SetClipBoard(const std::string& text) override;
    std::string GetClipBoard() override;

private:
    IUtils& GetChannel();
};

} // namespace VornEngine::Core
