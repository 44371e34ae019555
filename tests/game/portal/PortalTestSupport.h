/*
 * Stages a complete client environment around each test and tears the shared parts of it down
 * again. SetUp writes the config and text files, sets the process-wide app, device and service URL
 * values, then starts Lua and registers a window manager. A test runs its requests against that
 * setting, scripts the server with Reply, and reads the outcome back through Bodies and Windows.
 * Since most of the state is global rather than held by the fixture, TearDown has to put it back
 * by hand.
 */
#pragma once
// A loopback server, an engine, scratch folders with the built-in AppConfig
// (1.2.3, channel "gp", package "com.tavik.vdn") and build settings pointing
// at the server, an empty in-memory key-value store, a phone's device
// profile, the common model's wait texts, and script windows that record
// every open and hide. Every service URL points back at the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Utils/AppUtils.h"
#include "Core/i18n/i18n.h"
#include "Core/i18n/i18nIndex.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/WindowManager.h"
#include "Scripts/Portal/ConfigRequests.h"
#include "Scripts/Portal/PaymentRequests.h"
#include "Scripts/Portal/PortalRequest.h"
#include "core/config/ConfigTestSupport.h"
#include "host/DeviceFacts.h"
#include "host/KeyValueStore.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "support/LogCapture.h"
#include "tests/support/ServerTest.h"

namespace PortalTest {

inline constexpr const char* APP_ID = "0123456789abcdef0123456789abcdef";

// The recorder appends to calls, so the list keeps the order of opens and hides together. tostring
// lets an open without an argument be recorded as "nil", where joining a nil to a string would
// raise a Lua error.
inline constexpr const char* WINDOW_RECORDER = R"(
calls = {}
manager = { window = {} }
manager.window.open_window = function(name, arg) calls[#calls + 1] = 'open ' .. name .. ' ' .. tostring(arg) end
manager.window.hide_window = function(name) calls[#calls + 1] = 'hide ' .. name end
)";

/// The wait text of common_login_cp_<n>.
inline std::string WaitText(int n) { return "cp" + std::to_string(n); }

// GoogleTest builds a new fixture object for each test, so the members start fresh by themselves;
// the statics of the engine and host do not, which is why both SetUp and TearDown reset them.
class PortalFixture : public TestSupport::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Host::Debug::SetStderrEnabled(false);
        TestSupport::ScratchApplication::Write(
            app.resources() / "Config" / "AppConfig.json",
            R"({"runModel":0,"enableLog":false,"language":10,"defaultLanguage":10,"supportedLanuages":[10],)"
            R"("version":{"large":1,"middle":2,"small":3,"resource":0},"channel":"gp","package":"com.tavik.vdn"})");
        // Live and dev endpoints are the same server, so a config request lands there whichever of
        // the two it picks.
        WriteBuildSettings(server().Url(""), server().Url(""));
        VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
        VornEngine::App::channel = "gp";
        VornEngine::App::package = "com.tavik.vdn";
        Host::PlayerPrefs::Close();
        Host::DeviceFacts::Reset();
        Host::DeviceFacts::SetLocalIPAddress("192.168.7.9");
        Host::DeviceProfile profile = Host::DeviceProfile::AndroidDefault();
        profile.operatingSystem = "Android OS 10 / API-29";
        profile.deviceModel = "TST-PHONE-1";
        profile.screenWidth = 1080;
        profile.screenHeight = 2400;
        profile.dpi = 480.0f;
        Host::Application::SetDeviceProfile(profile);
        // Cleared once the facts and profile above are in place, so that values cached under an
        // earlier test's device are not used with this one.
        TavikGame::ClientInfo::ResetCaches();
        // The common model's texts: key k on line k + 1.
        std::string lines;
        for (int k = 0; k <= LanguageKey::common_login_cp_6; ++k) {
            const int n = k - LanguageKey::common_login_cp_1 + 1;
            lines += (n >= 1 && n <= 6 ? WaitText(n) : "t" + std::to_string(k)) + "\n";
        }
        TestSupport::ScratchApplication::Write(
            std::filesystem::path(VornEngine::AppUtils::i18nDataDirectory()) / "English" / "0.txt", lines);
        // Dropped after the new text file is written, so texts loaded earlier do not hide it.
        VornEngine::Core::i18n::Dispose();
        PointServicesAt(server().Url(""));
        StartScripts();
        // The requests open their wait windows through the game root's window
        // manager; these tests run them without the root.
        TavikGame::MainGame::SetManager(TavikGame::ManagerName::WindowManager,
                                        TavikGame::MainGame::CreateManager<TavikGame::WindowManager>());
    }
    void TearDown() override {
        TavikGame::MainGame::SetManager(TavikGame::ManagerName::WindowManager, nullptr);
        lua->luaState.reset();
        VornEngine::Core::i18n::Dispose();
        Host::DeviceFacts::Reset();
        Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
        TavikGame::ClientInfo::ResetCaches();
        Host::PlayerPrefs::Close();
        // Copies the first 15 pointers of Fields(), so clear() empties the GlobalConfig strings
        // themselves. The array must hold at least that many.
        for (std::string* field : std::vector<std::string*>(TavikGame::GlobalConfig::Fields(),
                                                            TavikGame::GlobalConfig::Fields() + 15))
            field->clear();
        // A test may shorten this shared timeout; restoring it keeps the next test's retries
        // unaffected.
        TavikGame::PaymentRequestSettings::retryTimeoutMs = 15000;
        VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
    }

