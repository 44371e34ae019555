#pragma once
// A running engine with the built-in resources of the source tree, a fresh
// UI root and an initialized debug console.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Console/VornConsole.h"
#include "host/Application.h"
#include "host/Resources.h"
#include "host/scene/Engine.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITestDriver.h"
#include "host/ui/UIToolkitSettings.h"

namespace ConsoleTest {

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
        Host::UIToolkitSettings::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::Resources::SetRoot(std::string(TAVIK_SOURCE_DIR) + "/content/resources");
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(2048, 1152);
        engine = std::make_unique<Host::Engine>();
        driver = std::make_unique<Host::UITestDriver>();
    }
    void TearDown() override {
        driver.reset();
        engine.reset();
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::UIToolkitSettings::Reset();
        Host::Resources::SetRoot("");
        ::VornConsole::VornConsole::options().reset();
    }
    /// The console, initialized with logging on (or off).
    ::VornConsole::VornConsole& Start(bool enabled = true) {
        console = ::VornConsole::VornConsole::inst();
        console->Initialize(enabled);
        return *console;
    }
    /// One message as if written from `stack` (empty: no stack trace).
    void Log(const std::string& message, Host::LogType type = Host::LogType::Log, const std::string& stack = "at Sample()") {
        console->ReceivedLog(message, stack, type);
    }

    std::unique_ptr<Host::Engine> engine;
    std::unique_ptr<Host::UITestDriver> driver;
    ::VornConsole::VornConsole* console = nullptr;
};

} // namespace ConsoleTest
