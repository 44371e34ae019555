// Scenes: descriptions, build-index loading, kept objects, bad input, the
// asynchronous load, the tree dump and layers.
#include <gtest/gtest.h>

#include <fstream>

#include "host/scene/ComponentFactory.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Layers.h"
#include "host/scene/Scene.h"
#include "host/scene/SceneFields.h"
#include "support/TempDir.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Collects hook and callback entries from every component in load order, which lets a test check
// that old objects are torn down before new ones wake.
SceneTest::Journal g_journal;

// A component with fields and a reference to another object of its scene.
class Door : public ScriptBehaviour {
    HOST_COMPONENT(Door, "SceneTest.Door")
    std::string label;
    // Starts at 0 while ReadFields falls back to -1, so a field left out of a description can be
    // told from fields that were never read.
    int width = 0;
    GameObject* frame = nullptr;
    bool frameSeenInAwake = false;

protected:
    void ReadFields(const SceneFields& f) override {
        label = f.String("label", "none");
        width = f.Int("width", -1);
        frame = f.ObjectRef("frame");
    }
    // Records whether the reference was already set at this moment. Looking at frame after the
    // load could not show that it had been resolved in time.
    void Awake() override {
        frameSeenInAwake = frame != nullptr;
        g_journal.Add(name() + ".Awake");
    }
    void OnDisable() override { g_journal.Add(name() + ".OnDisable"); }
    void OnDestroy() override { g_journal.Add(name() + ".OnDestroy"); }
};

// Keeps its object across loads and records scene loads.
class Keeper : public ScriptBehaviour {
    HOST_COMPONENT(Keeper, "SceneTest.Keeper")

protected:
    // Moves the object out of its scene as soon as it wakes, so by the time LoadScene returns it
    // already belongs to the kept scene.
    void Awake() override { Object::DontDestroyOnLoad(gameObject()); }
    void OnDestroy() override { g_journal.Add("Keeper.OnDestroy"); }
    void OnSceneLoaded(const Scene& s) override {
        g_journal.Add("Keeper.OnSceneLoaded:" + s.name() + "#" + std::to_string(s.buildIndex()));
    }
};

// Has no HOST_COMPONENT line, unlike Door and Keeper, so the dump test asks for its type name at
// run time instead of writing it out.
class Plain : public ScriptBehaviour {};

// Registers the types under the names that the descriptions use. The static is initialised by the
// first call, so later tests do not register again.
void RegisterOnce() {
    static bool done = [] {
        ComponentFactory::Register<Door>("Door");
        ComponentFactory::Register<Keeper>("Keeper");
        ComponentFactory::Register<Plain>("SceneTestPlain");
        return true;
    }();
    (void)done;
}

// Covers the main forms of a description: nested children, a component given as a bare name or as
// an object with fields, a reference by path, and an inactive object. The frame reference names a
// child, Frame/Hinge, so resolving it takes a walk down the path.
const char* SCENE_A = R"({
  "name": "Alpha",
  "objects": [
    { "name": "Frame", "children": [ { "name": "Hinge" } ] },
    { "name": "Entrance", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "Door", "fields": { "label": "front", "width": 3, "frame": { "ref": "Frame/Hinge" } } } ] },
    { "name": "Services", "components": ["Keeper"] },
    { "name": "Hidden", "active": false, "components": ["Door"] }
  ]
})";

const char* SCENE_B = R"({ "name": "Beta", "objects": [ { "name": "Lobby", "components": ["Door"] } ] })";

// Gives every test two build scenes, Alpha at index 0 and Beta at index 1, both held as text so
// that no files are needed.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        g_journal.Clear();
        SceneManager::SetBuildScenes({BuildScene::Inline(SCENE_A), BuildScene::Inline(SCENE_B)});
    }
    // The build list is static and outlives the fixture, so it is emptied for the tests that
    // follow.
    void TearDown() override { SceneManager::SetBuildScenes({}); }
    Engine engine;
};

