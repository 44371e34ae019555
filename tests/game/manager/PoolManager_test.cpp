// Instance pools over a running game root and templates packed into bundles
// behind resource paths: instances made from a template (nested children,
// fields, references inside the instance) fresh and reused, the sweep's
// shrinking and freeing with the bundle references it holds, the order of
// a sweep on a stepped clock, failed and unsuitable templates, a second
// despawn of an idle instance, and parked instances in the draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/ResCache.h"
#include "Core/Res/ResData.h"
#include "Scripts/Manager/PoolManager.h"
#include "game/GameRootSupport.h"
#include "host/Log.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/LoadWorker.h"
#include "host/bundle/Packer.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/Transform.h"
#include "support/LogCapture.h"

namespace {

using TavikGame::MainGame;
using TavikGame::ManagerName;
using TavikGame::PO;
using TavikGame::Pool;
using TavikGame::PoolManager;

// These are resource paths, not bundle names. The bundles built in SetUp carry them as the mapping
// of their asset, and BundleOf holds the same pairing for the checks; a new template has to be
// added in both places.
constexpr const char* kTreePid = "Art/Map/tree.prefab";
constexpr const char* kRockPid = "Art/Map/rock.prefab";
constexpr const char* kNotePid = "Art/Map/note.prefab";
constexpr const char* kBushPid = "Art/Map/bush.prefab";

// Looks among the bundles already loaded and starts no load itself, so it can be called before and
// after a spawn to see whether the spawn loaded one.
bool PoolBundleLoaded(const std::string& name) { return Host::AssetBundle::FindLoaded(name) != nullptr; }

bool PoolLogHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A component of the test templates: a label, a reference read from its
// fields, and, on the roots, a record of its destruction naming which of the
// two template bundles were still loaded at that moment.
class PoolProbe : public Host::ScriptBehaviour {
    HOST_COMPONENT(PoolProbe, "PoolTest.Probe")

    std::string label;
    bool recordsDestroy = false;
    // Weak, so a probe does not keep its target alive and reads null once the target is destroyed.
    Host::WeakRef<Host::GameObject> target;
    // Shared by all probes and outlives a test, so SetUp clears it, and the sweep test clears it
    // again before the part it records.
    inline static std::vector<std::string> destroyed;

