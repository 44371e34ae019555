// AudioSystem over packed WAV bundles and the recording audio device: music
// fades on the sound timeline, persisted settings across a store restart, the
// sound switch, 3D music released during its stop fade, and bundle references
// kept in step with clip switches, one-shots and point sounds.
#include <gtest/gtest.h>

#include <fstream>

#include "Core/Audio/AudioSystem.h"
#include "Core/Res/ResData.h"
#include "core/res/ResTestSupport.h"
#include "host/KeyValueStore.h"
#include "host/audio/Audio.h"
#include "host/bundle/AssetCodec.h"

namespace {

using namespace VornEngine::Core;
using Host::AudioDevice;
using Host::AudioState;

// Plays small generated clips through AudioSystem and steps the engine in fixed frames, so fades,
// pauses and recycling fall at known times. WriteWav makes the clips and the fixture packs them
// into bundles, with a preferences store in the scratch directory. Results are read from the
// source a handle points to, from the timeline the audio device records, and from the bundles'
// reference counts, which show whether loaders were given back. Sound ids and the map check go
// through hooks that are set and cleared around each test.
void WriteWav(const std::filesystem::path& file, float seconds) {
    // At the 1000 Hz rate passed below, samples are seconds times 1000: the 0.3 s click has 300
    // and a 10 s track 10000.
    std::vector<std::int16_t> pcm(static_cast<size_t>(seconds * 1000), 1000);
    auto bytes = Host::BundleCodec::MakeWavPcm16(1, 1000, pcm);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class AudioSystemTest : public ResTest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        AudioDevice::Reset();
        // Stored under the scratch root, so a test can close the store and open the same directory
        // again.
        Host::PlayerPrefs::Open(app.root() / "prefs");
        WriteWav(app.root() / "m1.wav", 10.0f);
        WriteWav(app.root() / "m2.wav", 10.0f);
        WriteWav(app.root() / "click.wav", 0.3f);
        // "notclip" is a text asset under an audio path, for the case where loading succeeds but
        // yields no clip. It has a bundle of its own so its references can be counted separately.
        Pack({{"audio/music",
               {{"assets",
                 {{{"file", "m1.wav"}, {"mapping", "Audio/m1"}}, {{"file", "m2.wav"}, {"mapping", "Audio/m2"}}}}}},
              {"audio/sfx", {{"assets", {{{"file", "click.wav"}, {"mapping", "Audio/click"}}}}}},
              {"audio/text", {{"assets", {{{"name", "notclip"}, {"text", "x"}, {"mapping", "Audio/notclip"}}}}}}});
        // Only 4002 resolves to a path; any other id counts as unknown.
        AudioSystem::SetSoundLookup([](int id) -> std::optional<std::string> {
            if (id == 4002) return std::string("Audio/click");
            return std::nullopt;
        });
    }
    void TearDown() override {
        // Goes first, while the store and the bundles are still there. The HasInstance check keeps
        // teardown from creating an AudioSystem just to destroy it.
        if (AudioSystem::HasInstance()) Host::Object::DestroyImmediate(AudioSystem::Instance()->gameObject());
        AudioSystem::SetSoundLookup(nullptr);
        // A test's check may capture its own local variables by reference, so the hook must not
        // outlive the test.
        AudioSystem::SetMapSoundCheck(nullptr);
        Host::PlayerPrefs::Close();
        ResFixture::TearDown();
        AudioDevice::Reset();
    }
    AudioSystem* Sys() { return AudioSystem::Instance(); }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // Returns 0 both for a bundle whose record has no references and for one without any record.
    static int BundleRefs(const std::string& bundle) {
        auto rec = ResCache::Peek(*ResData::AllocateBundle(bundle));
        return rec ? rec->refCount() : 0;
    }
};

