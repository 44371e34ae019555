// The game root's start: creating it runs the framework's start-up once.
#include <gtest/gtest.h>

#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/MainGame.h"
#include "core/app/AppTestSupport.h"

namespace {

using namespace AppTest;

TEST_F(AppFixture, CreatingTheGameRootRunsTheStartUpOnce) {
    WriteAppConfig({{"runModel", 1}});
    services->withProgress = false;
    TavikGame::MainGame* game = TavikGame::MainGame::Instance();
    ASSERT_TRUE(game);
    EXPECT_EQ(journal, (std::vector<std::string>{"InitializeConsole(1)", "InitializeSession(1)",
                                                 "InitializeLocalization(English, English)", "InitializePlatformServices"}));
    EXPECT_EQ(App::runModel, AppRunModel::Release);
    EXPECT_EQ(TavikGame::MainGame::Instance(), game);
    EXPECT_EQ(journal.size(), 4u);
    game->Dispose();
}

TEST_F(AppFixture, AGameRootWithoutAppConfigLogsTheErrorAndSetsNothing) {
    ASSERT_TRUE(TavikGame::MainGame::Instance());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Done(), "");
    const std::vector<std::string> errors = log.Texts(Host::LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AppConfig"), std::string::npos) << errors[0];
    TavikGame::MainGame::Instance()->Dispose();
}

TEST_F(AppFixture, TheGameRootsFrameUnloadsUIPackagesParkedLongEnough) {
    using VornEngine::WindowUI::UIPackageRegistry;
    WriteAppConfig({{"runModel", 0}});
    TavikGame::MainGame* game = TavikGame::MainGame::Instance();
    ASSERT_TRUE(game);
    UIPackageRegistry::Reset();
    UIPackageRegistry::Add("bag");  // Develop: no bundle, nothing to unload but the entry
    UIPackageRegistry::Remove("bag");
    engine.Step(0.02f);
    EXPECT_EQ(UIPackageRegistry::pendPackageKeys().count("bag"), 1u);
    engine.AdvanceRealtime(120.0);
    engine.Step(0.02f);
    EXPECT_TRUE(UIPackageRegistry::pendPackageKeys().empty());
    EXPECT_FALSE(UIPackageRegistry::Find("bag"));
    game->Dispose();
}

} // namespace
