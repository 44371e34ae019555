// Audio sources on the recording device: delayed play, pause and resume from
// the paused position, clip end, loop, destroy, play-at-point and the offline mix.
#include <gtest/gtest.h>

#include <cmath>

#include "host/Files.h"
#include "host/audio/Audio.h"
#include "host/bundle/AssetCodec.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using E = AudioDevice::Entry;

// Drives audio sources with hand-made clips by stepping the device clock through explicit Update
// calls, so playback positions follow from plain arithmetic. The sources report state and
// position, while the device keeps a timeline per source, a list of point plays and, when mixing
// is on, the summed samples. Device state is static and shared between tests, which is why the
// fixture resets it around each one.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, int rate = 100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    // The sign flips on each sample but the magnitude stays 0.5, so a mix can be checked by
    // absolute value at a chosen frame.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i % 2) ? 0.5f : -0.5f;
    return std::make_shared<AudioClip>(name, 1, rate, std::move(s));
}

// The engine member is built before SetUp and destroyed after TearDown, so both resets run while
// it exists.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioDevice::Reset(); }
    void TearDown() override { AudioDevice::Reset(); }
    Engine engine;
};

TEST_F(AudioSourceTest, DelayPauseResumeAndEnd) {
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    src->SetClip(Tone("beep", 1.0f));
    src->SetVolume(0.5f);
    src->Play(0.5f);
    EXPECT_TRUE(src->isPlaying()) << "playing while it waits for the delay";
    EXPECT_EQ(src->state(), AudioState::Delayed);
    AudioDevice::Update(0.3f);
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    // 0.3 + 0.4 = 0.7 s have passed and the delay took 0.5 s, so the step that crosses the start
    // must carry its remainder into the clip.
    AudioDevice::Update(0.4f);  // 0.2 s into the clip
    EXPECT_EQ(src->state(), AudioState::Playing);
    EXPECT_NEAR(src->time(), 0.2f, 1e-5f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    AudioDevice::Update(1.0f);
    EXPECT_NEAR(src->time(), 0.2f, 1e-5f);
    src->Play();
    AudioDevice::Update(0.3f);
    EXPECT_NEAR(src->time(), 0.5f, 1e-5f) << "resumed from the paused position";
    // From 0.5 s, a step of 0.6 s passes the end of the 1 s clip.
    AudioDevice::Update(0.6f);
    EXPECT_EQ(src->state(), AudioState::Stopped) << "the clip ended";
    EXPECT_FALSE(src->isPlaying());

    auto tl = AudioDevice::Timeline(src);
    std::vector<std::pair<AudioState, float>> got;
    for (auto& e : tl) got.emplace_back(e.state, e.volume);
    // The three Stopped entries match the three steps before Play: adding the component, setting
    // the clip and setting the volume. Repeated states are therefore kept when nothing but a
    // setting changes.
    std::vector<std::pair<AudioState, float>> want = {
        {AudioState::Stopped, 1.0f}, {AudioState::Stopped, 1.0f}, {AudioState::Stopped, 0.5f},
        {AudioState::Delayed, 0.5f}, {AudioState::Playing, 0.5f}, {AudioState::Paused, 0.5f},
        {AudioState::Playing, 0.5f}, {AudioState::Stopped, 0.5f}};
    EXPECT_EQ(got, want);
    // Entry 4 is the first Playing one. It carries the exact start at 0.5 s, although the update
    // that crossed it ran from 0.3 to 0.7 s.
    EXPECT_NEAR(tl[4].time, 0.5, 1e-6);
    // The steps before the last add up to 2.0 s and 0.5 s of the clip was left, giving 2.5 s,
    // while the clock itself has reached 2.6 s.
    EXPECT_NEAR(tl.back().time, 2.5, 1e-5) << "stopped at the moment the clip ended";
    EXPECT_EQ(tl.back().clip, "beep");
}

TEST_F(AudioSourceTest, LoopPitchStopAndDestroy) {
    auto* go = GameObject::Create("s");
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(Tone("loop", 1.0f));
    src->SetLoop(true);
    src->SetPitch(2.0f);
    src->SetSpatialBlend(1.0f);
    src->Play();
    // 0.75 s at pitch 2 covers 1.5 s of clip, which wraps to 0.5 s in the 1 s loop.
    AudioDevice::Update(0.75f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-5f) << "twice as fast, wrapped";
    src->Stop();
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    src->Play();
    // The id is read before the source is destroyed, because the timeline outlives the component
    // and is then looked up by id.
    int id = src->GetInstanceID();
    Object::DestroyImmediate(src);
    AudioDevice::Update(0.1f);  // a destroyed source is not driven
    EXPECT_TRUE(AudioDevice::Sources().empty());
    EXPECT_EQ(AudioDevice::Timeline(id).back().state, AudioState::Destroyed);

    auto* bare = go->AddComponent<AudioSource>();
    bare->Play();
    EXPECT_FALSE(bare->isPlaying()) << "nothing to play without a clip";
    auto clip = Tone("gone", 1.0f);
    bare->SetClip(clip);
    bare->Play();
    // The test still holds the pointer, so the clip object exists but its content is released; the
    // source has to notice this on the next update.
    clip->Destroy();
    AudioDevice::Update(0.1f);
    EXPECT_FALSE(bare->isPlaying()) << "an unloaded clip stops the source";
}

TEST_F(AudioSourceTest, PointPlaysAndMixToWav) {
    TestSupport::TempDir dir;
    AudioDevice::SetMixing(true);
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    src->SetClip(Tone("a", 0.5f, 44100));
    src->SetVolume(0.5f);
    src->Play();
    AudioDevice::PlayClipAtPoint(Tone("b", 0.25f, 44100), {1, 2, 3}, 1.0f);
    AudioDevice::Update(0.5f);
    AudioDevice::Update(0.5f);
    ASSERT_EQ(AudioDevice::pointPlays().size(), 1u);
    EXPECT_EQ(AudioDevice::pointPlays()[0].clip, "b");
    EXPECT_EQ(AudioDevice::pointPlays()[0].position, glm::vec3(1, 2, 3));

    auto file = dir.path() / "mix.wav";
    ASSERT_TRUE(AudioDevice::WriteMix(file));
    auto bytes = Files::ReadAllBytes(file);
    ASSERT_TRUE(bytes);
    AudioClip::Info info;
    std::vector<float> samples;
    std::string error;
    ASSERT_TRUE(BundleCodec::DecodeWav(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), info, samples, error))
        << error;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frequency, 44100);
    EXPECT_EQ(info.frames, 44100);
    // First quarter second: both sounds (0.5 * 0.5 + 0.5); then the source alone; the last half silent.
    EXPECT_NEAR(std::abs(samples[2 * 100]), 0.75f, 1e-3f);
    // The mix is interleaved stereo, so frame n starts at index 2 * n. Frame 20000 lies after the
    // point play ends at 11025 and before the source ends at 22050; frame 30000 is past both.
    EXPECT_NEAR(std::abs(samples[2 * 20000]), 0.25f, 1e-3f);
    EXPECT_NEAR(samples[2 * 30000], 0.0f, 1e-6f);
}

} // namespace