TEST_F(AudioSystemTest, MusicFadesOutWhenSwitchedOffAndInWhenOn) {
    auto h = AudioSystem::PlayMusic2D(1, "Audio/m1", 1.0f, true, 0.5f, 0);
    ASSERT_TRUE(h);
    Frames(2);
    Host::AudioSource* src = h->audioSource.Get();
    ASSERT_TRUE(src);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);

    double off = AudioDevice::now();
    Sys()->SetIsMusic(false);
    EXPECT_EQ(h->playStatus, AudioPlayStatus::Pause) << "marked at once";
    EXPECT_TRUE(src->isPlaying()) << "the source pauses only after the fade";
    Frames(5);  // 0.25 s
    // Five frames of 0.05 s are 0.25 s, half of the 0.5 s fade, so the volume has dropped from 1
    // to 0.5.
    EXPECT_NEAR(src->volume(), 0.5f, 1e-4f) << "linear over 0.5 s";
    EXPECT_TRUE(src->isPlaying());
    // Brings the total to 0.55 s, one frame past the end of the fade.
    Frames(6);
    EXPECT_EQ(src->state(), AudioState::Paused);
    EXPECT_FLOAT_EQ(src->volume(), 0.0f);
    auto tl = AudioDevice::Timeline(src);
    // Keeps the time of the last pause in the timeline; if there were none, -1 would fail the
    // check below.
    double pausedAt = -1;
    for (auto& e : tl)
        if (e.state == AudioState::Paused) pausedAt = e.time;
    // The tolerance is just over one 0.05 s frame, since the pause can only happen on a frame.
    EXPECT_NEAR(pausedAt - off, 0.5, 0.051) << "paused when the fade reached silence";
    float pausedTime = src->time();

    Sys()->SetIsMusic(true);
    EXPECT_EQ(h->playStatus, AudioPlayStatus::Playing);
    EXPECT_TRUE(src->isPlaying());
    Frames(1);
    // Twice the rate makes the fade-in last 0.25 s, and one 0.05 s frame is a fifth of that. The
    // five further frames carry it past the end.
    EXPECT_NEAR(src->volume(), 0.2f, 1e-4f) << "fade-in at twice the rate";
    Frames(5);
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
    EXPECT_GT(src->time(), pausedTime) << "resumed from the paused position";
    EXPECT_NEAR(src->time(), pausedTime + 0.3f, 0.051f);
    EXPECT_EQ(Sys()->audio2DPlayer()->fadeCount(), 0u);

    // Stopped music stays stopped when music is switched off and on.
    AudioSystem::StopMusic2D(1, 0.5f);
    // 0.6 s, enough for the 0.5 s stop fade to finish.
    Frames(12);
    EXPECT_EQ(src->state(), AudioState::Stopped);
    Sys()->SetIsMusic(false);
    Sys()->SetIsMusic(true);
    Frames(2);
    EXPECT_EQ(src->state(), AudioState::Stopped);
    EXPECT_EQ(h->playStatus, AudioPlayStatus::Stop);
}

TEST_F(AudioSystemTest, SettingsPersistAcrossARestartOfTheStore) {
    // The last two values are percentages for music and sound: 57 is read back as 0.57, and 150 is
    // limited to 1.
    Sys()->SaveAudioSystem(1, 1, 57, 150);
    Host::PlayerPrefs::Close();
    Host::PlayerPrefs::Open(app.root() / "prefs");
    auto* go = Sys()->gameObject();
    auto h = AudioSystem::PlayMusic2D(1, "Audio/m1", 1.0f, true, 0, 0);
    // Counts just the sources on the AudioSystem's own object, as the device lists those of other
    // objects too.
    std::size_t sourcesBefore = 0;
    for (auto* s : AudioDevice::Sources()) sourcesBefore += s->gameObject() == go ? 1 : 0;
    EXPECT_EQ(sourcesBefore, 1u);

    // Reads the stored settings and replaces the players. The old handle h survives but its source
    // is gone, so the music has to be played again to get a working one.
    Sys()->InitializeSingleton();  // start-up again, as the game root does
    EXPECT_FLOAT_EQ(Sys()->musicVolume(), 0.57f);
    EXPECT_FLOAT_EQ(Sys()->soundVolume(), 1.0f) << "150 is clamped";
    EXPECT_FALSE(h->audioSource.Get()) << "the first players' sources are released";
    EXPECT_EQ(BundleRefs("audio/music"), 0) << "and their loaders given back";
    auto h2 = AudioSystem::PlayMusic2D(1, "Audio/m1", 1.0f, true, 0, 0);
    Frames(2);
    EXPECT_NEAR(h2->audioSource->volume(), 0.57f, 1e-5f);

    Sys()->RefreshAudioSystem(1, 1, 57, 33);
    EXPECT_FLOAT_EQ(Sys()->musicVolume(), 57 / 100.0f);
    EXPECT_FLOAT_EQ(Sys()->soundVolume(), 0.33f);
    Sys()->SetVolume(0.5f);
    Sys()->SetMusicVolume(0.8f);
    h2->SetVolumeScale(0.5f);
    // 0.5 x 0.8 gives 0.4, and the handle's 0.5 brings it to 0.2. The sound volume below takes the
    // master factor too: 0.33 x 0.5 = 0.165.
    EXPECT_NEAR(h2->audioSource->volume(), 0.4f * 0.5f, 1e-5f) << "master x music x the handle's scale";
    EXPECT_NEAR(AudioSystem::uiSoundVolume(), 0.33f * 0.5f, 1e-5f);
}

