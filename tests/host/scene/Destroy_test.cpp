// Destroying: deferred to the end of the frame, at once, with a delay; weak
// handles; hook order; kept memory until the end of the frame.
#include <gtest/gtest.h>

#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Checks when destroying takes effect: Destroy queues an object and the end of a frame carries it
// out, while DestroyImmediate runs the hooks inside the call. Tracked writes its hooks to
// g_journal, and WeakRef handles show when an object stops counting as alive. A raw pointer to a
// destroyed object stays readable until the frame ends, so the tests read through such pointers
// before the next Step.
SceneTest::Journal g_journal;

class Tracked : public ScriptBehaviour {
protected:
    void OnDisable() override { g_journal.Add(name() + ".OnDisable"); }
    void OnDestroy() override { g_journal.Add(name() + ".OnDestroy"); }
    void Update() override { g_journal.Add(name() + ".Update@" + std::to_string(Time::frameCount())); }
    void LateUpdate() override { g_journal.Add(name() + ".LateUpdate@" + std::to_string(Time::frameCount())); }
};

// Destroys `target` in its Update and reads it right after.
class Killer : public ScriptBehaviour {
public:
    static constexpr int executionOrder = ExecutionOrder::Session;  // runs before the target's Update
    GameObject* target = nullptr;
    std::string nameReadAfterDestroy;
    bool aliveRightAfter = false;

protected:
    void Update() override {
        if (!target) return;
        Object::Destroy(target);
        nameReadAfterDestroy = target->name();
        aliveRightAfter = Object::IsAlive(target) && GameObject::Find(target->name()) == target;
        // Clearing the pointer makes the next frame's Update return early; by then the object is
        // gone and must not be read.
        target = nullptr;
    }
};

// Destroys itself at once from its own Update, then keeps reading its members.
class SelfImmediate : public ScriptBehaviour {
public:
    int after = 0;

protected:
    // The call destroys the object whose component is running, so this method and the frame loop
    // both go on with a destroyed object. Reading name() touches that memory: "Self" is not empty,
    // which gives 1.
    void Update() override {
        Object::DestroyImmediate(gameObject());
        after = name().size() > 0 ? 1 : 2;  // the object's memory must still be there
    }
};

class DestroyTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal.Clear(); }
    Engine engine;
};

TEST_F(DestroyTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* target = GameObject::Create("Target");
    target->AddComponent<Tracked>();
    Killer* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    killer->target = target;
    WeakRef<GameObject> ref(target);

    engine.Step(0.1f);
    EXPECT_EQ(killer->nameReadAfterDestroy, "Target");
    EXPECT_TRUE(killer->aliveRightAfter) << "the object stays alive and findable until the end of the frame";
    // Its hooks of the rest of the frame still ran, then disable and destroy.
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"Target.Update@1", "Target.LateUpdate@1",
                                                          "Target.OnDisable", "Target.OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("Target"), nullptr);

    engine.Step(0.1f);
    EXPECT_EQ(g_journal.Count("Target.OnDestroy"), 1);
    EXPECT_EQ(g_journal.Count("Target.Update@2"), 0);
}

TEST_F(DestroyTest, DestroyBetweenFramesWaitsForTheNextFrameEnd) {
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Tracked>();
    WeakRef<GameObject> ref(go);
    Object::Destroy(go);
    Object::Destroy(go);  // twice: still one destroy
    EXPECT_TRUE(ref);
    EXPECT_FALSE(go->IsDestroyed());
    // Both requests are pending when frame 1 begins; its end carries them out as one, so OnDestroy
    // is counted once.
    engine.Step(0.1f);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(g_journal.Count("G.OnDestroy"), 1);
}

TEST_F(DestroyTest, DestroyImmediateRunsHooksAtOnceParentFirstAndDetaches) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    GameObject* grandchild = GameObject::Create("Grand");
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    for (GameObject* g : {parent, child, grandchild}) g->AddComponent<Tracked>();
    WeakRef<GameObject> childRef(child);
    WeakRef<Tracked> grandComp(grandchild->GetComponent<Tracked>());

    Object::DestroyImmediate(child);
    // The whole subtree is disabled first and only then destroyed, each pass going from parent to
    // child. Parent is tracked too, and its absence from the list shows that nothing spreads
    // upwards.
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"Child.OnDisable", "Grand.OnDisable", "Child.OnDestroy",
                                                          "Grand.OnDestroy"}));
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(grandComp == nullptr);
    EXPECT_TRUE(child->IsDestroyed()) << "the raw pointer stays readable until the end of the frame";
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(parent->transform()->Find("Child"), nullptr);
    engine.Step(0.1f);
}

