// The full-screen video frame by frame: the mask hidden 0.3 s of frame time
// after the ready frame (that frame counts), an error ending like the end, no
// ready keeping the mask, and a second video replacing the first's callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Manager/VideoManager.h"
#include "game/GameRootSupport.h"
#include "host/media/VideoPlayer.h"
#include "host/scene/GameObject.h"

namespace {

using GameRootTest::GameRootFixture;
using TavikGame::MainGame;
using TavikGame::VideoEndCallback;
using TavikGame::VideoManager;

// Fixture for one video per test. PlayVideo is called through the static manager, while the video
// object, the mask and the player are read back from the shared game root, so a test sees both the
// request and its effect on the scene.
class VideoPlay : public GameRootFixture {
protected:
    void SetUp() override {
        GameRootFixture::SetUp();
        // The clip table is static and outlives a test, so it is emptied first. The lengths matter
        // below: "intro" runs 2.0 s, "outro" 1.0 s.
        Host::VideoPlayer::ClearClips();
        Host::VideoPlayer::RegisterClip("intro", 2.0);
        Host::VideoPlayer::RegisterClip("outro", 1.0);
    }
    void TearDown() override {
        Host::VideoPlayer::ClearClips();
        GameRootFixture::TearDown();
    }
    bool videoShown() const { return game->video->activeSelf(); }
    bool maskShown() const { return game->videoMask->activeSelf(); }
    // Names pushed by the end callbacks, in call order, so one comparison shows which callbacks
    // ran and how often.
    std::vector<std::string> ended;
};

TEST_F(VideoPlay, TheMaskGoesPointThreeSecondsAfterReadyAndTheEndCallsBack) {
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(game->videoMedia->isLooping());
    VideoManager::PlayVideo("intro", VideoEndCallback([this] { ended.push_back("intro"); }));
    EXPECT_TRUE(videoShown());
    EXPECT_TRUE(maskShown());
    auto* video = MainGame::VideoManager();
    int frames = 0;
    // Preparing takes some frames. The limit of 10 turns a player that never starts into a failed
    // assertion instead of an endless loop.
    while (!game->videoMedia->isPlaying() && frames < 10) {
        engine.Step(0.125f);
        ++frames;
    }
    ASSERT_TRUE(game->videoMedia->isPlaying());
    // The ready frame counts: 0.3 - 0.125 left, then 0.05, then hidden.
    EXPECT_TRUE(maskShown());
    EXPECT_NEAR(video->m_maskTimeout, 0.175f, 1e-4f);
    engine.Step(0.125f);
    EXPECT_TRUE(maskShown());
    engine.Step(0.125f);
    EXPECT_FALSE(maskShown());
    EXPECT_TRUE(videoShown());
    // 25 frames of 0.1 s make 2.5 s, more than the 2.0 s clip.
    engine.StepFrames(25, 0.1f);
    EXPECT_EQ(ended, (std::vector<std::string>{"intro"}));
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(game->videoMedia->isPrepared());
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(ended.size(), 1u) << "called once";
}

TEST_F(VideoPlay, AnErrorEndsTheVideoLikeItsEnd) {
    // No clip has this name, so the player reports an error.
    VideoManager::PlayVideo("missing", VideoEndCallback([this] { ended.push_back("missing"); }));
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(ended, (std::vector<std::string>{"missing"}));
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(maskShown());
}

TEST_F(VideoPlay, WithoutReadyTheMaskStays) {
    VideoManager::PlayVideo("intro", nullptr);
    game->videoMedia->Stop();  // the player never reports ready
    // 2.0 s is far beyond the 0.3 s delay, so a countdown started without the ready report would
    // have hidden the mask.
    engine.StepFrames(20, 0.1f);
    EXPECT_TRUE(maskShown());
    EXPECT_TRUE(videoShown());
}

TEST_F(VideoPlay, ASecondVideoReplacesTheFirstAndOnlyItsCallbackRuns) {
    VideoManager::PlayVideo("intro", VideoEndCallback([this] { ended.push_back("intro"); }));
    // After 0.3 s the first clip is still unfinished when the second starts.
    engine.StepFrames(3, 0.1f);
    VideoManager::PlayVideo("outro", VideoEndCallback([this] { ended.push_back("outro"); }));
    EXPECT_EQ(MainGame::VideoManager()->m_videoName, "outro");
    EXPECT_TRUE(maskShown());
    // 3.0 s would also cover the rest of "intro", so a surviving first callback would show up
    // here.
    engine.StepFrames(30, 0.1f);
    EXPECT_EQ(ended, (std::vector<std::string>{"outro"}));
}

} // namespace
