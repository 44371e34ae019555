// The game root's start: creating it runs the framework's start-up once.
#include <gtest/gtest.h>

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

} // namespace