TEST_F(DestroyTest, ObjectDestroyingItselfAtOnceInsideItsUpdateStaysReadable) {
    SelfImmediate* s = GameObject::Create("Self")->AddComponent<SelfImmediate>();
    WeakRef<SelfImmediate> ref(s);
    engine.Step(0.1f);
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("Host");
    Tracked* t = go->AddComponent<Tracked>();
    WeakRef<Tracked> ref(t);
    Object::Destroy(t);
    EXPECT_EQ(go->GetComponent<Tracked>(), t);
    engine.Step(0.1f);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(go->GetComponent<Tracked>(), nullptr);
    EXPECT_TRUE(Object::IsAlive(go));
    EXPECT_EQ(go->GetAllComponents().size(), 1u) << "only the Transform is left";
    engine.Step(0.1f);
    EXPECT_EQ(g_journal.Count("Host.Update@2"), 0);
}

TEST_F(DestroyTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = GameObject::Create("Timed");
    WeakRef<GameObject> ref(go);
    Time::SetTimeScale(0.5f);
    // Each step of 0.125 real seconds adds 0.0625 s of game time at scale 0.5. Fifteen steps give
    // 0.9375 s, short of the delay, and the sixteenth reaches 1.0. These values are exact in
    // binary, so no rounding blurs the limit.
    Object::Destroy(go, 1.0f);  // one second of game time = two real seconds at half speed
    engine.StepFrames(15, 0.125f);
    EXPECT_TRUE(ref) << "7/8 s of game time";
    engine.Step(0.125f);
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(DestroyTest, NeverAwokenComponentGetsNoDestroyHook) {
    GameObject* go = GameObject::Create("Sleeper");
    go->SetActive(false);
    // An object that is inactive when the component is added holds back Awake, so there is nothing
    // for OnDisable or OnDestroy to undo and the journal stays empty.
    go->AddComponent<Tracked>();
    Object::DestroyImmediate(go);
    EXPECT_TRUE(g_journal.events.empty());
}

TEST_F(DestroyTest, TransformCannotBeDestroyed) {
    SceneTest::LogCapture log;
    GameObject* go = GameObject::Create("Keep");
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    // The frame is run to its end so that a wrongly queued Destroy would show; the object
    // survives, and each of the two calls logs an error.
    engine.Step(0.1f);
    EXPECT_TRUE(Object::IsAlive(go));
    EXPECT_EQ(log.Count(LogType::Error, {"Transform", "'Keep'"}), 2);
}

TEST_F(DestroyTest, WeakHandlesCompareAsNoneAndEqualWhenBothGone) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    WeakRef<GameObject> ra(a), rb(b), ra2(a);
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(ra == a);
    Object::DestroyImmediate(a);
    Object::DestroyImmediate(b);
    EXPECT_TRUE(ra == rb) << "two handles of destroyed objects both read as none";
    // Making a handle from the raw pointer reads the destroyed object, which works only because no
    // frame has ended since.
    EXPECT_TRUE(WeakRef<GameObject>(a) == nullptr) << "a handle made from a destroyed object is none";
    WeakRef<Object> base(ra);
    EXPECT_TRUE(base == nullptr);
}

TEST(DestroyShutdownTest, EngineShutdownDestroysEverythingWithHooks) {
    g_journal.Clear();
    {
        // The inner scope ends the engine inside the test, so its shutdown can be observed, which
        // a fixture member wouldn't allow. DontDestroyOnLoad doesn't spare Kept from this, and
        // Find is called with no engine left and returns null.
        Engine engine;
        GameObject* keep = GameObject::Create("Kept");
        keep->AddComponent<Tracked>();
        Object::DontDestroyOnLoad(keep);
        GameObject::Create("Plain")->AddComponent<Tracked>();
        engine.Step(0.1f);
    }
    EXPECT_EQ(g_journal.Count("Kept.OnDestroy"), 1);
    EXPECT_EQ(g_journal.Count("Plain.OnDestroy"), 1);
    EXPECT_EQ(GameObject::Find("Kept"), nullptr);
}

} // namespace
