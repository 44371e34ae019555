// The game root's start: creating it runs the framework's start-up once.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/MainGame.h"
#include "core/app/AppTestSupport.h"

namespace {

using namespace AppTest;

// Starts the game root on the fixture's engine and checks what it journals, logs and does in its
// frames. The first Instance() call creates the root and runs the start-up, so a case that needs
// an app config writes it beforehand. Engine steps and the advanced real-time clock then drive the
// frames. Each case disposes of the root at its end, so the next one can start afresh.
TEST_F(AppFixture, CreatingTheGameRootRunsTheStartUpOnce) {
    WriteAppConfig({{"runModel", 1}});
    services->withProgress = false;
    TavikGame::MainGame* game = TavikGame::MainGame::Instance();
    ASSERT_TRUE(game);
    EXPECT_EQ(journal, (std::vector<std::string>{"InitializeConsole(1)", "InitializeSession(1)",
                                                 "InitializeLocalization(English, English)", "InitializePlatformServices"}));
    EXPECT_EQ(App::runModel, AppRunModel::Release);
    // A later Instance() call hands back the same root and adds nothing to the four journal lines.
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
    // A frame straight after the removal must leave the entry parked. Advancing the clock is not
    // enough on its own: the step after it gives the root the frame in which the entry goes.
    engine.Step(0.02f);
    EXPECT_EQ(UIPackageRegistry::pendPackageKeys().count("bag"), 1u);
    engine.AdvanceRealtime(120.0);
    engine.Step(0.02f);
    EXPECT_TRUE(UIPackageRegistry::pendPackageKeys().empty());
    EXPECT_FALSE(UIPackageRegistry::Find("bag"));
    game->Dispose();
}

// Outside Develop the script host starts only with "HOTFIX_FINISHED": the
// start-up, the frames and the memory clean-up call no script before it.
TEST_F(AppFixture, NoScriptIsCalledBeforeTheScriptHostRuns) {
    WriteAppConfig({{"runModel", 1}});
    services->withProgress = false;
    TavikGame::MainGame* game = TavikGame::MainGame::Instance();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->startupTrace().back(), "audio");
    for (int i = 0; i < 301; ++i) engine.Step(1.0f);  // one clean-up on the way
    // Without a clean-up the sum would stand near 301 s, so a value below 2 shows that one ran.
    EXPECT_LT(game->m_autoUnloadAssetTime, 2.0f);
    EXPECT_TRUE(log.Texts(Host::LogType::Exception).empty()) << log.Texts(Host::LogType::Exception).front();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "StartScripts"), 0);
    game->Dispose();
}

TEST_F(AppFixture, TheCleanUpRunsWhenTheSumReachesItsPeriodAndRestartsFromZero) {
    WriteAppConfig({{"runModel", 1}});
    TavikGame::MainGame* game = TavikGame::MainGame::Instance();
    ASSERT_TRUE(game);
    // 0.875 s frames: 342 of them make 299.25 s, the 343rd 300.125 s.
    for (int i = 0; i < 342; ++i) engine.Step(0.875f);
    EXPECT_FLOAT_EQ(game->m_autoUnloadAssetTime, 299.25f);
    engine.Step(0.875f);
    // Carrying the excess over would leave a small positive sum, which this exact comparison would
    // catch.
    EXPECT_EQ(game->m_autoUnloadAssetTime, 0.0f) << "reset to 0, not to the remainder";
    engine.Step(0.875f);
    EXPECT_FLOAT_EQ(game->m_autoUnloadAssetTime, 0.875f);
    game->Dispose();
}

} // namespace
