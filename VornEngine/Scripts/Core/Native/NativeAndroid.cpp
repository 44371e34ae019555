#include "Core/Native/NativeAndroid.h"

#include <optional>

#include "Core/Native/ObbDownloader.h"
#include "Core/Native/Utils.h"

namespace VornEngine::Core {

namespace {
Host::JavaRef _context;
std::string _packageName;
Host::JavaRef _packageInfo;
int32_t _versionCode = -1;
std::optional<Host::JavaClass> _native;
} // namespace

Host::JavaRef NativeAndroid::Context() {
    if (!_context) {
        Host::JavaClass player(Host::JavaWorld::PLAYER_CLASS);
        _context = player.GetStatic<Host::JavaRef>("currentActivity");
        if (!_context) throw Host::JavaException("NullPointerException: there is no current activity");
    }
    return _context;
}

std::string NativeAndroid::PackageName() {
    if (_packageName.empty()) _packageName = Context()->Call<std::string>("getPackageName");
    return _packageName;
}

Host::JavaRef NativeAndroid::PackageInfo() {
    if (!_packageInfo) {
        Host::JavaRef manager = Context()->Call<Host::JavaRef>("getPackageManager");
        if (!manager) throw Host::JavaException("NullPointerException: getPackageManager gave null");
        Host::JavaRef info = manager->Call<Host::JavaRef>("getPackageInfo", PackageName(), 0);
        if (!info) throw Host::JavaException("NullPointerException: getPackageInfo gave null");
        _packageInfo = info;
    }
    return _packageInfo;
}

int32_t NativeAndroid::VersionCode() {
    if (_versionCode == -1) _versionCode = PackageInfo()->Get<int32_t>("versionCode");
    return _versionCode;
}

Host::JavaClass& NativeAndroid::Native() {
    if (!_native) _native.emplace(MAIN_PACKAGE + ".App");
    return *_native;
}

void NativeAndroid::Initialize() {
    Native().CallStatic("initialize", Context());
    ObbDownloader::Initialize();
}

void NativeAndroid::Reset() {
    _context.reset();
    _packageName.clear();
    _packageInfo.reset();
    _versionCode = -1;
    _native.reset();
    ObbDownloader::Reset();
    AndroidUtils::ResetHandle();
}

} // namespace VornEngine::Core
