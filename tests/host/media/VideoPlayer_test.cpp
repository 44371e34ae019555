// The video player stand-in: load by name, ready, play for the clip's
// length, looping, stop/unload, and the error event for a missing clip.
#include <gtest/gtest.h>

#include "host/media/VideoPlayer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Drives a VideoPlayer component through engine frames, mostly of 0.1 s, and checks its state,
// events and journal. The fixture registers a one-second clip through static calls, adds the
// player to a new object and hooks three of its event lists, so that every preparation, end and
// error leaves a word in one journal. A test sets a clip, calls Play or Prepare and then steps the
// engine, because preparing and playing advance only with the frames.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clip table is reached through static calls and so outlives a fixture; clearing it
        // here and in TearDown keeps one test's clips out of the next.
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
    // Play only asks for the preparation; the clip becomes ready in the next frame.
    EXPECT_FALSE(player->isPrepared());
    engine.Step(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready"}));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->length(), 1.0);
    // The frame that raised "ready" shows time 0, so nine more reach 0.9 s and the clip still
    // plays.
    engine.StepFrames(9, 0.1f);
    EXPECT_TRUE(player->isPlaying());
    engine.Step(0.1f);  // 1.0 s played
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready", "end"}));
    // Frames after the end must not raise it again.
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
    // One frame prepares, then 2.5 s are played: ends at 1.0 and 2.0, with 0.5 s left on the
    // clock.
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
    // Prepare without Play raises "ready" but leaves the player idle.
    player->Prepare();
    engine.Step(0.1f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"error", "ready"}));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoTest, SeekingRaisesTheTimeEventWithTheClampedTime) {
    std::vector<double> times;
    player->clockResyncOccurred.push_back([&](VideoPlayer&, double t) { times.push_back(t); });
    player->SetClip("intro");
    SceneTest::LogCapture log;
    player->SetTime(0.5);  // not prepared yet: refused
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(log.Count(LogType::Warning, {"not prepared"}), 1);
    player->Play();
    engine.Step(0.1f);
    player->SetTime(0.25);
    // Targets outside the clip are clamped to its ends: 7.0 becomes 1.0, the length, and -1.0
    // becomes 0.
    player->SetTime(7.0);
    player->SetTime(-1.0);
    EXPECT_EQ(times, (std::vector<double>{0.25, 1.0, 0.0}));
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST_F(VideoTest, FrameReadyEventsFollowTheShownFrameOnlyWhenAskedFor) {
    VideoPlayer::RegisterClip("short", 0.5, 4.0);  // frames 0..1
    std::vector<std::int64_t> frames;
    player->frameReady.push_back([&](VideoPlayer&, std::int64_t f) { frames.push_back(f); });
    player->SetClip("short");
    player->Play();
    engine.StepFrames(8, 0.1f);
    EXPECT_TRUE(frames.empty());  // off by default
    EXPECT_EQ(player->frameCount(), 2);

    player->SetSendFrameReadyEvents(true);
    player->SetClip("short");
    player->Play();
    engine.StepFrames(8, 0.1f);  // ready + start at 0, then 0.1 .. 0.5
    // Eight frames give two events, since one is raised only when the shown frame changes: at 4
    // frames per second frame 1 starts at 0.25 s.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(player->frame(), 1);
}

TEST_F(VideoTest, HandlersAreRemovedByIdentity) {
    int calls = 0;
    VideoPlayer::Handler counted([&](VideoPlayer&) { ++calls; });
    player->loopPointReached.push_back(counted);
    player->loopPointReached.push_back(counted);
    // The handler is in the list twice and one removal takes out one entry, hence the single call
    // counted below.
    EXPECT_TRUE(VideoPlayer::RemoveHandler(player->loopPointReached, counted));
    EXPECT_FALSE(VideoPlayer::RemoveHandler(player->loopPointReached, VideoPlayer::Handler([](VideoPlayer&) {})));
    player->SetClip("intro");
    player->Play();
    engine.StepFrames(12, 0.1f);
    EXPECT_EQ(calls, 1);
}

} // namespace