TEST_F(SceneLoadTest, LoadBuildsObjectsReadsFieldsBeforeAwakeAndPlacesThem) {
    Scene s = SceneManager::LoadScene(0);
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s.name(), "Alpha");
    EXPECT_EQ(s.buildIndex(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    GameObject* entrance = GameObject::Find("Entrance");
    ASSERT_NE(entrance, nullptr);
    Door* door = entrance->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->label, "front");
    EXPECT_EQ(door->width, 3);
    ASSERT_NE(door->frame, nullptr);
    EXPECT_EQ(door->frame->GetPath(), "Frame/Hinge");
    EXPECT_TRUE(door->frameSeenInAwake) << "references are resolved before any creation hook";
    EXPECT_FLOAT_EQ(entrance->transform()->position().y, 2.0f);
    EXPECT_NEAR(entrance->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    // The inactive object's component exists but has not awoken.
    EXPECT_EQ(g_journal.Count("Hidden.Awake"), 0);
    EXPECT_EQ(g_journal.Count("Entrance.Awake"), 1);
    // Passing true counts inactive objects too: the doors of Entrance and Hidden make 2.
    EXPECT_EQ(Object::FindObjectsOfType<Door>(true).size(), 2u);
}

// Loads Alpha and then Beta in its place, and follows objects of the first scene through weak
// references, which compare equal to null once their object is destroyed.
TEST_F(SceneLoadTest, KeptObjectsSurviveALoadWhileTheOthersAreDestroyedWithHooks) {
    int callbackCalls = 0;
    std::string callbackScene;
    int id = SceneManager::AddSceneLoaded([&](const Scene& s, LoadSceneMode) {
        ++callbackCalls;
        callbackScene = s.name();
        g_journal.Add("callback:" + s.name());
    });
    Scene a = SceneManager::LoadScene(0);
    WeakRef<GameObject> entrance(GameObject::Find("Entrance"));
    WeakRef<GameObject> services(GameObject::Find("Services"));
    WeakRef<GameObject> hidden(GameObject::Find("Hidden"));  // inactive: Find does not see it
    EXPECT_TRUE(hidden == nullptr);
    EXPECT_EQ(services->scene(), SceneManager::GetDontDestroyOnLoadScene());
    // Drops the entries of the first load, so the list compared below holds the events of the
    // second load only.
    g_journal.Clear();

    Scene b = SceneManager::LoadScene(1);
    ASSERT_TRUE(b.IsValid());
    EXPECT_TRUE(entrance == nullptr) << "objects of the replaced scene are destroyed at once";
    EXPECT_TRUE(services) << "kept across the load";
    EXPECT_FALSE(a.isLoaded());
    EXPECT_TRUE(b.isLoaded());
    // The scene of kept objects is not counted, although it holds Services at this point.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The order matters: the old scene's hooks come first, then the new scene's Awake, then the
    // components' OnSceneLoaded, and the registered callbacks last.
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"Entrance.OnDisable", "Entrance.OnDestroy",
                                                          "Lobby.Awake", "Keeper.OnSceneLoaded:Beta#1",
                                                          "callback:Beta"}))
        << "Hidden never awoke, so it gets no destroy hook";
    // One call for Alpha and one for Beta. The load after RemoveSceneLoaded must leave the count
    // at 2.
    EXPECT_EQ(callbackCalls, 2);
    EXPECT_EQ(callbackScene, "Beta");
    SceneManager::RemoveSceneLoaded(id);
    SceneManager::LoadScene(1);
    EXPECT_EQ(callbackCalls, 2);
    EXPECT_EQ(g_journal.Count("Keeper.OnDestroy"), 0);
}