    void ReadFields(const Host::SceneFields& fields) override {
        label = fields.String("label");
        recordsDestroy = fields.Bool("recordsDestroy");
        // The template names its target by a path such as 'Tree/Crown/Leaf'. Read for an instance,
        // it must give that instance's own leaf and not the template's or another instance's,
        // which the first test checks.
        target = Host::WeakRef<Host::GameObject>(fields.ObjectRef("target"));
    }

protected:
    void OnDestroy() override {
        if (!recordsDestroy) return;
        // The state of both bundles is taken at the moment of destruction, so the text tells
        // whether a pool let go of its bundle before or after destroying its instances, and which
        // pool went first.
        destroyed.push_back(label + " (tree bundle " + (PoolBundleLoaded("pool/tree") ? "loaded" : "gone") +
                            ", rock bundle " + (PoolBundleLoaded("pool/rock") ? "loaded" : "gone") + ")");
    }
};

// Describes a bundle with one template: a root with scale 2 and a red cube, a child Crown and a
// grandchild Leaf. The root's probe refers down to the leaf and the crown's probe refers up to the
// root, so references in both directions are covered. For 'Tree' the label becomes 'tree'.
nlohmann::json PoolTemplateBundle(const std::string& name, const std::string& mapping) {
    std::string label = name;
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, and a plain char may be negative.
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    nlohmann::json root = {
        {"name", name},
        {"components",
         {{{"type", "Transform"}, {"fields", {{"localScale", {2, 2, 2}}}}},
          {{"type", "PoolTest.Probe"},
           {"fields", {{"label", label}, {"recordsDestroy", true}, {"target", {{"ref", name + "/Crown/Leaf"}}}}}},
          {{"type", "Host.MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
          {{"type", "Host.MeshRenderer"}, {"fields", {{"material", {{"color", {1, 0, 0, 1}}}}}}}}},
        {"children",
         {{{"name", "Crown"},
           {"components",
            {{{"type", "Transform"}, {"fields", {{"localPosition", {0, 2, 0}}}}},
             {{"type", "PoolTest.Probe"}, {"fields", {{"label", "crown"}, {"target", {{"ref", name}}}}}}}},
           {"children", {{{"name", "Leaf"}}}}}}}};
    nlohmann::json asset = {{"name", name}, {"kind", "template"}, {"json", root}, {"mapping", mapping}};
    // json::array is spelled out because a braced list with one element can be read as the element
    // itself, and an empty one does not become an array. Both fields have to be arrays, even with
    // no dependency and a single asset.
    return {{"dependencies", nlohmann::json::array()}, {"assets", nlohmann::json::array({asset})}};
}

class PoolTest : public GameRootTest::GameRootFixture {
protected:
    PoolTest() {
        // The base fixture must not load the scene by itself: the bundles are packed first, and
        // SetUp loads the scene once they exist.
        loadScene = false;
        recordScripts = false;
    }
    void SetUp() override {
        GameRootFixture::SetUp();
        // The factory has to know the type name before a template that uses it is instantiated, so
        // the registration comes before any spawn.
        Host::ComponentFactory::Register<PoolProbe>("PoolTest.Probe");
        PoolProbe::destroyed.clear();
        VornEngine::Core::AssetBundleDB::Reset();
        // Plain text behind a path that ends in .prefab like the others. It loads as an asset but
        // cannot serve as a template, which makes that failure different from a missing bundle.
        nlohmann::json note = {{"dependencies", nlohmann::json::array()},
                               {"assets", {{{"name", "note.txt"}, {"text", "not a template"}, {"mapping", kNotePid}}}}};
        nlohmann::json description = {{"platform", "Android"},
                                      {"bundles",
                                       {{"pool/tree", PoolTemplateBundle("Tree", kTreePid)},
                                        {"pool/rock", PoolTemplateBundle("Rock", kRockPid)},
                                        {"pool/bush", PoolTemplateBundle("Bush", kBushPid)},
                                        {"pool/note", note}}}};
        Host::BundlePacker::Result packed =
            Host::BundlePacker::Build(description, app.root().string(), app.bundleRoot().string());
        // Stops the test with the packer's first error; without the bundles each spawn would fail
        // for a reason that has nothing to do with the pools.
        ASSERT_TRUE(packed.ok()) << (packed.errors.empty() ? "" : packed.errors.front());
        ASSERT_TRUE(Host::SceneManager::LoadScene(1).IsValid());
        game = MainGame::Instance();
        ASSERT_TRUE(game && game->poolRoot);
        // A manager of its own per test, so its first frame is the first sweep.
        MainGame::SetManager(ManagerName::PoolManager, MainGame::CreateManager<PoolManager>());
        pools = MainGame::PoolManager();
        ASSERT_TRUE(pools);
    }
    void TearDown() override {
        // The game root is torn down first, while the bundles its objects came from are still
        // there. The worker is then waited for, so that no load is running when all bundles are
        // unloaded.
        GameRootFixture::TearDown();
        VornEngine::Core::AssetBundleDB::Reset();
        Host::LoadWorker::WaitIdle();
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }

    // Spawns through the manager, counting the bundle loads that spawns cause.
    Host::GameObject* Spawn(const std::string& pid, Host::Transform* parent = nullptr, glm::vec3 at = {1, 2, 3},
                            glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        const std::string bundle = BundleOf(pid);
        const bool before = PoolBundleLoaded(bundle);
        Host::GameObject* go = pools->Spawn(pid, parent, at, rotation);
        // Counts a change from not loaded to loaded, so a spawn served from a bundle already
        // present adds nothing. Tests that call the manager directly go past this count.
        if (!before && PoolBundleLoaded(bundle)) ++loads[bundle];
        return go;
    }
    static std::string BundleOf(const std::string& pid) {
        if (pid == kTreePid) return "pool/tree";
        if (pid == kRockPid) return "pool/rock";
        if (pid == kBushPid) return "pool/bush";
        // Any other id falls through to the note's bundle, so a new template needs its own line
        // here or its loads are counted under the wrong name.
        return "pool/note";
    }
    static int BundleRefs(const std::string& bundle) {
        auto key = VornEngine::Core::ResData::AllocateBundle(bundle);
        auto record = VornEngine::Core::ResCache::Peek(*key);
        // A bundle without a record in the cache counts as 0, so 'no longer referenced' and 'not
        // cached' look alike to the callers.
        return record ? record->refCount() : 0;
    }
    Pool* PoolOf(const std::string& pid) {
        auto it = pools->pools.find(pid);
        // Uses find and not operator[], which would add an empty entry to the manager's map and so
        // change what the test is looking at.
        return it == pools->pools.end() ? nullptr : it->second.get();
    }
    std::size_t Idle(const std::string& pid) {
        Pool* pool = PoolOf(pid);
        // Zero means either that the pool has no idle instance or that there is no pool; a test
        // that needs to tell them apart also asks PoolOf.
        return pool ? pool->m_stacks.size() : 0;
    }
    /// One frame of a second: exactly one sweep.
    void Sweep() { engine.Step(PoolManager::FREE_TIME); }

    // Belongs to the game root. A test that installs another manager has to fetch this pointer
    // again, as the sweep tests do.
    PoolManager* pools = nullptr;
    std::map<std::string, int> loads;
};

TEST_F(PoolTest, InstancesCarryTheTemplatesChildrenFieldsAndInnerReferencesFreshAndReused) {
    Host::GameObject* first = Spawn(kTreePid, nullptr, {5, 0, 7});
    Host::GameObject* second = Spawn(kTreePid, nullptr, {-5, 0, 7});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(loads["pool/tree"], 1) << "one load for the pool";
    EXPECT_EQ(pools->bundleLoaders.size(), 1u) << "one loader per pool id";
    // Kept for the comparison after the reuse below: the pool holds its references once, however
    // many instances it makes.
    const int refs = BundleRefs("pool/tree");
    EXPECT_GT(refs, 0);

    // One check for fresh and reused instances, so both are held to the same standard. A failed
    // ASSERT leaves the lambda and not the test, and the trace text tells which of the calls
    // failed.
    auto check = [](Host::GameObject* tree, const char* when) {
        SCOPED_TRACE(when);
        auto* probe = tree->GetComponent<PoolProbe>();
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->label, "tree");
        Host::Transform* crown = tree->transform()->Find("Crown");
        ASSERT_TRUE(crown);
        EXPECT_EQ(crown->localPosition(), glm::vec3(0, 2, 0));
        Host::Transform* leaf = crown->Find("Leaf");
        ASSERT_TRUE(leaf);
        EXPECT_EQ(probe->target.Get(), leaf->gameObject()) << "the reference names this instance's own leaf";
        auto* crownProbe = crown->GetComponent<PoolProbe>();
        ASSERT_TRUE(crownProbe);
        EXPECT_EQ(crownProbe->label, "crown");
        EXPECT_EQ(crownProbe->target.Get(), tree) << "a reference to the root is this instance's root";
        EXPECT_EQ(tree->transform()->localScale(), glm::vec3(2));
        ASSERT_TRUE(tree->GetComponent<PO>());
        EXPECT_EQ(tree->GetComponent<PO>()->pid, kTreePid);
    };
    check(first, "fresh");
    check(second, "fresh, second instance");
    EXPECT_EQ(first->transform()->position(), glm::vec3(5, 0, 7));

    pools->Despawn(first);
    Host::GameObject* reused = Spawn(kTreePid, nullptr, {9, 1, 9});
    EXPECT_EQ(reused, first) << "the idle instance is reused";
    check(reused, "from the pool");
    EXPECT_EQ(reused->transform()->position(), glm::vec3(9, 1, 9));
    // m_balance counts the instances in use: two spawns make 2, the despawn 1, and the reuse 2
    // again.
    EXPECT_EQ(PoolOf(kTreePid)->m_balance, 2);
    EXPECT_EQ(BundleRefs("pool/tree"), refs) << "spawns take no further reference";

    auto* typed = pools->Spawn<PoolProbe>(kTreePid, nullptr, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->label, "tree");
    // A path without an asset gives null from the typed form too, so a caller has to check the
    // result before using the component.
    EXPECT_EQ(pools->Spawn<PoolProbe>("Art/Map/missing.prefab", nullptr, {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(PoolTest, TheSweepShrinksBusyPoolsAndFreesIdleOnes) {
    struct Row {
        const char* name;
        int idle;
        int busy;
        std::vector<std::size_t> idleAfterSweeps;  // empty once the pool is gone
        bool poolGoneAtEnd;
    };
    // With instances in use, a sweep destroys half of the idle ones, rounded down but at least
    // one: 5 loses 2, 3 loses 1, 2 loses 1 and the last one goes too. With none in use the whole
    // pool goes in one sweep, however many are idle.
    const std::vector<Row> rows = {
        {"5 idle, 1 busy", 5, 1, {3, 2, 1, 0}, false},
        {"1 idle, 1 busy", 1, 1, {0, 0}, false},
        {"2 idle, 1 busy", 2, 1, {1, 0}, false},
        {"none idle, 2 busy", 0, 2, {0}, false},
        {"3 idle, none busy", 3, 0, {0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new manager for each row, so a row starts without the pool and the sweep timer of the
        // one before, and its first step is a sweep.
        MainGame::SetManager(ManagerName::PoolManager, MainGame::CreateManager<PoolManager>());
        pools = MainGame::PoolManager();
        // Weak, because the sweeps destroy some of these instances; the checks below ask each
        // reference whether its object still exists.
        std::vector<Host::WeakRef<Host::GameObject>> spawned;
        for (int i = 0; i < row.idle + row.busy; ++i) spawned.emplace_back(Spawn(kRockPid));
        for (int i = 0; i < row.idle; ++i) pools->Despawn(spawned[static_cast<std::size_t>(i)].Get());
        for (std::size_t sweep = 0; sweep < row.idleAfterSweeps.size(); ++sweep) {
            Sweep();
            EXPECT_EQ(Idle(kRockPid), row.idleAfterSweeps[sweep]) << "after sweep " << sweep + 1;
        }
        EXPECT_EQ(PoolOf(kRockPid) == nullptr, row.poolGoneAtEnd);
        EXPECT_EQ(BundleRefs("pool/rock") == 0, row.poolGoneAtEnd);
        // The first instances were returned, so those from index idle on are the ones in use. They
        // must survive every sweep, even while the idle ones around them are destroyed.
        for (std::size_t i = static_cast<std::size_t>(row.idle); i < spawned.size(); ++i)
            EXPECT_TRUE(spawned[i]) << "instances in use are never destroyed";
        // Leftovers are destroyed here because replacing the manager for the next row gives that
        // row new pools, not an empty scene.
        for (const auto& go : spawned)
            if (go) Host::Object::DestroyImmediate(go.Get());
    }
}

TEST_F(PoolTest, AReturnedPoolGoesWithItsBundleWithinASecondAndTheNextSpawnLoadsItAgain) {
    // Starts the one-second timer at a known point. The three steps after the despawn come to 0.75
    // s, so the pool is still there; the fourth reaches 1 s and frees it.
    engine.Step(0.25f);  // the first sweep, with no pools yet
    Host::GameObject* tree = Spawn(kTreePid);
    ASSERT_TRUE(tree);
    const Host::WeakRef<Host::GameObject> parked(tree);
    const int refs = BundleRefs("pool/tree");
    EXPECT_GT(refs, 0);
    pools->Despawn(tree);
    engine.StepFrames(3, 0.25f);
    EXPECT_TRUE(PoolOf(kTreePid)) << "kept until the next sweep";
    EXPECT_TRUE(PoolBundleLoaded("pool/tree"));
    engine.Step(0.25f);
    // The pool, its loader, the references on the bundle, the bundle itself and the parked
    // instance go in the same sweep. If one were left behind, the next spawn would not start from
    // a clean load.
    EXPECT_FALSE(PoolOf(kTreePid));
    EXPECT_EQ(pools->bundleLoaders.count(kTreePid), 0u);
    EXPECT_EQ(BundleRefs("pool/tree"), 0);
    EXPECT_FALSE(PoolBundleLoaded("pool/tree"));
    EXPECT_FALSE(parked) << "its idle instance was destroyed";

    Host::GameObject* again = Spawn(kTreePid);
    ASSERT_TRUE(again);
    EXPECT_EQ(loads["pool/tree"], 2) << "loaded again";
    // The same count as the first time: the release gave back exactly what the load had taken, so
    // repeated cycles do not add up.
    EXPECT_EQ(BundleRefs("pool/tree"), refs);
    EXPECT_EQ(again->GetComponent<PoolProbe>()->label, "tree");
}

TEST_F(PoolTest, ANullParentIsThePoolRootAndAParentIsKeptWithTheWorldPlacement) {
    Host::GameObject* loose = Spawn(kTreePid, nullptr, {1, 2, 3});
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->transform()->parent(), game->poolRoot);
    EXPECT_EQ(loose->transform()->position(), glm::vec3(1, 2, 3));

    Host::GameObject* holder = Host::GameObject::Create("Holder");
    // The holder stands away from the origin to tell world from local placement: at world (10, 0,
    // 5) the instance has x = -90 relative to it.
    holder->transform()->SetPosition({100, 0, 0});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Host::GameObject* placed = Spawn(kTreePid, holder->transform(), {10, 0, 5}, turned);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->transform()->parent(), holder->transform());
    EXPECT_EQ(placed->transform()->position(), glm::vec3(10, 0, 5)) << "world position";
    // For two unit quaternions a dot product of 1 means the same rotation; the tolerance covers
    // rounding from the change of parent.
    EXPECT_NEAR(glm::dot(placed->transform()->rotation(), turned), 1.0f, 1e-5f);

    pools->Despawn(placed);
    EXPECT_EQ(placed->transform()->parent(), game->poolRoot);
    // Only the height is overwritten when an instance is parked, which keeps it in the scene and
    // active, but far below the rest. The next spawn must therefore set the whole position again.
    EXPECT_EQ(placed->transform()->position(), glm::vec3(10, -1000, 5)) << "parked below, x and z kept";
    Host::GameObject* back = Spawn(kTreePid, holder->transform(), {0, 0, 1});
    EXPECT_EQ(back, placed);
    EXPECT_EQ(back->transform()->parent(), holder->transform());
    EXPECT_EQ(back->transform()->position(), glm::vec3(0, 0, 1));
    EXPECT_TRUE(back->activeSelf()) << "never deactivated";

    // Under a scaled parent a reused instance has a fresh one's local scale.
    Host::GameObject* big = Host::GameObject::Create("Big");
    big->transform()->SetLocalScale({3, 3, 3});
    // Both other instances are in use at this point, so this one is made fresh. The one returned
    // next is then reused under the same parent, for a direct comparison.
    Host::GameObject* fresh = Spawn(kTreePid, big->transform(), {0, 0, 0});
    pools->Despawn(back);
    Host::GameObject* reused = Spawn(kTreePid, big->transform(), {0, 0, 0});
    ASSERT_EQ(reused, back);
    EXPECT_EQ(fresh->transform()->localScale(), glm::vec3(2));
    // If the change of parent kept the world scale, 2 under an unscaled root would become 2/3
    // under a parent scaled by 3. The template's local scale has to be put back.
    EXPECT_EQ(reused->transform()->localScale(), glm::vec3(2));
}

TEST_F(PoolTest, AnIdleInstanceDestroyedBySomeoneElseIsPassedOver) {
    Host::GameObject* first = Spawn(kTreePid);
    Host::GameObject* second = Spawn(kTreePid);
    pools->Despawn(first);
    // The idle instances form a stack, so the second one returned would be the first one reused.
    // Destroying it leaves a dead entry on top, which the next spawn has to skip to reach the
    // first instance.
    pools->Despawn(second);
    Host::Object::DestroyImmediate(second);  // the top of the idle stack
    Host::GameObject* next = Spawn(kTreePid);
    EXPECT_EQ(next, first);
    // The stack is now empty, the dead entry having been dropped with the last spawn, so a new
    // instance is made instead of failing.
    Host::GameObject* another = Spawn(kTreePid);
    ASSERT_TRUE(another);
    EXPECT_NE(another, first) << "made fresh";
    EXPECT_EQ(another->GetComponent<PoolProbe>()->label, "tree");
}

TEST_F(PoolTest, ADespawnOfAnObjectNoPoolKnowsDestroysIt) {
    Host::WeakRef<Host::GameObject> plain(Host::GameObject::Create("Plain"));
    Host::WeakRef<Host::GameObject> stray(Host::GameObject::Create("Stray"));
    // Two ways of being unknown: the plain object has no PO at all, while this one has a PO whose
    // id matches no pool. Neither may create a pool for itself.
    stray->AddComponent<PO>()->pid = "Art/Map/unknown.prefab";
    pools->Despawn(plain.Get());
    pools->Despawn(stray.Get());
    // Destruction is checked after a frame, which gives a deferred destroy time to take effect.
    engine.Step(0.25f);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(stray);
    EXPECT_TRUE(pools->pools.empty());
    pools->Despawn(nullptr);  // nothing to do
}

TEST_F(PoolTest, AFailedTemplateLoadReturnsNoneAndIsTriedAgainAtTheNextCall) {
    const std::filesystem::path file = app.bundleRoot() / "pool/bush";
    const std::filesystem::path aside = app.root() / "bush.aside";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Moving the file away makes the load fail while the resource path still maps to the bundle.
    // Moving it back later must be enough for a spawn to succeed.
    std::filesystem::rename(file, aside);
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(Spawn(kBushPid), nullptr);
        EXPECT_TRUE(PoolLogHas(log.Errors(), "pool '" + std::string(kBushPid) + "'"));
    }
    // The loader is registered before its load is known to succeed and is used again for the
    // retry, so three calls leave one loader and not three. No pool exists until there is a
    // template to make instances from.
    EXPECT_EQ(pools->bundleLoaders.count(kBushPid), 1u) << "the loader stays registered";
    EXPECT_FALSE(PoolOf(kBushPid));
    EXPECT_EQ(Spawn(kBushPid), nullptr) << "still missing";

    std::filesystem::rename(aside, file);
    Host::GameObject* bush = Spawn(kBushPid);
    ASSERT_TRUE(bush);
    EXPECT_EQ(bush->GetComponent<PoolProbe>()->label, "bush");
    EXPECT_EQ(pools->bundleLoaders.size(), 1u) << "still one loader for the id";
    EXPECT_GT(BundleRefs("pool/bush"), 0);
}

TEST_F(PoolTest, AnAssetThatIsNotATemplateFailsLikeAFailedLoad) {
    TestSupport::LogCapture log;
    EXPECT_EQ(Spawn(kNotePid), nullptr);
    // The load succeeds here and the check of the asset's kind fails. The ending of the path has
    // no say in it, since this one ends in .prefab like the real templates.
    EXPECT_TRUE(PoolLogHas(log.Errors(), "pool '" + std::string(kNotePid) + "' is not a scene-object template"));
    EXPECT_FALSE(PoolOf(kNotePid));
    EXPECT_EQ(pools->bundleLoaders.count(kNotePid), 1u);
    EXPECT_EQ(Spawn(kNotePid), nullptr);
}

TEST_F(PoolTest, ASecondDespawnOfAnIdleInstanceIsIgnoredSoTwoSpawnsGiveTwoObjects) {
    Host::GameObject* tree = Spawn(kTreePid);
    ASSERT_TRUE(tree);
    pools->Despawn(tree);
    {
        TestSupport::LogCapture log;
        pools->Despawn(tree);
        EXPECT_TRUE(PoolLogHas(log.Warnings(), "already idle in pool '" + std::string(kTreePid) + "'"));
    }
    // If the second despawn were carried out, the count would fall to -1 and the stack would hold
    // the same object twice, so the next two spawns would hand one object to two callers.
    EXPECT_EQ(PoolOf(kTreePid)->m_balance, 0) << "never negative";
    EXPECT_EQ(Idle(kTreePid), 1u);
    Host::GameObject* a = Spawn(kTreePid);
    Host::GameObject* b = Spawn(kTreePid);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(PoolOf(kTreePid)->m_balance, 2);
    // Both instances are in use and none is idle, so the sweep finds nothing to destroy, and an
    // empty stack alone must not remove the pool.
    Sweep();
    EXPECT_TRUE(PoolOf(kTreePid)) << "a pool with instances in use is kept";
}

TEST_F(PoolTest, SweepsRunOnTheFirstFrameThenOncePerSecondFreeingEmptyPoolsLastToFirst) {
    std::vector<Host::GameObject*> rocks;
    for (int i = 0; i < 9; ++i) rocks.push_back(Spawn(kRockPid));
    // Eight of nine are returned; the one still in use keeps the pool in the shrinking case, so
    // its size can be followed over several sweeps.
    for (int i = 0; i < 8; ++i) pools->Despawn(rocks[static_cast<std::size_t>(i)]);
    // 0.25 s frames: sweeps in frames 1, 5 and 9 (8 idle -> 4 -> 2 -> 1).
    std::vector<std::size_t> idle;
    for (int frame = 1; frame <= 9; ++frame) {
        engine.Step(0.25f);
        idle.push_back(Idle(kRockPid));
    }
    EXPECT_EQ(idle, (std::vector<std::size_t>{4, 4, 4, 4, 2, 2, 2, 2, 1}));
    // Frame 9 was a sweep, so the timer has just been set back to its full second; it counts down
    // from there.
    EXPECT_FLOAT_EQ(pools->_freeTime, PoolManager::FREE_TIME);

    // Two empty pools, the tree's made first: the rock's freed first, and each
    // bundle let go of before that pool's instances are destroyed.
    Host::Object::DestroyImmediate(rocks[8]);
    MainGame::SetManager(ManagerName::PoolManager, MainGame::CreateManager<PoolManager>());
    pools = MainGame::PoolManager();
    // The part above has destroyed rocks that record themselves, and their entries would otherwise
    // come before the two expected below.
    PoolProbe::destroyed.clear();
    Host::GameObject* tree = Spawn(kTreePid);
    Host::GameObject* rock = Spawn(kRockPid);
    pools->Despawn(tree);
    pools->Despawn(rock);
    // Pools are listed in the order they were made, and the sweep removes empty ones from the
    // back, so the later rock pool goes first.
    EXPECT_EQ(pools->poolOrder(), (std::vector<std::string>{kTreePid, kRockPid}));
    engine.Step(0.25f);
    // At the rock's destruction its own bundle is gone and the tree's is still loaded; at the
    // tree's both are gone. Each line thus shows the release of the bundle coming before the
    // destruction of that pool's instances.
    EXPECT_EQ(PoolProbe::destroyed, (std::vector<std::string>{"rock (tree bundle loaded, rock bundle gone)",
                                                               "tree (tree bundle gone, rock bundle gone)"}));
    EXPECT_TRUE(pools->pools.empty());
    EXPECT_TRUE(pools->bundleLoaders.empty());
    EXPECT_TRUE(pools->emptyPools.empty());
}

TEST_F(PoolTest, AParkedInstanceIsMarkedPooledInTheDrawListAndNotDrawn) {
    Host::GameObject* eye = Host::GameObject::Create("PoolCamera");
    eye->transform()->SetPosition({500, 0, -10});
    auto* camera = eye->AddComponent<Host::Camera>();
    camera->SetTargetSize(160, 90);
    // Returns a pointer into the list it is given, or null if no item has the name, so the list
    // has to outlive the result.
    auto find = [](const Host::DrawList& list, const std::string& name) -> const Host::DrawList::RendererItem* {
        for (const auto& item : list.renderers)
            if (item.name == name) return &item;
        return nullptr;
    };
    auto centre = [&](const Host::Image& image) {
        glm::vec3 p = camera->WorldToScreenPoint({500, 0, 0});
        // Screen y runs upwards and image rows run downwards, so y is mirrored: in an image 90
        // high, screen y 45 is row 44.
        return image.GetPixel(static_cast<int>(p.x), image.height() - 1 - static_cast<int>(p.y));
    };

    Host::GameObject* tree = Spawn(kTreePid, nullptr, {500, 0, 0});
    ASSERT_TRUE(tree);
    Host::DrawList shown = Host::DrawList::Capture(*camera);
    const auto* item = find(shown, "Tree");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->pooled);
    // Column 3 of a glm matrix is the translation, so this reads the item's world position as it
    // was captured.
    EXPECT_EQ(glm::vec3(item->world[3]), glm::vec3(500, 0, 0)) << "drawn where it was placed";
    // Red is the material colour of the template, (1, 0, 0, 1), turned into bytes. The camera is
    // 10 units in front of the cube, so the cube covers the pixel its centre projects to.
    EXPECT_EQ(centre(Host::SoftwareRenderer().Render(shown)), (Host::Color32{255, 0, 0, 255}));

    pools->Despawn(tree);
    // A new capture is needed: a draw list holds what the scene was when it was taken, and the
    // earlier one still has the tree in its old place.
    Host::DrawList parked = Host::DrawList::Capture(*camera);
    item = find(parked, "Tree");
    ASSERT_TRUE(item) << "a parked instance is still listed";
    EXPECT_TRUE(item->pooled);
    EXPECT_EQ(glm::vec3(item->world[3]), glm::vec3(500, -1000, 0));
    EXPECT_NE(item->path.find("PoolRoot/Tree"), std::string::npos) << item->path;
    Host::SoftwareRenderer renderer;
    Host::Image image = renderer.Render(parked);
    EXPECT_NE(centre(image), (Host::Color32{255, 0, 0, 255}));
    // The renderer is a named object here so that its count can be read after the render; the
    // pixel check alone would also pass if the cube were drawn somewhere else in the image.
    EXPECT_EQ(renderer.lastTriangleCount(), 0) << "nothing of it is drawn";
}

} // namespace