TEST_F(AudioSystemTest, SoundOffRefusesSoundsByIdButPlaysByPath) {
    // Has to be written before InitializeSingleton, which takes the switch from the store.
    Host::PlayerPrefs::SetInt("Syste_IsSound", 0);
    int checks = 0;
    AudioSystem::SetMapSoundCheck([&] { ++checks; });
    Sys()->InitializeSingleton();
    EXPECT_FALSE(Sys()->IsSound());
    EXPECT_FALSE(AudioSystem::uiSoundEnabled());
    EXPECT_EQ(AudioSystem::PlaySound2DForId(4002, 1, 0, 1), nullptr);
    EXPECT_EQ(AudioSystem::PlaySound2DForId(9999, 1, 0, 1), nullptr);
    auto sfx = AudioSystem::PlaySound2D("Audio/click", 1, 0, 1);
    ASSERT_TRUE(sfx);
    EXPECT_TRUE(sfx->audioSource->isPlaying());
    // Neither initialising nor playing triggers the map check; it runs when the switch is turned
    // on below.
    EXPECT_EQ(checks, 0);

    auto loop = AudioSystem::PlaySound2DMapForId(4002, 0.3f, 2, 2);
    ASSERT_TRUE(loop) << "map loops do not consult the switch";
    EXPECT_TRUE(loop->audioSource->isPlaying()) << "started by the clip switch though the map player never advances";
    EXPECT_TRUE(loop->audioSource->loop());
    Sys()->SetIsSound(true);
    EXPECT_EQ(checks, 1) << "the map re-checks its loops";
    EXPECT_TRUE(AudioSystem::uiSoundEnabled());
    EXPECT_TRUE(AudioSystem::PlaySound2DForId(4002, 1, 0, 1));
    Sys()->SetIsSound(false);
    EXPECT_FALSE(loop->audioSource->isPlaying()) << "off stops every map loop";
}

TEST_F(AudioSystemTest, OwnerMusicReleasedDuringItsStopFade) {
    auto* owner = Host::GameObject::Create("troop");
    auto* p3 = Sys()->audio3DPlayer();
    auto h = p3->PlayMusic(owner, 7, "Audio/m1", true, 1, 0, 0.5f);
    ASSERT_TRUE(h);
    Frames(2);
    // The id is kept because the source is destroyed later in the test; the device's timeline can
    // still be asked by id when the pointer is no longer usable.
    int srcId = h->audioSource->GetInstanceID();
    EXPECT_EQ(h->audioSource->gameObject(), owner);
    EXPECT_FLOAT_EQ(h->audioSource->spatialBlend(), 1.0f);
    p3->StopMusic(owner, 7, 0.5f);
    Frames(1);
    EXPECT_EQ(p3->fadeCount(), 1u);
    // Called one frame into the 0.5 s stop fade. The fade entry must go together with the music,
    // or later frames would keep working on a destroyed source.
    p3->ReleaseOwnerMusic(owner);
    EXPECT_EQ(p3->fadeCount(), 0u);
    EXPECT_EQ(p3->ownerMusicCount(), 0u);
    Frames(20);
    EXPECT_EQ(AudioDevice::Timeline(srcId).back().state, AudioState::Destroyed);
    EXPECT_EQ(BundleRefs("audio/music"), 0);
    EXPECT_EQ(p3->PlayMusic(nullptr, 1, "Audio/m1", true, 1, 0, 0), nullptr);
}

