#pragma once
// The Android side of the native bridge: the current activity, the package
// facts and the plugin's start-up. Every fact is read from Java once and kept
// for the life of the process (a package name or version code that could not
// be read yet is asked again on the next read).
//
// Main thread. Java errors reach the caller as Host::JavaException.
#include <cstdint>
#include <string>

#include "host/android/JavaBridge.h"

namespace VornEngine::Core {

class NativeAndroid {
public:
    /// The plugin's package; every plugin class is this followed by a suffix.
    inline static const std::string MAIN_PACKAGE = "com.helvane.vornkit";

    /// The current activity, read once from the engine's player class. A
    /// missing activity raises JavaException (NullPointerException) rather
    /// than handing out a null receiver.
    static Host::JavaRef Context();
    /// The application's package name ("getPackageName" of the activity).
    static std::string PackageName();
    /// The package information of PackageName() ("getPackageManager", then
    /// "getPackageInfo" with the name and 0).
    static Host::JavaRef PackageInfo();
    /// The int field "versionCode" of PackageInfo(); read once.
    static int32_t VersionCode();
    /// Handle on the plugin class MAIN_PACKAGE + ".App", made on first use.
    static Host::JavaClass& Native();

    /// Calls "initialize" on the plugin's App class with Context(), then
    /// initialises the expansion-file downloader (ObbDownloader::Initialize).
    static void Initialize();

    /// Forgets every kept handle and fact, here and in ObbDownloader and
    /// AndroidUtils: for a host that replaced its Java side (tests).
    static void Reset();
};

} // namespace VornEngine::Core
