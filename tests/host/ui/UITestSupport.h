#pragma once
// Fixture shared by the UI toolkit tests: a fresh root, no packages, default
// settings, the built-in resources of the source tree, and log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Log.h"
#include "host/Resources.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITestDriver.h"
#include "host/ui/UIToolkitSettings.h"

namespace UITest {

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::UIToolkitSettings::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::Resources::SetRoot(std::string(TAVIK_SOURCE_DIR) + "/content/resources");
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(2048, 1152);
        m_logId = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            if (type == Host::LogType::Error || type == Host::LogType::Exception) errors.push_back(text);
        });
        driver = std::make_unique<Host::UITestDriver>();
    }
    void TearDown() override {
        driver.reset();
        Host::Debug::RemoveLogMessageHandler(m_logId);
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::UIToolkitSettings::Reset();
        Host::Resources::SetRoot("");
    }

    Host::UIRoot& root() { return Host::UIRoot::inst(); }

    /// A package from inline JSON text.
    Host::UIPackage* AddJson(const std::string& json, const std::string& source = "test") {
        return Host::UIPackage::AddPackage(nlohmann::json::parse(json), source);
    }

    /// A plain window whose content pane is the named component.
    std::shared_ptr<Host::UIWindowBase> ShowComponent(const std::string& pkg, const std::string& com, int order = 0) {
        auto w = std::make_shared<Host::UIWindowBase>();
        auto pane = std::dynamic_pointer_cast<Host::UIComponent>(Host::UIPackage::CreateObject(pkg, com));
        EXPECT_TRUE(pane) << pkg << "/" << com;
        w->name = "Window-" + com;
        w->setContentPane(pane);
        w->setSortingOrder(order);
        w->Show();
        return w;
    }

    std::unique_ptr<Host::UITestDriver> driver;
    std::vector<std::string> errors;

private:
    int m_logId = 0;
};

} // namespace UITest