// The texts range from broken JSON to a wrong type deep inside a child. Each must be refused as a
// whole, before the loader touches the scene already in place.
TEST_F(SceneLoadTest, BadDescriptionsAreLoggedAndLeaveTheCurrentSceneAlone) {
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"objects": {"name": "x"}})",
        R"({"objects": [ {"tag": "noname"} ]})",
        R"({"objects": [ {"name": "x", "layer": "NoSuchLayer"} ]})",
        R"({"objects": [ {"name": "x", "position": [1, 2]} ]})",
        R"({"objects": [ {"name": "x", "components": [ {"enabled": true} ]} ]})",
        R"({"objects": [ {"name": "x", "children": [ {"name": 5} ]} ]})",
        R"({"objects": [ {"name": "x", "active": "yes"} ]})",
    };
    SceneManager::LoadScene(0);
    WeakRef<GameObject> entrance(GameObject::Find("Entrance"));
    for (const char* text : bad) {
        // A new capture for each text, so the expected count of 1 applies to that text alone.
        SceneTest::LogCapture log;
        Scene s = SceneManager::LoadSceneFromText(text);
        EXPECT_FALSE(s.IsValid()) << text;
        EXPECT_EQ(log.Count(LogType::Error, {"could not be loaded"}), 1) << text;
        EXPECT_TRUE(entrance) << "the current scene must stay after: " << text;
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    }
}

// `generations` objects, each the only child of the one before.
std::string NestedScene(std::size_t generations) {
    std::string text = R"({"objects": [)";
    // Each generation opens an object and a children array, which is two levels, and the outer
    // object and its array add two more. So 63 generations make 2 * 63 + 2 = 128 levels, just
    // inside the limit, and 64 make 130.
    for (std::size_t i = 0; i < generations; ++i) text += R"({"name": "n", "children": [)";
    for (std::size_t i = 0; i < generations; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneLoadTest, DeepNestingEndsInTheReadersErrorWithoutACrash) {
    SceneManager::LoadScene(0);
    // The huge count would exhaust the stack of a reader that recursed without a limit; 64 is the
    // smallest count that goes over it.
    for (std::size_t generations : {std::size_t{100'000}, std::size_t{64}}) {
        SceneTest::LogCapture log;
        Scene s = SceneManager::LoadSceneFromText(NestedScene(generations));
        EXPECT_FALSE(s.IsValid()) << generations;
        EXPECT_EQ(log.Count(LogType::Error, {"could not be loaded", "not valid JSON: nested deeper than 128 levels"}), 1)
            << generations;
        // The error names no place, so its text does not grow with the input.
        for (const auto& line : log.Of(LogType::Error)) EXPECT_LT(line.size(), 300u);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    }
    // Within the limit the whole chain is built.
    Scene s = SceneManager::LoadSceneFromText(NestedScene(63));
    ASSERT_TRUE(s.IsValid());
    Transform* t = GameObject::Find("n")->transform();
    // Starts at 1 for the root object, so the result can be compared with the number of
    // generations.
    int depth = 1;
    while (t->childCount() > 0) {
        t = t->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, 63);
}

// An unknown type costs only that component: the scene still loads, and the next component in the
// same list is still added.
TEST_F(SceneLoadTest, UnknownComponentTypeIsLoggedAndLeftOut) {
    SceneTest::LogCapture log;
    Scene s = SceneManager::LoadSceneFromText(
        R"({"name": "U", "objects": [ {"name": "Box", "components": ["NoSuchThing", "SceneTestPlain"]} ]})");
    ASSERT_TRUE(s.IsValid());
    GameObject* box = GameObject::Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, {"NoSuchThing", "'Box'"}), 1);
}

TEST_F(SceneLoadTest, BuildIndexOutOfRangeAndMissingFileAreErrors) {
    SceneTest::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene(7).IsValid());
    // The list now has one entry, so index 0 is in range and the second failure can come only from
    // the file.
    SceneManager::SetBuildScenes({BuildScene::File("/nonexistent/scene.json")});
    EXPECT_FALSE(SceneManager::LoadScene(0).IsValid());
    EXPECT_EQ(log.Count(LogType::Error, {"out of range"}), 1);
    EXPECT_EQ(log.Count(LogType::Error, {"/nonexistent/scene.json"}), 1);
}

