// The video player stand-in: load by name, ready, play for the clip's
// length, looping, stop/unload, and the error event for a missing clip.
#include <gtest/gtest.h>

#include "host/media/VideoPlayer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoPlayer::ClearClips();
        VideoPlayer::RegisterClip("intro", 1.0);
        player = GameObject::Create("videoMedia")->AddComponent<VideoPlayer>();
        player->prepareCompleted.push_back([this](VideoPlayer&) { events.Add("ready"); });
        player->loopPointReached.push_back([this](VideoPlayer&) { events.Add("end"); });
        player->errorReceived.push_back([this](VideoPlayer&, const std::string&) { events.Add("error"); });
        engine.Step(0.1f);  // Start
    }
    void TearDown() override { VideoPlayer::ClearClips(); }

    Engine engine;
    VideoPlayer* player = nullptr;
    SceneTest::Journal events;
};

TEST_F(VideoTest, PlaysForTheClipLengthThenEnds) {
    player->SetLooping(false);
    player->SetClip("intro");
    player->Play();
    EXPECT_FALSE(player->isPrepared());
    engine.Step(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready"}));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->length(), 1.0);
    engine.StepFrames(9, 0.1f);
    EXPECT_TRUE(player->isPlaying());
    engine.Step(0.1f);  // 1.0 s played
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready", "end"}));
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(events.Count("end"), 1);
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->journal(), (std::vector<std::string>{"prepare:intro", "prepared:intro", "started:intro",
                                                           "ended:intro", "stop:intro"}));
}

TEST_F(VideoTest, LoopingRaisesTheEndEachTimeAndPlaysOn) {
    player->SetClip("intro");
    player->SetLooping(true);
    player->Play();
    engine.StepFrames(1 + 25, 0.1f);
    EXPECT_EQ(events.Count("end"), 2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
}

TEST_F(VideoTest, MissingClipRaisesTheErrorEvent) {
    SceneTest::LogCapture log;
    player->SetClip("no_such_video");
    player->Play();
    engine.Step(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"error"}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log.Count(LogType::Error, {"no_such_video"}), 1);
    // A later good clip plays normally.
    player->SetClip("intro");
    player->Prepare();
    engine.Step(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"error", "ready"}));
    EXPECT_FALSE(player->isPlaying());
}

} // namespace
