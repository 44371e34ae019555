/*
 * Passes restart and clipboard requests through GetChannel to static calls on a single Java class
 * handle. The AndroidUtils methods share that handle: the first call that needs it fills it, and
 * ResetHandle empties it so that the next call builds a fresh one. The handle has no lock, so
 * ResetHandle and the calls belong on the same thread.
 */
#include "Core/Native/Utils.h"

#include <optional>

#include "Core/Native/NativeAndroid.h"
#include "Core/Utils/NotImplementedException.h"
#include "host/android/JavaBridge.h"

namespace VornEngine::Core {

namespace {
std::optional<Host::JavaClass>& utilsClass() {
    static std::optional<Host::JavaClass> handle;
    return handle;
}
} // namespace

// The reference points into the kept optional and dangles after ResetHandle, so callers use it at
// once and do not store it. If making the handle throws, the optional stays empty and the next
// call tries again.
Host::JavaClass& AndroidUtils::Native() {
    auto& handle = utilsClass();
    if (!handle) handle.emplace(NativeAndroid::MAIN_PACKAGE + ".core.Utils");
    return *handle;
}

void AndroidUtils::ResetHandle() {
    utilsClass().reset();
}

void AndroidUtils::Restart() {
    Native().CallStatic("restart");
}

void AndroidUtils::SetClipBoard(const std::string& text) {
    Native().CallStatic("setClipBoard", text);
}

std::string AndroidUtils::GetClipBoard() {
    return Native().CallStatic<std::string>("getClipBoard");
}

void IOSUtils::Restart() {
    throw NotImplementedException("IOSUtils.Restart is not implemented");
}
void IOSUtils::SetClipBoard(const std::string&) {
    throw NotImplementedException("IOSUtils.SetClipBoard is not implemented");
}
std::string IOSUtils::GetClipBoard() {
    throw NotImplementedException("IOSUtils.GetClipBoard is not implemented");
}

void UnknownUtils::Restart() {
    throw NotImplementedException("UnknownUtils.Restart is not implemented");
}
void UnknownUtils::SetClipBoard(const std::string&) {
    throw NotImplementedException("UnknownUtils.SetClipBoard is not implemented");
}
std::string UnknownUtils::GetClipBoard() {
    throw NotImplementedException("UnknownUtils.GetClipBoard is not implemented");
}

IUtils& Utils::GetChannel() {
    return android;
}

void Utils::Restart() {
    GetChannel().Restart();
}

void Utils::SetClipBoard(const std::string& text) {
    GetChannel().SetClipBoard(text);
}

std::string Utils::GetClipBoard() {
    return GetChannel().GetClipBoard();
}

} // namespace VornEngine::Core