// Each file is loaded by name. "second" has no name in its description and goes by its file name
// without the extension; "Named" is found by its description although its file is called
// first.json.
TEST_F(SceneLoadTest, SceneFromAFileIsNamedByItsDescriptionThenByTheFile) {
    TestSupport::TempDir dir;
    std::ofstream(dir / "first.json") << R"({"name": "Named", "objects": [ {"name": "One"} ]})";
    std::ofstream(dir / "second.json") << R"({"objects": [ {"name": "Two"} ]})";
    SceneManager::SetBuildScenes({BuildScene::File((dir / "first.json").string()),
                                  BuildScene::File((dir / "second.json").string())});
    Scene s = SceneManager::LoadScene("second");
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s.name(), "second");
    EXPECT_EQ(s.buildIndex(), 1);
    EXPECT_NE(GameObject::Find("Two"), nullptr);
    s = SceneManager::LoadScene("Named");
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s.buildIndex(), 0);
    // The load of "Named" replaced the scene that held Two.
    EXPECT_EQ(GameObject::Find("Two"), nullptr);
}

// With 3 frames the progress climbs by 0.9 / 3 = 0.3 a frame. It reaches 0.9 in the third and
// stays there for the two extra frames, because activation is held back.
TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::SetAsyncLoadFrames(3);
    auto op = SceneManager::LoadSceneAsync(1);
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.1f);
        progress.push_back(op->progress());
    }
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_NEAR(progress[0], 0.3f, 1e-5f);
    EXPECT_NEAR(progress[1], 0.6f, 1e-5f);
    EXPECT_NEAR(progress[2], 0.9f, 1e-5f);
    EXPECT_NEAR(progress[4], 0.9f, 1e-5f);
    EXPECT_FALSE(op->isDone());
    // Nothing of the new scene can be found while the load is held.
    EXPECT_EQ(GameObject::Find("Lobby"), nullptr);
    op->SetAllowSceneActivation(true);
    // The held load completes within a single frame once activation is allowed.
    engine.Step(0.1f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("Lobby"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Beta");
}

// Plays given progress values, one per frame, instead of the even climb. The script sets what is
// reported while loading, but the hold at 0.9 and the activation work as before.
TEST_F(SceneLoadTest, ScriptedAsyncProgressIsReportedFrameByFrameThenHeldAtNinetyPercent) {
    struct Case {
        std::vector<float> script;
        std::vector<float> reported;  // one per frame while activation is held back
    };
    const Case cases[] = {
        {{0.1f, 0.35f, 0.9f}, {0.1f, 0.35f, 0.9f, 0.9f}},
        {{0.1f, 0.1f, 0.35f}, {0.1f, 0.1f, 0.35f, 0.9f, 0.9f}},  // ends below 0.9: loaded one frame later
        {{-1.0f, 2.0f}, {0.0f, 0.9f, 0.9f}},                      // clamped into 0..0.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.script));
        // The pass before ended in Beta, so Alpha is loaded again; otherwise the check that Lobby
        // is absent would find the old one.
        SceneManager::LoadScene(0);
        SceneManager::SetAsyncLoadProgress(c.script);
        auto op = SceneManager::LoadSceneAsync(1);
        op->SetAllowSceneActivation(false);
        for (std::size_t frame = 0; frame < c.reported.size(); ++frame) {
            engine.Step(0.1f);
            EXPECT_FLOAT_EQ(op->progress(), c.reported[frame]) << "frame " << frame + 1;
        }
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(GameObject::Find("Lobby"), nullptr);
        op->SetAllowSceneActivation(true);
        engine.Step(0.1f);
        EXPECT_TRUE(op->isDone());
        EXPECT_NE(GameObject::Find("Lobby"), nullptr);
    }
    // An empty list goes back to the even climb.
    SceneManager::SetAsyncLoadProgress({});
    SceneManager::SetAsyncLoadFrames(2);
    auto op = SceneManager::LoadSceneAsync(0);
    engine.Step(0.1f);
    // Two frames share the climb to 0.9, so the first reports 0.45. A script still in force would
    // have given another value.
    EXPECT_NEAR(op->progress(), 0.45f, 1e-5f);
}

// The operation is already done and failed when it is returned, so a caller that waits on it does
// not hang and no frame has to run.
TEST_F(SceneLoadTest, AsyncLoadOfABadIndexEndsFailed) {
    SceneTest::LogCapture log;
    auto op = SceneManager::LoadSceneAsync(9);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(log.Count(LogType::Error, {"out of range"}), 1);
}

TEST_F(SceneLoadTest, DumpListsTheTreeWithMarkersAndComponents) {
    // Must come before the load, since a description that names an unknown layer is refused.
    LayerMask::Define(8, "SceneTestLayer");
    SceneManager::LoadSceneFromText(R"({
      "name": "Dump",
      "objects": [
        { "name": "Main Camera", "tag": "MainCamera" },
        { "name": "Root", "layer": "SceneTestLayer",
          "components": [ "SceneTestPlain", { "type": "Door", "enabled": false } ],
          "children": [
            { "name": "Off", "active": false, "children": [ { "name": "Under" } ] },
            { "name": "On" } ] }
      ] })");
    // Keeper's Awake moves this object to the kept scene, which gives the dump a second scene to
    // list.
    GameObject::Create("Kept")->AddComponent<Keeper>();
    std::string plainName(GameObject::Find("Root")->GetComponent<Plain>()->TypeName());
    // Under is active by its own flag but sits below an inactive object, which the dump marks as
    // inactive-parent. Layer and tag are printed only where the description set them.
    EXPECT_EQ(SceneManager::DumpHierarchy(),
              "Scene \"Dump\"\n"
              "  Main Camera [active] tag=MainCamera\n"
              "  Root [active] layer=8 : " + plainName + ", SceneTest.Door(disabled)\n"
              "    Off [inactive]\n"
              "      Under [inactive-parent]\n"
              "    On [active]\n"
              "Scene \"DontDestroyOnLoad\"\n"
              "  Kept [active] : SceneTest.Keeper\n");
    // Layer names are shared by the whole process, so the added one is removed again for later
    // tests.
    LayerMask::ResetToBuiltIn();
}