TEST_F(AudioSystemTest, ClipSwitchesGiveTheOldLoaderBack) {
    auto h = AudioSystem::PlayMusic2D(1, "Audio/m1", 1, true, 0.5f, 0);
    Frames(1);
    int refs = BundleRefs("audio/music");
    ASSERT_GT(refs, 0);
    // Pass 0 switches to m2, pass 1 back to m1, and so on, so each pass changes the clip and the
    // last leaves m1, as at the start. Both clips share one bundle, so a loader not given back
    // would show as a higher count.
    for (int i = 0; i < 10; ++i) {
        AudioSystem::PlayMusic2D(1, i % 2 ? "Audio/m1" : "Audio/m2", 1, true, 0.5f, 0);
        EXPECT_EQ(h->asset, i % 2 ? "Audio/m1" : "Audio/m2") << "switched at once";
        Frames(1);
    }
    EXPECT_EQ(BundleRefs("audio/music"), refs);
    AudioSystem::PlayMusic2D(1, "Audio/m2", 1, true, 0.5f, 0);
    EXPECT_EQ(BundleRefs("audio/music"), refs) << "the same clip playing does nothing";

    // Empties the capture so that the two errors counted below come from this one call.
    log.Clear();
    auto bad = AudioSystem::PlaySound2D("Audio/notclip", 1, 0, 1);
    auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "无法加载音频文件: notclip");
    EXPECT_EQ(errors[1], "音频文件无法播放, 无法加载音频文件");
    EXPECT_EQ(BundleRefs("audio/text"), 0) << "a loader whose asset is not a clip is given back";
    Frames(1);
    EXPECT_TRUE(Sys()->audio2DPlayer()->sounds().empty()) << "the failed one-shot is recycled on the next frame";
}

TEST_F(AudioSystemTest, OneShotsAndPointSoundsKeepTheirClipWhilePlaying) {
    auto sfx = AudioSystem::PlaySound2D("Audio/click", 1, 0, 1);
    ASSERT_TRUE(sfx);
    EXPECT_GT(BundleRefs("audio/sfx"), 0);
    // Eight frames make 0.4 s, which covers the 0.3 s clip and the frame that recycles it.
    Frames(8);  // the 0.3 s clip ends, and the next frame recycles it
    EXPECT_TRUE(Sys()->audio2DPlayer()->sounds().empty());
    EXPECT_EQ(BundleRefs("audio/sfx"), 0) << "recycled and its loader given back";
    // The recycled handle is kept in a pool for later sounds instead of being thrown away.
    EXPECT_EQ(Sys()->audio2DPlayer()->freeHandleCount(), 1u);

    auto* p3 = Sys()->audio3DPlayer();
    p3->PlaySoundAtPoint({1, 2, 3}, "Audio/click", 0.7f, 0.2f);
    // 0.15 s, still short of the 0.2 s delay; the two frames after it reach 0.25 s.
    Frames(3);
    EXPECT_TRUE(AudioDevice::pointPlays().empty()) << "waits its delay";
    Frames(2);
    ASSERT_EQ(AudioDevice::pointPlays().size(), 1u);
    EXPECT_FLOAT_EQ(AudioDevice::pointPlays()[0].volume, 0.7f);
    // Start of the wait below, which steps frames until the bundle is released. Its limit of 2 s
    // keeps a reference that is never given back from hanging the test.
    double playedAt = AudioDevice::pointPlays()[0].time;
    while (BundleRefs("audio/sfx") > 0 && AudioDevice::now() < playedAt + 2) Frames(1);
    EXPECT_GE(AudioDevice::now() - playedAt, 0.3 - 1e-6) << "kept loaded for the clip's length";
    EXPECT_EQ(p3->pendingPointSounds(), 0u);
}

} // namespace
