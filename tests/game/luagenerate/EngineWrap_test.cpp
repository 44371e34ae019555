// The engine module from scripts: scene objects found and made, transforms
// placed, the key-value store written to its file, destroyed objects as nil,
// unregistered engine classes under their nearest registered class, the video
// player's four handler kinds and the video-texture player's end callback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/KeyValueStore.h"
#include "host/audio/Audio.h"
#include "host/media/VideoPlayer.h"
#include "host/media/VideoTexturePlayer.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "support/LogCapture.h"
#include "tests/game/luagenerate/BoundState.h"
#include "tests/support/TempDir.h"

namespace {

// Drives the engine module from both ends: C++ makes scene objects and components, short Lua
// snippets read and change them, and the checks compare what the two sides see. Objects reach
// scripts by name lookup, through Host.GameObject.New, or as globals set with s.state.SetGlobal.
// s.Err yields the text a snippet returns, or its error message when it fails, so success and
// refusal are checked in the same way. s.Do runs a snippet for its effects, s.Eval converts the
// result to a C++ type, and s.engine is stepped where playback has to advance.
class EngineWrap : public ::testing::Test {
protected:
    // The switch is static and so outlives the fixture; TearDown has to turn it back on for tests
    // that run later in the process.
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    void TearDown() override {
        // Clips and the open store are reached through static calls, not through s, so without
        // these two lines they would carry over into the next test.
        Host::VideoPlayer::ClearClips();
        Host::PlayerPrefs::Close();
        Host::Debug::SetStderrEnabled(true);
    }
    // Being a member, this is built before SetUp and destroyed after TearDown, so the state and
    // its engine still exist while the clips are cleared and the store is closed.
    LuaGenerateTest::BoundState s;
};

TEST_F(EngineWrap, EveryEngineEntryIsBuiltAndNamedInItsModule) {
    const auto& reg = s.state.registry();
    // Entries are looked up by their full dotted path. A failed EXPECT does not end the loop, so
    // one run reports all the missing names.
    for (const char* name : {"Host.GameObject", "Host.Transform", "Host.Component", "Host.Behaviour",
                             "Host.ScriptBehaviour", "Host.Time", "Host.AssetBundle", "Host.Rect", "Host.Resources",
                             "Host.KeyValueStore", "Host.Video.VideoPlayer", "Host.Video.VideoPlayer.EventHandler",
                             "Host.Video.VideoPlayer.ErrorEventHandler", "Host.Video.VideoPlayer.TimeEventHandler",
                             "Host.Video.VideoPlayer.FrameReadyEventHandler", "VideoTexture.VideoEnd"})
        EXPECT_TRUE(reg.Find(name)) << name;
    // A base is stored as the full dotted name of the parent entry. Taken together, the links give
    // the chain VideoPlayer, ScriptBehaviour, Behaviour.
    EXPECT_EQ(reg.Find("Host.Transform")->base, "Host.Component");
    EXPECT_EQ(reg.Find("Host.ScriptBehaviour")->base, "Host.Behaviour");
    EXPECT_EQ(reg.Find("Host.Video.VideoPlayer")->base, "Host.ScriptBehaviour");
    // The component singletons now link to the script behaviour.
    EXPECT_EQ(reg.Find("VornEngine.ComponentSingleton_VornEngine_App")->base, "Host.ScriptBehaviour");

    // The fixture's state was bound before a capture existed, so a second state is bound while the
    // capture is listening, to get at the binder's warnings.
    Host::Lua::LuaState other;
    TestSupport::LogCapture log;
    VornEngine::Core::LuaBinder::Bind(other, TavikGame::LuaGenerate::ProductionBindList());
    for (const std::string& line : log.Warnings()) {
        // rfind with position 0 matches at the start of the line only, which makes this a prefix
        // test that skips warnings from other sources.
        if (line.rfind("LuaBinder:", 0) != 0) continue;
        for (const char* name : {"Host.", "VideoTexture.VideoEnd"}) EXPECT_EQ(line.find(name), std::string::npos) << line;
    }
}

TEST_F(EngineWrap, SceneObjectsAreFoundMadeAndPlaced) {
    auto* root = Host::GameObject::Create("Root");
    auto* child = Host::GameObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    // The path runs from the root down, joined by slashes. The comparison with Root relies on two
    // separately obtained references to one object being equal in Lua.
    EXPECT_EQ(s.Err("local g = Host.GameObject.Find('Child') return g.name .. ' ' .. g:GetPath() .. ' ' .. "
                    "tostring(g.transform.parent.gameObject == Host.GameObject.Find('Root'))"),
              "Child Root/Child true");
    EXPECT_EQ(s.Err("return tostring(Host.GameObject.Find('Nobody'))"), "nil");
    // A position written from a script is read back, in the world and in the parent.
    root->transform()->SetPosition({10, 0, 0});
    // The script writes the world position. With Root at x = 10 and world x = 11, the local x must
    // come out as 11 - 10 = 1, while y and z are the same in both spaces.
    EXPECT_EQ(s.Err("local t = Host.GameObject.Find('Child').transform "
                    "t.position = Vector3.New(11, 2, 3) "
                    "local p, l = t.position, t.localPosition "
                    "return string.format('%g %g %g / %g %g %g', p.x, p.y, p.z, l.x, l.y, l.z)"),
              "11 2 3 / 1 2 3");
    EXPECT_FLOAT_EQ(child->transform()->position().x, 11.0f);
    // tostring gives the object's name followed by its type in parentheses, which accounts for the
    // second "Made" in the expected text.
    EXPECT_EQ(s.Err("local g = Host.GameObject.New('Made') g.tag = 'Marked' g:SetActive(false) "
                    "return g.name .. ' ' .. g.tag .. ' ' .. tostring(g.activeSelf) .. ' ' .. tostring(g)"),
              "Made Marked false Made (Host.GameObject)");
    // The absent constructor reads as a plain nil field; looking it up raises no error.
    EXPECT_EQ(s.Err("return type(Host.Transform.New)"), "nil");  // components come from their objects only
    // xMax is x plus width, 1 + 3 = 4. The point (2, 3) lies inside x 1 to 4 and y 2 to 6.
    EXPECT_EQ(s.Err("local r = Host.Rect.New(1, 2, 3, 4) return r.xMax .. ' ' .. tostring(r:Contains(Vector2.New(2, 3)))"),
              "4 true");
}

TEST_F(EngineWrap, KeyValueRoundTripReachesTheFile) {
    TestSupport::TempDir dir;
    Host::PlayerPrefs::Open(dir.path());
    EXPECT_EQ(s.Err("local K = Host.KeyValueStore K.SetInt('Syste_IsMusic', 0) K.SetString('name', 'Tavik') "
                    "K.SetFloat('vol', 0.5) return tostring(K.Save())"),
              "true");
    // The file is opened after Save has returned true, so the text read here is what Save left on
    // disk.
    std::ifstream in(dir.path() / Host::KeyValueStore::FILE_NAME);
    std::stringstream text;
    text << in.rdbuf();
    // Looking for substrings leaves the file's layout open; just the key and the string value have
    // to appear in it.
    EXPECT_NE(text.str().find("Syste_IsMusic"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Tavik"), std::string::npos) << text.str();
    // A fresh store reads the file back.
    Host::PlayerPrefs::Open(dir.path());
    // The default of 1 differs from the stored 0, so a lost key would show as 1 and a stored zero
    // cannot pass for a missing one. The key 'missing' was never set and yields its default, 7.
    EXPECT_EQ(s.Err("local K = Host.KeyValueStore return K.GetInt('Syste_IsMusic', 1) .. ' ' .. K.GetString('name') "
                    ".. ' ' .. K.GetFloat('vol') .. ' ' .. K.GetInt('missing', 7) .. ' ' .. tostring(K.HasKey('name'))"),
              "0 Tavik 0.5 7 true");
}

TEST_F(EngineWrap, DestroyedObjectsPushAsNilAndReadAsNil) {
    auto* go = Host::GameObject::Create("Doomed");
    s.state.SetGlobal("held", go);
    // Takes a second reference, to a component, while the object is still alive. It must go dead
    // together with its owner, which the position check below relies on.
    s.Do("heldTransform = held.transform");
    EXPECT_EQ(s.Err("Host.GameObject.DestroyImmediate(held) return tostring(Host.GameObject.Find('Doomed'))"), "nil");
    // held is still a Lua value, yet indexing it raises the same kind of error as indexing nil,
    // with the member's name in the text.
    EXPECT_EQ(s.Err("return held.name"), "attempt to index name on a nil value");
    EXPECT_EQ(s.Err("return heldTransform.position"), "attempt to index position on a nil value");
    // __eq is called directly because Lua does not consult the metamethod when the operands have
    // different types: held == nil would be false without asking it.
    EXPECT_EQ(s.Err("return tostring(Host.GameObject.__eq(held, nil))"), "true");
    // The C++ pointer is not null here, so the nil seen by the script comes from the object's
    // destroyed state.
    s.state.SetGlobal("again", go);  // pushing the destroyed object
    EXPECT_EQ(s.Err("return tostring(again)"), "nil");
    EXPECT_EQ(s.Err("Host.GameObject.Destroy(held) return 'fine'"), "fine");  // a destroyed object counts as nil
    EXPECT_EQ(s.Err("Host.GameObject.Destroy(Host.GameObject.New('x').transform)"),
              "Host.GameObject.Destroy: a Transform cannot be destroyed; destroy its GameObject");
}

TEST_F(EngineWrap, UnregisteredEngineClassesPushAsTheirNearestRegisteredClass) {
    auto* go = Host::GameObject::Create("Eye");
    Host::Camera* camera = go->AddComponent<Host::Camera>();
    Host::AudioSource* source = go->AddComponent<Host::AudioSource>();
    auto* texturePlayer = go->AddComponent<Host::VideoTexturePlayer>();
    s.state.SetGlobal("cam", camera);
    s.state.SetGlobal("src", source);
    s.state.SetGlobal("vtp", texturePlayer);
    // A class table doubles as the metatable of its objects, so comparing metatables tells which
    // class an object was pushed as. The closing 'yes' turns a full match into a string to
    // compare.
    EXPECT_EQ(s.Err("return getmetatable(cam) == Host.Behaviour and getmetatable(src) == Host.Behaviour "
                    "and getmetatable(vtp) == Host.ScriptBehaviour and 'yes'"),
              "yes");
    // enabled comes from the Host.Behaviour table the camera was pushed under; the C++ check after
    // it proves that the write reached the real camera.
    EXPECT_EQ(s.Err("cam.enabled = false return cam.gameObject.name .. ' ' .. tostring(cam.enabled)"), "Eye false");
    EXPECT_FALSE(camera->enabled());
    // The text names the object's own class, Host.Camera, although its metatable is that of
    // Host.Behaviour.
    EXPECT_EQ(s.Err("return tostring(cam)"), "Eye (Host.Camera)");
}

TEST_F(EngineWrap, VideoPlayerHandlersReachScripts) {
    // A length of 0.25 at a rate of 8 gives 0.25 * 8 = 2 frames, numbered 0 and 1 in the text
    // expected below.
    Host::VideoPlayer::RegisterClip("intro", 0.25, 8.0);
    Host::VideoPlayer::RegisterClip("long", 10.0, 8.0);
    auto* go = Host::GameObject::Create("videoMedia");
    auto* player = go->AddComponent<Host::VideoPlayer>();
    s.engine.Step(0.05f);
    s.state.SetGlobal("player", player);
    // A handler made with an owner table receives it as self ahead of the player; one made without
    // starts with the player. seen is a global that note looks up at call time, so a later chunk
    // can reset the record by assigning a new table. frames is global as well, because removing
    // the handler later needs the same value.
    s.Do("seen = {} "
         "local VP = Host.Video.VideoPlayer "
         "local function note(text) seen[#seen + 1] = text end "
         "local owner = { tag = 'me' } "
         "player:AddPrepareCompleted(VP.EventHandler(function(self, p) note(self.tag .. ':ready:' .. p.clip) end, owner)) "
         "player:AddLoopPointReached(VP.EventHandler(function(p) note('end:' .. p.clip) end)) "
         "player:AddErrorReceived(VP.ErrorEventHandler(function(p, message) note('error:' .. message) end)) "
         "player:AddClockResyncOccurred(VP.TimeEventHandler(function(p, t) note(string.format('time:%g', t)) end)) "
         "frames = VP.FrameReadyEventHandler(function(p, f) note('frame:' .. tostring(f)) end) "
         "player:AddFrameReady(frames) "
         "player.sendFrameReadyEvents = true "
         "player.clip = 'intro' player:Play()");
    // Four steps of 0.1 add up to 0.4, enough to pass the end of the 0.25 clip.
    s.engine.StepFrames(4, 0.1f);
    // Frame numbers arrive as 64-bit integers, which print with the LL suffix.
    EXPECT_EQ(s.Eval<std::string>("return table.concat(seen, ' ')"),
              "me:ready:intro frame:0LL frame:1LL end:intro");
    s.Do("seen = {} player.clip = 'long' player:Play()");
    // One step of 0.1 at a rate of 8 covers 0.8 of a frame, so frame 0 is the single frame
    // reported.
    s.engine.Step(0.1f);
    // Setting time runs the resync handler within the assignment, so "time:5" is recorded before
    // the "true" from the removal.
    s.Do("player.time = 5 seen[#seen + 1] = tostring(player:RemoveFrameReady(frames))");
    s.Do("player.clip = 'missing' player:Play()");
    s.engine.Step(0.1f);
    EXPECT_EQ(s.Eval<std::string>("return table.concat(seen, ' ')"),
              "me:ready:long frame:0LL time:5 true error:VideoPlayer: cannot load the clip 'missing'");
    // The handler kinds are separate types even though each wraps a function. The colon call
    // passes the player as argument 1, which makes the handler argument 2.
    EXPECT_EQ(s.Err("player:AddFrameReady(Host.Video.VideoPlayer.EventHandler(function() end))"),
              "bad argument #2 to 'Host.Video.VideoPlayer.AddFrameReady' (Host.Video.VideoPlayer.FrameReadyEventHandler "
              "expected, got Host.Video.VideoPlayer.EventHandler)");
}

TEST_F(EngineWrap, VideoEndCallbackRunsOnceForAPlayedAndForAMissingClip) {
    Host::VideoPlayer::RegisterClip("logo", 0.2);
    auto* go = Host::GameObject::Create("screen");
    auto* texturePlayer = go->AddComponent<Host::VideoTexturePlayer>();
    s.engine.Step(0.05f);
    s.Do("ends = {} onEnd = VideoTexture.VideoEnd(function(self, p) "
         "ends[#ends + 1] = self.name .. ':' .. p.gameObject.name end, { name = 'intro' })");
    // The Lua delegate becomes a C++ callback held in a variable, so the same one can be handed to
    // both Play calls.
    auto onEnd = s.state.Eval<Host::VideoTexturePlayer::EndCallback>("return onEnd");
    texturePlayer->Play("logo", onEnd);
    // Six steps of 0.1 run well past the 0.2 clip; a callback that repeated after the end would
    // add a second entry.
    s.engine.StepFrames(6, 0.1f);
    EXPECT_EQ(s.Eval<std::string>("return table.concat(ends, ' ')"), "intro:screen");
    EXPECT_TRUE(texturePlayer->error().empty());
    // A clip that cannot be loaded still runs the end callback, so a script waiting for the end is
    // not left hanging; the failure itself is kept in error().
    texturePlayer->Play("nowhere", onEnd);
    s.engine.StepFrames(4, 0.1f);
    // ends is not cleared between the two runs, so the second entry belongs to the missing clip.
    EXPECT_EQ(s.Eval<std::string>("return table.concat(ends, ' ')"), "intro:screen intro:screen");
    EXPECT_EQ(texturePlayer->error(), "VideoPlayer: cannot load the clip 'nowhere'");
}

} // namespace