TEST_F(SceneLoadTest, LayersByNameAndRecursivelyIncludingInactiveObjects) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    ASSERT_TRUE(LayerMask::Define(9, "Troops"));
    EXPECT_FALSE(LayerMask::Define(10, "Troops")) << "a name names one layer";
    EXPECT_FALSE(LayerMask::Define(5, "Mine")) << "built-in layers keep their names";
    // One bit per layer: bit 0 for Default and bit 9 for Troops, which makes 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Troops"}), (1 << 0) | (1 << 9));
    int troops = LayerMask::NameToLayer("Troops");
    Transform* root = GameObject::Create("root")->transform();
    Transform* off = GameObject::Create("off")->transform();
    Transform* deep = GameObject::Create("deep")->transform();
    off->SetParent(root);
    deep->SetParent(off);
    // Puts an inactive object in the middle of the chain, so the recursive call has to pass
    // through it to reach deep.
    off->gameObject()->SetActive(false);
    root->gameObject()->SetLayerRecursively(troops);
    for (Transform* t : {root, off, deep}) EXPECT_EQ(t->gameObject()->layer(), troops) << t->name();
    LayerMask::ResetToBuiltIn();
    EXPECT_EQ(LayerMask::NameToLayer("Troops"), -1);
}

// The additive load puts Beta beside Alpha without making it active, so a new object still lands
// in Alpha.
TEST_F(SceneLoadTest, AdditiveLoadKeepsTheActiveScene) {
    Scene a = SceneManager::LoadScene(0);
    Scene b = SceneManager::LoadScene(1, LoadSceneMode::Additive);
    EXPECT_TRUE(a.isLoaded());
    EXPECT_TRUE(b.isLoaded());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), a);
    EXPECT_EQ(GameObject::Create("New")->scene(), a);
}

} // namespace
