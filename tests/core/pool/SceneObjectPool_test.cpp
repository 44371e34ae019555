// Pools of scene-object instances: parking under the pool's holder, limits,
// reuse, and pools that do not exist.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "Core/Pool/SceneObjectPool.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "support/LogCapture.h"

namespace {

using namespace VornEngine::Core;

// Runs the scene-object pool against a live Host::Engine, from creating a pool by name to
// allocating and recycling its instances. Free instances sit inactive under a holder object that
// belongs to the pool, and Allocate moves one below the caller's parent until Recycle takes it
// back. The engine is a member, so it exists before SetUp asks for the pool and is destroyed after
// TearDown. Tests that destroy surplus instances must step the engine before they look at what is
// left.
class SceneObjectPools : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        pool = SceneObjectPool::Instance();
        ASSERT_NE(pool, nullptr);
        prefab = Host::GameObject::Create("Spark");
        parent = Host::GameObject::Create("Parent");
        // The offset makes local and world placement differ: a move that kept the world position
        // would shift local coordinates by 100 on x, and the localPosition checks would notice.
        parent->transform()->SetPosition(glm::vec3(100, 0, 0));
    }
    void TearDown() override { Host::Debug::SetStderrEnabled(true); }

    Host::Engine engine;
    SceneObjectPool* pool = nullptr;
    Host::GameObject* prefab = nullptr;
    Host::GameObject* parent = nullptr;
};

TEST_F(SceneObjectPools, FreeInstancesWaitInactiveUnderThePoolsHolder) {
    // The last two arguments are the limit on free instances and the number made up front, so this
    // pool starts with 2 free and room for 4.
    pool->CreatePool("sparks", prefab, 4, 2);
    SceneObjectPoolContainer* container = pool->GetPool("sparks");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->count(), 2);
    EXPECT_EQ(container->root()->GetPath(), "VornEngine/SceneObjectPool/sparks");
    for (int i = 0; i < container->root()->transform()->childCount(); ++i) {
        Host::GameObject* free = container->root()->transform()->GetChild(i)->gameObject();
        auto* mark = free->GetComponent<PooledSceneObject>();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isFree);
        EXPECT_EQ(mark->poolName, "sparks");
        EXPECT_FALSE(free->activeSelf());
    }
}

TEST_F(SceneObjectPools, AllocateMovesAnInstanceUnderTheParentKeepingItsLocalPlacement) {
    // A limit of 0 means no limit. The single instance made here is the one Allocate hands out,
    // which takes count from 1 to 0.
    pool->CreatePool("sparks", prefab, 0, 1);
    PooledSceneObject* spark = pool->Allocate("sparks", parent->transform());
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->isFree);
    EXPECT_TRUE(spark->gameObject()->activeSelf());
    EXPECT_EQ(spark->transform()->parent(), parent->transform());
    EXPECT_EQ(pool->GetPool("sparks")->count(), 0);

    spark->transform()->SetLocalPosition(glm::vec3(1, 2, 3));
    // A successful return marks the instance free, switches it off and puts it back under the
    // holder, all before Recycle returns; no engine step is needed.
    EXPECT_TRUE(pool->Recycle(spark));
    EXPECT_TRUE(spark->isFree);
    EXPECT_FALSE(spark->gameObject()->activeSelf());
    EXPECT_EQ(spark->transform()->parent(), pool->GetPool("sparks")->root()->transform());
    EXPECT_EQ(spark->transform()->localPosition(), glm::vec3(1, 2, 3));

    // The same instance comes back, accepted again on its second return.
    PooledSceneObject* again = pool->Allocate("sparks", parent->transform());
    EXPECT_EQ(again, spark);
    EXPECT_EQ(again->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(pool->Recycle(again));
    // Accepting it again would put one instance among the free ones twice, and two callers could
    // then be given the same object.
    EXPECT_FALSE(pool->Recycle(again));  // already free
}

TEST_F(SceneObjectPools, NewInstancesAreMadeWhenNoneIsFree) {
    // With nothing made up front, both Allocate calls find the pool empty and have to create an
    // instance.
    pool->CreatePool("sparks", prefab, 0, 0);
    PooledSceneObject* a = pool->Allocate("sparks", parent->transform());
    PooledSceneObject* b = pool->Allocate("sparks", parent->transform());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->poolName, "sparks");
    EXPECT_EQ(a->gameObject()->GetComponents<PooledSceneObject>().size(), 1u);
    EXPECT_EQ(parent->transform()->childCount(), 2);
}

TEST_F(SceneObjectPools, TemplateWithItsOwnMarkHandsItDown) {
    // Copies of this template start with a mark that names another pool and claims to be free. The
    // pool has to overwrite both values and must not add a second mark.
    auto* mark = prefab->AddComponent<PooledSceneObject>();
    mark->poolName = "stale";
    mark->isFree = true;
    pool->CreatePool("marked", prefab, 0, 1);
    // The first call takes the instance made up front and the second finds none free, so both ways
    // of getting an instance are covered.
    PooledSceneObject* fromStack = pool->Allocate("marked", parent->transform());
    PooledSceneObject* fresh = pool->Allocate("marked", parent->transform());
    for (PooledSceneObject* p : {fromStack, fresh}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->poolName, "marked");
        EXPECT_FALSE(p->isFree);
        EXPECT_EQ(p->gameObject()->GetComponents<PooledSceneObject>().size(), 1u);
    }
}

