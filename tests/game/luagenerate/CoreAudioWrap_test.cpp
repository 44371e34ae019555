// The script registrations of the audio system: AudioSystem with its
// singleton base and AudioAsset. Members as registered, the defaults of the
// play functions, and the switches of a destroyed component.
#include <gtest/gtest.h>

#include "Core/Audio/AudioSystem.h"
#include "Core/Res/AssetBundleLoader.h"
#include "host/audio/Audio.h"
#include "tests/game/luagenerate/BoundState.h"

namespace {

using Host::Lua::MemberKind;
using VornEngine::Core::AudioSystem;

// The bound state is a member, so it is built before SetUp and destroyed after TearDown. Both of
// them therefore run while the engine and the script state are alive.
class CoreAudioWrap : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        Host::AudioDevice::Reset();
        // The lookup is static and would carry over into other tests, so TearDown takes it out
        // again. Id 5 resolves to a path and other ids give nullopt.
        AudioSystem::SetSoundLookup([](int id) -> std::optional<std::string> {
            if (id == 5) return std::string("Audio/five");
            return std::nullopt;
        });
    }
    void TearDown() override {
        AudioSystem::SetSoundLookup(nullptr);
        Host::AudioDevice::Reset();
        Host::Debug::SetStderrEnabled(true);
    }
    LuaGenerateTest::BoundState s;
};

TEST_F(CoreAudioWrap, RegistersTheAudioClassesWithTheirMembersInOrder) {
    const auto& reg = s.state.registry();
    const auto* audio = reg.Find("VornEngine.Core.AudioSystem");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->base, "VornEngine.ComponentSingleton_VornEngine_Core_AudioSystem");
    std::vector<std::string> names;
    for (const auto& m : audio->members) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "InitializeSingleton", "SaveAudioSystem", "RefreshAudioSystem", "PlayMusic2D",
                         "PauseMusic2D", "PauseAllMusic2D", "StopMusic2D", "StopMusicAll2D", "PlaySound2DForId",
                         "PlaySound2D", "PauseSoundAll2D", "StopSoundAll2D", "PlaySound2DMapForId",
                         "StopSound2DMapForId", "StopSound2DMapAll", "__eq", "__tostring", "audio2DPlayer",
                         "audio3DPlayer", "audio2DMapPlayer", "IsMusic", "IsSound", "volume", "musicVolume",
                         "soundVolume"}));
    // Positions count from 0 in the list above: 3 is PlayMusic2D, 17 audio2DPlayer and 20 IsMusic.
    // Inserting a member earlier in the registration shifts these indices as well as the names.
    EXPECT_EQ(audio->members[3].kind, MemberKind::StaticFunction);
    // The accepted argument counts: two required arguments and up to four that fall back to
    // defaults.
    EXPECT_EQ(audio->members[3].counts, (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(audio->members[17].kind, MemberKind::ReadOnlyVariable);
    EXPECT_EQ(audio->members[20].kind, MemberKind::Variable);

    const auto* asset = reg.Find("VornEngine.Core.AudioAsset");
    ASSERT_TRUE(asset);
    names.clear();
    for (const auto& m : asset->members) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Reset", "ResetMaxVolume", "Play", "Pause", "Stop", "Update", "New",
                                               "__tostring", "id", "assetType", "playStatus", "audioSource", "asset",
                                               "assetLoader", "totalVolume", "realMaxVolume", "volume",
                                               "volumeScale"}));
    // For a method the receiver is counted. Play takes 1 (the asset alone) or 2, so Play(1, 2)
    // called with a colon arrives as 3 and is refused in the next test.
    EXPECT_EQ(asset->members[2].counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(asset->members[15].kind, MemberKind::ReadOnlyVariable);
    ASSERT_TRUE(reg.Find("VornEngine.ComponentSingleton_VornEngine_Core_AudioSystem"));
}

TEST_F(CoreAudioWrap, PlayFunctionsTakeTheirDefaults) {
    // A and m are script globals, so the later chunks of this test can go on using them.
    s.Do("A = VornEngine.Core.AudioSystem A.Instance:InitializeSingleton()");
    s.Do("m = A.PlayMusic2D(3, 'Audio/m')");
    auto* player = AudioSystem::Instance()->audio2DPlayer();
    ASSERT_TRUE(player);
    auto music = player->Music(3);
    ASSERT_TRUE(music);
    // The script gave just an id and a path. The scale of 1, the fade of 0.5 and the delay of 0
    // must therefore come from the registration's defaults, and a fade is started even though none
    // was asked for.
    EXPECT_FLOAT_EQ(music->volumeScale(), 1.0f);
    const auto* fade = player->FadeOf(music.get());
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->fadeTime, 0.5f);
    EXPECT_FLOAT_EQ(fade->delayTime, 0.0f);
    // Playing the same id and path again returns the identical script value, not a second wrapper
    // for the music.
    EXPECT_TRUE(s.Eval<bool>("return m.id == 3 and m.volumeScale == 1 and rawequal(m, A.PlayMusic2D(3, 'Audio/m'))"));
    // One argument is just below the accepted range of 2 to 6 and seven is just above it.
    for (const char* body : {"A.PlayMusic2D(3)", "A.PlayMusic2D(3, 'a', 1, true, 0.5, 0, 9)"})
        EXPECT_EQ(s.Err(body), "invalid arguments to method: VornEngine.Core.AudioSystem.PlayMusic2D") << body;
    // Here the count is right and the type is wrong, so the message names the argument instead of
    // refusing the whole call.
    EXPECT_EQ(s.Err("A.PlayMusic2D('x', 'a')"),
              "bad argument #1 to 'VornEngine.Core.AudioSystem.PlayMusic2D' (number expected, got string)");
    // The players are not script classes: they cross as opaque values.
    EXPECT_EQ(s.Eval<std::string>("return tostring(A.Instance.audio2DPlayer)"), "VornEngine.Core.Audio2DPlayer");
    EXPECT_EQ(s.Err("VornEngine.Core.AudioAsset.New():Play(1, 2)"),
              "invalid arguments to method: VornEngine.Core.AudioAsset.Play");
}

