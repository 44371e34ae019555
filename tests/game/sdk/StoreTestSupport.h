#pragma once
// The store road with the platform facade: the portal fixture's loopback
// server (payment and account routes answered by scripted replies), a store
// stand-in with the eight catalogue products, an attribution tracker
// stand-in, the built-in SDKConfig, the platform services started with the
// store channel registered, GameSDK initialised, the callback pump, and
// script stubs that record every window and "services.sdk." call.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/SDK/PurchasingChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "Core/SDK/SDKCallback.h"
#include "Core/Utils/AppUtils.h"
#include "Scripts/Cookie.h"
#include "Scripts/SDK/GameSDK.h"
#include "game/portal/PortalTestSupport.h"
#include "host/Files.h"
#include "host/platform/PlatformServices.h"
#include "host/platform/Store.h"
#include "host/scene/GameObject.h"

namespace StoreTest {

using namespace VornEngine::Core;
using TavikGame::GameSDK;

inline constexpr const char* P1 = "com.tavik.vdn.purchase1";
inline constexpr const char* P2 = "com.tavik.vdn.purchase2";

/// Runs the platform callback pump once per frame, as the game root does.
class StorePump : public Host::ScriptBehaviour {
protected:
    void Update() override { SDKCallback::Pump(); }
};

inline constexpr const char* SDK_RECORDER = R"(
manager.window.destory_window = function(name) calls[#calls + 1] = 'destroy ' .. name end
services = { sdk = {} }
for _, name in ipairs({'callback_initialize_failed', 'callback_purchase_succeed', 'callback_purchase_error',
    'callback_purchase_cancel', 'callback_account_bound_succeed', 'callback_account_bound_error',
    'callback_account_bound_cancel', 'callback_account_switch_succeed', 'callback_account_switch_error',
    'callback_account_switch_cancel', 'callback_account_cancellation_succeed',
    'callback_account_cancellation_error', 'callback_account_cancellation_cancel',
    'callback_account_bound_channels'}) do
  services.sdk[name] = function(arg)
    if arg == nil then calls[#calls + 1] = 'sdk ' .. name
    else calls[#calls + 1] = 'sdk ' .. name .. ' ' .. tostring(arg) end
  end
end
)";

class StoreFixture : public PortalTest::PortalFixture {
protected:
    void SetUp() override {
        PortalFixture::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/content/resources/Config/SDKConfig.json");
        std::stringstream config;
        config << in.rdbuf();
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "SDKConfig.json", config.str());
        Host::PlatformServices::ResetToDefaults();
        store = std::make_shared<Host::ScriptedStore>();
        for (const std::string& id : PurchasingChannelSDK::CatalogueProductIds()) store->AddProduct(id, "4.99", "USD");
        store->SetInitOutcome(std::nullopt);
        store->SetPendingFile(PendingFile());
        tracker = std::make_shared<Host::ScriptedAttributionTracker>();
        Host::PlatformServices::SetStore(store);
        Host::PlatformServices::SetAttributionTracker(tracker);
        SDKCallback::Clean();
        GameSDK::ResetForTests();
        GameSDK::RegisterChannels();
        lua->luaState->DoString(SDK_RECORDER);
        sdk = VornEngine::Core::SDK::Instance();
        ASSERT_TRUE(sdk);
        sdk->Initialize();
        GameSDK::Initialize();
        Host::GameObject::Create("pump")->AddComponent<StorePump>();
        TavikGame::Cookie::SetUserId("R1");
        TavikGame::Cookie::SetPeltaId("P-77");
        TavikGame::Cookie::SetServerKey("S-3");
        lua->luaState->DoString("calls = {}");
    }
    void TearDown() override {
        m_channel.reset();
        GameSDK::Relsease();
        GameSDK::ResetForTests();
        if (store) store->runner().JoinThreads();
        if (tracker) tracker->runner().JoinThreads();
        SDKCallback::Clean();
        SDKService::SetChannelFactory(ChannelName::Purchasing, nullptr);
        if (VornEngine::Core::SDK::HasInstance()) Host::Object::DestroyImmediate(VornEngine::Core::SDK::Instance()->gameObject());
        Host::PlatformServices::ResetToDefaults();
        PortalFixture::TearDown();
    }

    std::filesystem::path PendingFile() const { return app.root() / "store-pending.json"; }
    static std::string BookPath() { return PurchasingChannelSDK::OrderFilePath(); }
    /// The order book file as text ("<none>" when there is none).
    static std::string Book() {
        auto text = Host::Files::ReadAllText(BookPath());
        return text ? *text : "<none>";
    }

    std::shared_ptr<PurchasingChannelSDK> Channel() {
        return std::dynamic_pointer_cast<PurchasingChannelSDK>(sdk->payService()->GetChannel(ChannelName::Purchasing));
    }

    /// The store channel (a test without one fails by the exception).
    PurchasingChannelSDK& Ch() {
        m_channel = Channel();
        if (!m_channel) throw std::runtime_error("the pay service has no store channel");
        return *m_channel;
    }

    /// The payment server's answers: registration and verification.
    void Register(const std::string& orderId, const std::string& stats = "1") {
        server().SetReplies("/pay/register", {{200, R"({"stats":")" + stats + R"(","orderId":")" + orderId + R"("})"}});
    }
    void Verify(const std::vector<std::string>& stats) {
        std::vector<TestSupport::HttpServer::Reply> replies;
        for (const auto& s : stats) replies.push_back({200, s.empty() ? std::string("not json") : R"({"stats":")" + s + R"("})"});
        server().SetReplies("/pay/android", replies);
    }
    /// Verification bodies' orderId fields, oldest first.
    std::vector<std::string> VerifiedOrders() {
        std::vector<std::string> out;
        for (const auto& body : Bodies("/pay/android")) out.push_back(Field(body, "orderId"));
        return out;
    }
    /// A form field's value (percent-decoded).
    static std::string Field(const std::string& body, const std::string& name) {
        std::size_t at = 0;
        while (at <= body.size()) {
            std::size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            const std::string pair = body.substr(at, end - at);
            const std::size_t eq = pair.find('=');
            if (eq != std::string::npos && pair.substr(0, eq) == name) return Decode(pair.substr(eq + 1));
            at = end + 1;
        }
        return "<missing>";
    }
    static std::string Decode(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    }

    void ClearCalls() { lua->luaState->DoString("calls = {}"); }
    /// The window and script calls that are not the net wait window's.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const auto& c : Windows())
            if (c.find("wait_net_window") == std::string::npos) out.push_back(c);
        return out;
    }
    /// Steps frames until the script stubs saw `line` (or a limit).
    bool UntilCall(const std::string& line) {
        return StepUntil([&] {
            for (const auto& c : Windows())
                if (c == line) return true;
            return false;
        });
    }
    /// A few more frames, for what must not happen.
    void Settle(int frames = 10) {
        for (int i = 0; i < frames; ++i) {
            engine.StepFrames(1, 1.0f / 60.0f);
        }
    }
    /// True when some log line contains `part`.
    bool LogContains(const std::string& part) const {
        for (const auto& l : log.Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    /// The tracker's purchase events.
    std::vector<Host::AttributionEvent> PurchaseEvents() {
        std::vector<Host::AttributionEvent> out;
        for (const auto& e : tracker->events())
            if (e.kind == Host::AttributionEvent::Kind::Purchase) out.push_back(e);
        return out;
    }

    std::shared_ptr<Host::ScriptedStore> store;
    std::shared_ptr<Host::ScriptedAttributionTracker> tracker;
    VornEngine::Core::SDK* sdk = nullptr;
    std::shared_ptr<PurchasingChannelSDK> m_channel;
};

} // namespace StoreTest