// One row: the limit given to CreatePool, how many instances are allocated and then returned, and
// how many of those must survive.
struct LimitCase {
    int maxCount;
    int recycled;
    int kept;
};

class SceneObjectPoolLimits : public SceneObjectPools, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SceneObjectPoolLimits, InstancesBeyondTheLimitAreDestroyed) {
    const LimitCase c = GetParam();
    pool->CreatePool("sparks", prefab, c.maxCount, 0);
    std::vector<PooledSceneObject*> out;
    // All instances are taken before the first goes back. Taking and returning in turn would reuse
    // one instance and never reach the limit.
    for (int i = 0; i < c.recycled; ++i) out.push_back(pool->Allocate("sparks", parent->transform()));
    // Weak references turn false once the object is destroyed, which the raw pointers in out
    // cannot show.
    std::vector<Host::WeakRef<Host::GameObject>> watch;
    std::vector<bool> results;
    for (PooledSceneObject* p : out) {
        watch.emplace_back(p->gameObject());
        results.push_back(pool->Recycle(p));
    }
    engine.Step(0.1f);  // destruction is carried out at the end of the frame
    int alive = 0;
    for (int i = 0; i < c.recycled; ++i) {
        // The earliest returns are the ones kept. With {2, 3, 2}, returns 0 and 1 give true and
        // stay alive, while return 2 gives false and its object is destroyed.
        EXPECT_EQ(results[i], i < c.kept) << i;
        EXPECT_EQ(static_cast<bool>(watch[i]), i < c.kept) << i;
        alive += watch[i] ? 1 : 0;
    }
    EXPECT_EQ(alive, c.kept);
    EXPECT_EQ(pool->GetPool("sparks")->count(), c.kept);
}

// The row with -3 shows that a negative limit acts like 0: all 4 returned instances are kept.
INSTANTIATE_TEST_SUITE_P(Cases, SceneObjectPoolLimits,
                         ::testing::Values(LimitCase{0, 5, 5}, LimitCase{2, 3, 2}, LimitCase{-3, 4, 4}));

TEST_F(SceneObjectPools, InitCountIsCappedAndLoweringTheLimitDestroysTheSurplus) {
    pool->CreatePool("sparks", prefab, 3, 10);
    SceneObjectPoolContainer* container = pool->GetPool("sparks");
    EXPECT_EQ(container->count(), 3);
    // Lowering the limit from 3 to 1 gives up two free instances; the step that follows lets their
    // destruction finish before the holder's children are counted.
    container->SetMaxCount(1);
    engine.Step(0.1f);
    EXPECT_EQ(container->count(), 1);
    EXPECT_EQ(container->root()->transform()->childCount(), 1);
    EXPECT_EQ(container->maxCount(), 1);
}

TEST_F(SceneObjectPools, CreatingAnExistingPoolChangesNothing) {
    pool->CreatePool("sparks", prefab, 2, 1);
    pool->CreatePool("sparks", prefab, 9, 5);
    EXPECT_EQ(pool->GetPool("sparks")->maxCount(), 2);
    EXPECT_EQ(pool->GetPool("sparks")->count(), 1);
    EXPECT_EQ(pool->transform()->childCount(), 1);
}

TEST_F(SceneObjectPools, UnknownPoolsAreLoggedAndRefused) {
    TestSupport::LogCapture log;
    EXPECT_EQ(pool->Allocate("missing", parent->transform()), nullptr);
    auto* stray = Host::GameObject::Create("stray")->AddComponent<PooledSceneObject>();
    stray->poolName = "gone";
    EXPECT_FALSE(pool->Recycle(stray));
    // A null return is refused without a log entry, which is why two errors are expected below and
    // not three.
    EXPECT_FALSE(pool->Recycle(nullptr));
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'missing'"), std::string::npos);
    EXPECT_NE(errors[0].find("create the pool first"), std::string::npos);
    EXPECT_NE(errors[1].find("'gone'"), std::string::npos);
}

TEST_F(SceneObjectPools, AFreeInstanceDestroyedElsewhereIsSkipped) {
    pool->CreatePool("sparks", prefab, 0, 2);
    SceneObjectPoolContainer* container = pool->GetPool("sparks");
    // This removes a free instance without telling the container. DestroyImmediate acts at once,
    // so count must already leave the dead one out on the next line, with no engine step between.
    Host::Object::DestroyImmediate(container->root()->transform()->GetChild(1)->gameObject());
    EXPECT_EQ(container->count(), 1);
    PooledSceneObject* p = pool->Allocate("sparks", parent->transform());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Host::Object::IsAlive(p));
    EXPECT_EQ(container->count(), 0);
}

} // namespace
