#pragma once
// Shared set-up of the table and localization tests: a scratch application
// (folders and built-in resources), the run model, captured error lines, and
// fresh table singletons and localization state around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/Res/BundleTextLoader.h"
#include "Core/Table/Generated/AllTables.h"
#include "Core/Table/Generated/TableList.h"
#include "Core/i18n/i18n.h"
#include "core/config/ConfigTestSupport.h"
#include "host/Log.h"

namespace TableTest {

/// Every error and log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            std::lock_guard lock(m_mutex);
            (type == Host::LogType::Error ? m_errors : m_others).push_back(text);
        });
    }
    ~LogCapture() { Host::Debug::RemoveLogMessageHandler(m_id); }
    std::vector<std::string> errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_errors.clear();
        m_others.clear();
    }

private:
    int m_id = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_others;
};

/// Disposes every table singleton and the localization state. Defined in
/// TableTestSupport.cpp: it names every table class, and compiling that in
/// each test that includes this header would build all of them there too.
void ResetTablesAndTexts();

/// A scratch application in a run model, with tables and texts reset before
/// and after, and the host-bundle loader backend in use.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRunModel = VornEngine::App::runModel;
        VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
        VornEngine::Core::BundleTextLoader::SetBackend(nullptr);
        ResetTablesAndTexts();
        // English, the language every test starts from.
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", "{\"supportedLanuages\": [10]}");
        VornEngine::Core::i18n::Initialize(Host::SystemLanguage::English, Host::SystemLanguage::English);
    }
    void TearDown() override {
        ResetTablesAndTexts();
        VornEngine::Core::BundleTextLoader::SetBackend(nullptr);
        VornEngine::App::runModel = m_oldRunModel;
    }

    void SetRunModel(VornEngine::AppRunModel model) { VornEngine::App::runModel = model; }

    /// Writes <data>/VornAssets/Table/Data/<name>.csv.
    void WriteTable(const std::string& name, const std::string& text) {
        TestSupport::ScratchApplication::Write(tableDir() / (name + ".csv"), text);
    }
    std::filesystem::path tableDir() const { return app.data() / "VornAssets" / "Table" / "Data"; }

    TestSupport::ScratchApplication app;
    LogCapture log;

private:
    VornEngine::AppRunModel m_oldRunModel = VornEngine::AppRunModel::Develop;
};

} // namespace TableTest