TEST_F(CoreAudioWrap, ThePlayersAndTheLoaderCrossAsOpaqueValues) {
    // The instance's creation runs InitializeSingleton, which makes the players.
    s.Do("A = VornEngine.Core.AudioSystem A.Instance:InitializeSingleton() p = A.Instance.audio2DPlayer");
    EXPECT_EQ(s.Eval<std::string>("return tostring(p)"), "VornEngine.Core.Audio2DPlayer");
    EXPECT_EQ(s.Eval<std::string>("return tostring(A.Instance.audio3DPlayer)"), "VornEngine.Core.Audio3DPlayer");
    EXPECT_EQ(s.Eval<std::string>("return tostring(A.Instance.audio2DMapPlayer)"), "VornEngine.Core.Audio2DMapPlayer");
    // Two reads of the property give the same script value. Reading an unknown member of an opaque
    // value yields nil, while writing one, as below, raises an error.
    EXPECT_TRUE(s.Eval<bool>("return rawequal(p, A.Instance.audio2DPlayer) and p.Music == nil"));
    EXPECT_EQ(s.Err("p.volume = 1"), "field or property 'volume' does not exist in VornEngine.Core.Audio2DPlayer");
    // Accepted back only where its own type is asked for.
    EXPECT_NE(s.Err("VornEngine.Core.AudioAsset.New().assetLoader = p")
                  .find("(VornEngine.Core.AssetBundleLoader expected, got VornEngine.Core.Audio2DPlayer)"),
              std::string::npos)
        << s.Err("VornEngine.Core.AudioAsset.New().assetLoader = p");
    // The loader of an asset: nil while there is none, the loader otherwise, and it goes back in.
    auto asset = std::make_shared<VornEngine::Core::AudioAsset>();
    s.state.SetGlobal("asset", asset);
    EXPECT_TRUE(s.Eval<bool>("return asset.assetLoader == nil"));
    asset->assetLoader = std::make_shared<VornEngine::Core::AssetBundleLoader>();
    EXPECT_EQ(s.Eval<std::string>("return tostring(asset.assetLoader)"), "VornEngine.Core.AssetBundleLoader");
    // This copy is a second owner: the loader stays alive while the script has the field at nil,
    // and it gives the pointer to compare afterwards.
    auto loader = asset->assetLoader;
    s.Do("local l = asset.assetLoader asset.assetLoader = nil asset.assetLoader = l");
    EXPECT_EQ(asset->assetLoader, loader);
    // A player lives as long as the audio system that owns it.
    Host::Object::DestroyImmediate(AudioSystem::Instance()->gameObject());
    // The step carries the destruction through to the end of the frame. The script's p outlives
    // the player and still prints its type name.
    s.engine.Step(0.02f);
    EXPECT_EQ(s.Eval<std::string>("return tostring(p)"), "VornEngine.Core.Audio2DPlayer");
    // Held past its keeper, it counts as nil where it is passed.
    EXPECT_TRUE(s.Eval<bool>("local a = VornEngine.Core.AudioAsset.New() a.assetLoader = p return a.assetLoader == nil"));
}

TEST_F(CoreAudioWrap, SwitchesOfADestroyedComponentStayReadable) {
    // a stays a global so that it still refers to the component after the object is destroyed.
    s.Do("a = VornEngine.Core.AudioSystem.Instance a.IsMusic = false");
    EXPECT_FALSE(AudioSystem::Instance()->IsMusic());
    EXPECT_TRUE(s.Eval<bool>("return VornEngine.Core.AudioSystem.Instance == a"));
    Host::Object::DestroyImmediate(AudioSystem::Instance()->gameObject());
    // Until the end of the frame the plain switches read; engine members do not.
    EXPECT_TRUE(s.Eval<bool>("return a.IsMusic == false"));
    EXPECT_EQ(s.Err("return a.audio2DPlayer"), "attempt to index audio2DPlayer on a nil value");
    // Lua's == does not consult __eq when one side is a userdata and the other nil, so the
    // metamethod is called directly. It treats a destroyed component as equal to nil.
    EXPECT_TRUE(s.Eval<bool>("return VornEngine.Core.AudioSystem.__eq(a, nil)"));
    s.engine.Step(0.02f);
    // Once the frame has ended, the plain switch fails in the same way as the engine members did
    // before.
    EXPECT_EQ(s.Err("return a.IsMusic"), "attempt to index IsMusic on a nil value");
}

} // namespace
