// Components: the creation hook inside AddComponent, type searches, active
// flags and the enable / disable hooks.
#include <gtest/gtest.h>

#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Puts components through small scenes: adding them, finding them by type, switching them or their
// objects off and on, and stepping frames. Hooks and Spawner act inside callbacks, and Hooks
// writes its calls to g_journal, which the tests compare with the exact sequence expected. The
// journal is global to the file because hooks still write to it when the fixture's engine shuts
// down after a test, so SetUp empties it before the next one. The fixture gives every test a fresh
// Engine.
SceneTest::Journal g_journal;

// Looks itself up from inside its own creation hook.
class SelfFinder : public ScriptBehaviour {
public:
    int awakeCalls = 0;
    bool foundByTypeInAwake = false;
    bool foundOnObjectInAwake = false;
    bool foundByNameInAwake = false;

protected:
    // Three routes are tried: a search by type, the object's own components, and a lookup of the
    // object by name. Comparing with this and gameObject() proves that the hit is the very one
    // being created, not merely some match.
    void Awake() override {
        ++awakeCalls;
        foundByTypeInAwake = Object::FindObjectOfType<SelfFinder>() == this;
        foundOnObjectInAwake = gameObject()->GetComponent<SelfFinder>() == this;
        foundByNameInAwake = GameObject::Find(gameObject()->name()) == gameObject();
    }
};

class Base : public ScriptBehaviour {};
class Derived : public Base {};
class Unrelated : public ScriptBehaviour {};

// Journals its hooks as "<name>.<hook>".
class Hooks : public ScriptBehaviour {
protected:
    void Awake() override { g_journal.Add(name() + ".Awake"); }
    void OnEnable() override { g_journal.Add(name() + ".OnEnable"); }
    void OnDisable() override { g_journal.Add(name() + ".OnDisable"); }
    // The frame number is part of the entry, so a hook that runs in the wrong frame fails the
    // comparison too.
    void Start() override { g_journal.Add(name() + ".Start@" + std::to_string(Time::frameCount())); }
    void Update() override { g_journal.Add(name() + ".Update@" + std::to_string(Time::frameCount())); }
    void OnDestroy() override { g_journal.Add(name() + ".OnDestroy"); }
};

// Adds a Hooks component to a fresh object in its first Update.
class Spawner : public ScriptBehaviour {
protected:
    // Without the flag each frame would add another object named Late, and its entries would mix
    // with those of the first.
    void Update() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("Late")->AddComponent<Hooks>();
    }
    bool spawned = false;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal.Clear(); }
    Engine engine;
};

TEST_F(ComponentTest, CreationHookRunsInsideAddComponentAndSeesTheComponent) {
    GameObject* go = GameObject::Create("Finder");
    SelfFinder* c = go->AddComponent<SelfFinder>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->awakeCalls, 1) << "Awake must have run before AddComponent returned";
    EXPECT_TRUE(c->foundByTypeInAwake);
    EXPECT_TRUE(c->foundOnObjectInAwake);
    EXPECT_TRUE(c->foundByNameInAwake);
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(c->awakeCalls, 1);
}

TEST_F(ComponentTest, TypeSearchFindsSubclassesAndOnlyActiveComponents) {
    GameObject* a = GameObject::Create("A");
    // Added before Derived, so a search that took the first behaviour it met, whatever its type,
    // would fail.
    a->AddComponent<Unrelated>();
    Derived* d = a->AddComponent<Derived>();
    EXPECT_EQ(Object::FindObjectOfType<Base>(), d);
    EXPECT_EQ(a->GetComponent<Base>(), d);

    d->SetEnabled(false);
    EXPECT_EQ(Object::FindObjectOfType<Base>(), nullptr) << "a disabled behaviour is not active";
    EXPECT_EQ(Object::FindObjectOfType<Base>(true), d);
    d->SetEnabled(true);

    a->SetActive(false);
    EXPECT_EQ(Object::FindObjectOfType<Base>(), nullptr) << "an inactive object's components are not active";
    EXPECT_EQ(Object::FindObjectOfType<Base>(true), d);
    EXPECT_EQ(GameObject::Find("A"), nullptr);

    GameObject* b = GameObject::Create("B");
    Derived* d2 = b->AddComponent<Derived>();
    // A is switched back on only after B exists, yet its component must still be listed first:
    // becoming active again doesn't move it to the end.
    a->SetActive(true);
    auto all = Object::FindObjectsOfType<Base>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], d) << "creation order";
    EXPECT_EQ(all[1], d2);
}

