#pragma once
// A running engine over a scratch data layout whose bundle root is filled by
// the bundle packer, with log capture and frame stepping that waits for the
// background loader first (so asynchronous loads finish on a known frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/ResCache.h"
#include "Core/Routine/RunAsync.h"
#include "core/config/ConfigTestSupport.h"
#include "host/Log.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/LoadWorker.h"
#include "host/bundle/Packer.h"
#include "host/scene/Engine.h"

namespace ResTest {

class Log {
public:
    Log() {
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            std::lock_guard lock(m_mutex);
            if (type == Host::LogType::Error || type == Host::LogType::Exception) m_errors.push_back(text);
        });
    }
    ~Log() { Host::Debug::RemoveLogMessageHandler(m_id); }
    std::vector<std::string> errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_errors.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_errors;
    int m_id = 0;
};

class ResFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetLoggerEnabled(true);
        Host::Debug::SetStderrEnabled(false);
        VornEngine::Core::AssetBundleDB::Reset();
    }
    void TearDown() override {
        VornEngine::Core::AssetBundleDB::Reset();
        Host::LoadWorker::WaitIdle();
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }

    /// Packs bundles into the bundle root. `bundles` maps a bundle name to
    /// {"dependencies": [...], "assets": [...], "mapping": ...} as the packer reads it.
    void Pack(const nlohmann::json& bundles) {
        nlohmann::json description = {{"platform", "Android"}, {"bundles", bundles}};
        Host::BundlePacker::Result result =
            Host::BundlePacker::Build(description, app.root().string(), app.bundleRoot().string());
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
        log.Clear();
    }
    /// A bundle of text assets named in `assets`, each holding "<name> text".
    static nlohmann::json Bundle(std::vector<std::string> dependencies, std::vector<std::string> assets = {"a.txt"}) {
        nlohmann::json list = nlohmann::json::array();
        for (const std::string& name : assets) list.push_back({{"name", name}, {"text", name + " text"}});
        return {{"dependencies", dependencies}, {"assets", list}};
    }

    /// One frame, after the background loader has finished what it was given.
    void Frame() {
        Host::LoadWorker::WaitIdle();
        engine.Step(0.02f);
    }
    /// Frames until `done` (at most 50). True when it came true.
    template <class F>
    bool FramesUntil(F done) {
        for (int i = 0; i < 50; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    /// Names of the loaded bundles, in loading order.
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (const auto& bundle : Host::AssetBundle::GetAllLoadedAssetBundles()) names.push_back(bundle->name());
        return names;
    }
    static bool IsLoaded(const std::string& name) { return Host::AssetBundle::FindLoaded(name) != nullptr; }
    static int IndexIn(const std::vector<std::string>& names, const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }

    TestSupport::ScratchApplication app;
    Host::Engine engine;
    Log log;
};

} // namespace ResTest
