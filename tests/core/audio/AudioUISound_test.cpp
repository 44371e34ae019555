// The audio system's sound switch and sound volume drive the UI toolkit's:
// a button click sound plays through the UI's audio source at the sound
// volume and stops when sound is switched off.
#include <gtest/gtest.h>

#include "Core/Audio/AudioSystem.h"
#include "core/res/ResTestSupport.h"
#include "host/KeyValueStore.h"
#include "host/audio/Audio.h"
#include "host/bundle/Assets.h"
#include "host/ui/UIRoot.h"

namespace {

using namespace VornEngine::Core;

class AudioUISoundTest : public ResTest::ResFixture {
protected:
    // The base fixture is set up first, then the audio device, UI root and preference store are
    // renewed, so the volumes and playing state checked below come from this test alone.
    void SetUp() override {
        ResFixture::SetUp();
        Host::AudioDevice::Reset();
        Host::UIRoot::Reset();
        Host::PlayerPrefs::Open(app.root() / "prefs");
    }
    // HasInstance is asked first, so a test that made no audio system does not call Instance()
    // during clean-up.
    void TearDown() override {
        if (AudioSystem::HasInstance()) Host::Object::DestroyImmediate(AudioSystem::Instance()->gameObject());
        Host::PlayerPrefs::Close();
        Host::UIRoot::Reset();
        ResFixture::TearDown();
        Host::AudioDevice::Reset();
    }
    // The samples are all zero because the test looks at the playing state and volume, not at what
    // is heard.
    static std::shared_ptr<Host::AudioClip> Clip() {
        return std::make_shared<Host::AudioClip>("click", 1, 1000, std::vector<float>(1000, 0.0f));
    }
};

TEST_F(AudioUISoundTest, TheSoundSwitchAndVolumeReachTheUISound) {
    // The preference is written before initialization, which is expected to bring the stored 50 to
    // the UI as 0.5.
    Host::PlayerPrefs::SetInt("System_soundVolume", 50);
    AudioSystem::Instance()->InitializeSingleton();
    auto& ui = Host::UIRoot::inst();
    EXPECT_TRUE(ui.soundEnabled);
    EXPECT_FLOAT_EQ(ui.soundVolume, 0.5f);

    ui.PlayOneShotSound(Clip(), 1.0f);
    Host::AudioSource* src = ui.soundSource();
    ASSERT_TRUE(src);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume(), 0.5f);

    // The change must reach the source that is already playing, with no second play call: 0.5 x
    // 0.5 = 0.25.
    AudioSystem::Instance()->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(src->volume(), 0.25f) << "sound volume x master volume";
    EXPECT_FLOAT_EQ(AudioSystem::uiSoundVolume(), 0.25f);

    AudioSystem::Instance()->SetIsSound(false);
    EXPECT_FALSE(ui.soundEnabled);
    EXPECT_FALSE(AudioSystem::uiSoundEnabled());
    EXPECT_FALSE(src->isPlaying()) << "switching sound off stops the UI sound";
    ui.PlayOneShotSound(Clip(), 1.0f);
    EXPECT_FALSE(src->isPlaying());

    // Sound is requested anew after switching on; the test does not expect the stopped click to
    // resume.
    AudioSystem::Instance()->SetIsSound(true);
    ui.PlayOneShotSound(Clip(), 1.0f);
    EXPECT_TRUE(src->isPlaying());
}

} // namespace