    void WriteBuildSettings(const std::string& live, const std::string& dev) {
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "BuildSettings.json",
                                               nlohmann::json{{"appId", APP_ID},
                                                              {"liveConfigEndpoint", live},
                                                              {"devConfigEndpoint", dev}}
                                                   .dump());
    }

    /// Every GlobalConfig URL on `base` with the paths of the start-up road.
    static void PointServicesAt(const std::string& base) {
        using G = TavikGame::GlobalConfig;
        // Each path brings its own leading slash, so base must come without a trailing one.
        G::URL_VersionCheck = base + "/version/check";
        G::URL_HotfixRoot = base + "/hotfix";
        G::URL_HotfixVersion = base + "/hotfix/version";
        G::URL_HomeServer = base + "/server/home";
        G::URL_HomeServerDetail = base + "/server/detail";
        G::URL_ServerList = base + "/server/list";
        G::URL_SystemIdToPeltaId = base + "/account/pelta";
        G::URL_RegistertPeltaId = base + "/account/register";
        G::URL_PayOrderRegister = base + "/pay/register";
        G::URL_PayOrderCallBackAndroid = base + "/pay/android";
        G::URL_PayOrderCallBackIOS = base + "/pay/ios";
        G::URL_AccountBoundList = base + "/bind/list";
        G::URL_AccountBound = base + "/bind";
        G::URL_AccountSDKLogin = base + "/bind/login";
        G::URL_AccountCancellation = base + "/bind/cancel";
    }

    void StartScripts() {
        lua = VornEngine::Core::Lua::Instance();
        ASSERT_TRUE(lua);
        lua->luaState = std::make_unique<Host::Lua::LuaState>();
        Host::Lua::LuaState& L = *lua->luaState;
        loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
        // The loader and the registration are settled before Start, and the recorder runs last so
        // that its calls and manager globals are the ones in force. The state gets only a pointer
        // to the loader, which as a fixture member lasts until after TearDown has destroyed the
        // state.
        L.SetLoader(&loader);
        L.FinishRegistration();
        L.Start();
        L.DoString(WINDOW_RECORDER);
    }

    /// The window calls so far ("open wait_net_window 1", "hide wait_net_window").
    std::vector<std::string> Windows() {
        // Lua lists count from 1, hence the loop bounds. Reading does not empty the list, so a
        // later call returns the earlier entries again.
        const int n = lua->luaState->Eval<int>("return #calls");
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(lua->luaState->Eval<std::string>("return calls[" + std::to_string(i) + "]"));
        return out;
    }

    /// The bodies of the requests to a path, oldest first.
    std::vector<std::string> Bodies(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : server().RequestsFor(path)) out.push_back(r.body);
        return out;
    }

    /// A reply repeated for every request of the path.
    void Reply(const std::string& path, int status, const std::string& body) {
        server().SetReplies(path, {{status, body}});
    }

    /// Output of a shell command (the peers the tests compare with).
    static std::string Shell(const std::string& command) {
        // Collects standard output only, and drops the exit status; a pipe that cannot be opened
        // gives an empty string. Trailing newlines and spaces are cut, so "ab \n" becomes "ab".
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    TestSupport::ScratchApplication app;
    Host::Lua::LuaFileLoader loader;
    // Borrowed from Lua::Instance(), not owned; the fixture only replaces and resets the luaState
    // inside it.
    VornEngine::Core::Lua* lua = nullptr;
    TestSupport::LogCapture log;
};

} // namespace PortalTest
