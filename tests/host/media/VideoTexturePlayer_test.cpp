// The video-texture player: its end callback runs exactly once when the clip
// has played to its end or cannot be found, never after Stop, and a new Play
// replaces the callback of the one before.
#include <gtest/gtest.h>

#include "host/media/VideoPlayer.h"
#include "host/media/VideoTexturePlayer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Plays clips through a VideoTexturePlayer and records which end callbacks ran, in order, as
// tagged words in one list. The clips last 0.3 s and 0.2 s, so ten frames of 0.1 s carry either
// past its end. Since each Play gets its own tag, a lost, repeated or outdated callback shows up
// in the list.
class VideoTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoPlayer::ClearClips();
        VideoPlayer::RegisterClip("logo", 0.3);
        VideoPlayer::RegisterClip("loop", 0.2);
        player = GameObject::Create("screen")->AddComponent<VideoTexturePlayer>();
        engine.Step(0.05f);
    }
    void TearDown() override { VideoPlayer::ClearClips(); }
    // The outcome is read from the player's error text when the callback runs: empty gives
    // "a:ended", otherwise "a:failed".
    VideoTexturePlayer::EndCallback Note(const std::string& tag) {
        return [this, tag](VideoTexturePlayer& p) { ends.push_back(tag + ":" + (p.error().empty() ? "ended" : "failed")); };
    }

    Engine engine;
    VideoTexturePlayer* player = nullptr;
    std::vector<std::string> ends;
};

TEST_F(VideoTextureTest, EndCallbackRunsOnceWhenTheClipEnds) {
    player->Play("logo", Note("a"));
    ASSERT_NE(player->player(), nullptr);
    EXPECT_EQ(player->player()->gameObject(), player->gameObject());
    EXPECT_TRUE(player->isPlaying());
    // Three frames add up to the clip's 0.3 s, yet no end has come, as preparing uses up part of
    // them.
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(ends.empty());
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(ends, (std::vector<std::string>{"a:ended"}));
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoTextureTest, EndCallbackRunsOnceWhenTheClipIsMissing) {
    SceneTest::LogCapture log;
    player->Play("nowhere", Note("m"));
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(ends, (std::vector<std::string>{"m:failed"}));
    EXPECT_EQ(player->error(), "VideoPlayer: cannot load the clip 'nowhere'");
    // The same player plays a good clip afterwards.
    player->Play("logo", Note("b"));
    engine.StepFrames(10, 0.1f);
    // "b:ended" also shows that the new Play cleared the earlier error.
    EXPECT_EQ(ends, (std::vector<std::string>{"m:failed", "b:ended"}));
}

TEST_F(VideoTextureTest, StopAndReplayDropTheEarlierCallback) {
    player->Play("logo", Note("stopped"));
    engine.Step(0.1f);
    player->Stop();
    engine.StepFrames(10, 0.1f);
    EXPECT_TRUE(ends.empty());

    player->Play("logo", Note("first"));
    engine.Step(0.1f);
    player->Play("loop", Note("second"));
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(ends, (std::vector<std::string>{"second:ended"}));
}

TEST_F(VideoTextureTest, ACallbackMayStartTheNextClip) {
    player->Play("loop", [this](VideoTexturePlayer& p) {
        ends.push_back("one");
        // Play is called from inside the running end callback, so the callback set here must
        // survive the return of the first one.
        p.Play("logo", Note("two"));
    });
    // Two seconds cover both clips and their preparation.
    engine.StepFrames(20, 0.1f);
    EXPECT_EQ(ends, (std::vector<std::string>{"one", "two:ended"}));
}

} // namespace