TEST_F(ComponentTest, ActiveInHierarchyFollowsEveryAncestor) {
    struct Case {
        bool root, mid, leaf, expectLeaf;
    };
    // The leaf counts as active only if all three flags are set: {true, false, true} fails because
    // of mid alone. activeSelf reports just the leaf's own flag, whatever its ancestors say.
    const Case cases[] = {
        {true, true, true, true},   {false, true, true, false}, {true, false, true, false},
        {true, true, false, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        GameObject* root = GameObject::Create("root");
        GameObject* mid = GameObject::Create("mid");
        GameObject* leaf = GameObject::Create("leaf");
        mid->transform()->SetParent(root->transform());
        leaf->transform()->SetParent(mid->transform());
        root->SetActive(c.root);
        mid->SetActive(c.mid);
        leaf->SetActive(c.leaf);
        EXPECT_EQ(leaf->activeInHierarchy(), c.expectLeaf) << c.root << c.mid << c.leaf;
        EXPECT_EQ(leaf->activeSelf(), c.leaf);
        Object::DestroyImmediate(root);
    }
}

TEST_F(ComponentTest, CreationHookWaitsForAnInactiveObjectToBecomeActive) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    child->AddComponent<Hooks>();
    EXPECT_TRUE(g_journal.events.empty()) << "no hook may run on an object that is inactive in hierarchy";

    parent->SetActive(true);
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));

    g_journal.Clear();
    parent->SetActive(false);
    child->SetActive(false);  // already inactive in hierarchy: nothing more
    parent->SetActive(true);  // child still off by itself
    child->SetActive(true);
    // Four SetActive calls give two events, since the hooks follow the effective state: on to off
    // with the first call, off to on with the last. Awake is absent because it has already run for
    // this component.
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(ComponentTest, EnableHooksFollowTheEnabledFlag) {
    GameObject* go = GameObject::Create("E");
    Hooks* h = go->AddComponent<Hooks>();
    h->SetEnabled(false);
    h->SetEnabled(false);
    h->SetEnabled(true);
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"E.Awake", "E.OnEnable", "E.OnDisable", "E.OnEnable"}));
    EXPECT_TRUE(h->isActiveAndEnabled());
}

TEST_F(ComponentTest, StartRunsOnceBeforeTheFirstUpdateAndLateComponentsStartNextFrame) {
    GameObject::Create("Early")->AddComponent<Hooks>();
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_journal.Starting("Early."),
              (std::vector<std::string>{"Early.Awake", "Early.OnEnable", "Early.Start@1", "Early.Update@1",
                                        "Early.Update@2", "Early.Update@3"}));
    // Added during frame 1's Update: awake at once, first Start and Update in frame 2.
    EXPECT_EQ(g_journal.Starting("Late."), (std::vector<std::string>{"Late.Awake", "Late.OnEnable", "Late.Start@2",
                                                                     "Late.Update@2", "Late.Update@3"}));
}

TEST_F(ComponentTest, DisabledBehaviourGetsNoUpdateAndStartsWhenEnabled) {
    Hooks* h = GameObject::Create("D")->AddComponent<Hooks>();
    h->SetEnabled(false);
    // Frames 1 and 2 pass while the component is disabled, which leaves Start pending. Enabling it
    // before frame 3 gives Start@3, then Update@3.
    engine.StepFrames(2, 0.1f);
    h->SetEnabled(true);
    engine.Step(0.1f);
    EXPECT_EQ(g_journal.Starting("D."), (std::vector<std::string>{"D.Awake", "D.OnEnable", "D.OnDisable",
                                                                  "D.OnEnable", "D.Start@3", "D.Update@3"}));
}

TEST_F(ComponentTest, SecondTransformIsRefused) {
    SceneTest::LogCapture log;
    GameObject* go = GameObject::Create("T");
    // The object has had a Transform since Create, so the call hands back that one and logs one
    // error naming the object.
    Transform* t = go->AddComponent<Transform>();
    EXPECT_EQ(t, go->transform());
    EXPECT_EQ(go->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(log.Count(LogType::Error, {"'T'", "Transform"}), 1);
}

TEST_F(ComponentTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("M");
    go->AddComponent<Hooks>();
    g_journal.Clear();
    // Moving under an inactive parent changes the effective state just as SetActive does, so
    // OnDisable fires. SetParent(nullptr) makes the object a root again, and OnEnable follows.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"M.OnDisable", "M.OnEnable"}));
}

TEST_F(ComponentTest, TypeNamesComeFromTheMacroOrTheClassName) {
    GameObject* go = GameObject::Create("N");
    Component* d = go->AddComponent<Derived>();
    // No name given: the C++ name with "::" as ".", namespaces kept.
    EXPECT_NE(std::string(d->TypeName()).find("Derived"), std::string::npos);
    // The full name includes the unnamed namespace, whose spelling depends on the compiler, so
    // only a part of it is checked above; the short name can be compared whole.
    EXPECT_EQ(d->ShortTypeName(), "Derived");
    EXPECT_EQ(go->transform()->TypeName(), "Host.Transform");
    EXPECT_EQ(go->ToString(), "N (Host.GameObject)");
    EXPECT_EQ(go->transform()->ToString(), "N (Host.Transform)");
}

} // namespace
