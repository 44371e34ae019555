// Instantiate: clone a subtree with its components, fix up references, place
// the clone, run the creation hooks.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "host/scene/ComponentFactory.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Shared by all Health instances, whether in the template or in a clone, so a test can only read
// it as "awakes since the last reset".
int g_awakes = 0;

// Copyable: cloned by its copy constructor; keeps a reference into its own tree.
class Health : public ScriptBehaviour {
    HOST_COMPONENT(Health, "InstantiateTest.Health")
    int hp = 10;
    // The copy constructor copies this pointer as it is, so in a fresh clone it still points into
    // the template until OnAfterClone maps it.
    Transform* weakSpot = nullptr;  // a child of the same template
    GameObject* outside = nullptr;  // an object outside the template

protected:
    void Awake() override { ++g_awakes; }
    // Only weakSpot goes through ctx.Map, which turns a template object into its counterpart in
    // the clone. A new field that refers into the tree needs a line here too, or the clone would
    // keep driving the template's object.
    void OnAfterClone(const Component&, const CloneContext& ctx) override { weakSpot = ctx.Map(weakSpot); }
};

// Not copyable (owns a unique_ptr): cloned through its factory registration.
class Registered : public ScriptBehaviour {
public:
    // The unique_ptr member removes the implicit copy constructor. The starting value of 1 lets a
    // test tell a newly built instance from one that carries over the original's state.
    std::unique_ptr<int> state = std::make_unique<int>(1);
};

// Not copyable and not registered: cannot be cloned.
class Orphan : public ScriptBehaviour {
public:
    std::unique_ptr<int> state;
};

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Builds the template Unit > Body > Spot, with a Health on Unit, plus an unrelated Outsider. Body
// and Spot get values that differ from a new object's, so a clone that dropped one of them would
// be noticed.
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The comma expression runs the registration and then yields true for the static, so it
        // happens once per process however many tests use the fixture.
        static bool once = (ComponentFactory::Register<Registered>("InstantiateTestRegistered"), true);
        (void)once;
        g_awakes = 0;
        outsider = GameObject::Create("Outsider");
        unit = GameObject::Create("Unit");
        body = GameObject::Create("Body");
        spot = GameObject::Create("Spot");
        body->transform()->SetParent(unit->transform(), false);
        spot->transform()->SetParent(body->transform(), false);
        // Makes Body inactive by its own flag while Unit stays active, so the clone's root still
        // wakes while its child must come out switched off.
        body->SetActive(false);
        body->SetLayer(4);
        body->SetTag("Troop");
        spot->transform()->SetLocalPosition({0, 1, 0});
        health = unit->AddComponent<Health>();
        health->hp = 42;
        health->weakSpot = spot->transform();
        health->outside = outsider;
        unit->transform()->SetPosition({5, 0, 0});
        // Adding Health to the active Unit may already have counted an Awake. Zeroing here, as the
        // last step, leaves the tests with the clone's awakes only.
        g_awakes = 0;
    }
    // Declared first, so the engine exists before SetUp creates any object and lasts until the
    // test body is over.
    Engine engine;
    GameObject *outsider, *unit, *body, *spot;
    Health* health;
};

TEST_F(InstantiateTest, ClonesTheSubtreeWithComponentsAndFixesReferences) {
    GameObject* clone = Object::Instantiate(unit);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Unit(Clone)");
    ASSERT_EQ(clone->transform()->childCount(), 1);
    GameObject* cbody = clone->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(cbody->name(), "Body") << "only the root is renamed";
    EXPECT_FALSE(cbody->activeSelf());
    EXPECT_EQ(cbody->layer(), 4);
    EXPECT_EQ(cbody->tag(), "Troop");
    Transform* cspot = clone->transform()->Find("Body/Spot");
    ASSERT_NE(cspot, nullptr);
    EXPECT_TRUE(Near(cspot->localPosition(), {0, 1, 0}));

    Health* ch = clone->GetComponent<Health>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, health);
    EXPECT_EQ(ch->hp, 42) << "fields are copied";
    EXPECT_EQ(ch->weakSpot, cspot) << "a reference into the template points into the clone";
    EXPECT_EQ(ch->outside, outsider) << "a reference outside the template is kept";
    EXPECT_EQ(health->weakSpot, spot->transform()) << "the original is untouched";
    // Exactly one: the clone holds a single Health, and the template's own Awake was cleared at
    // the end of SetUp.
    EXPECT_EQ(g_awakes, 1) << "the clone's creation hook ran before Instantiate returned";
    EXPECT_TRUE(Near(clone->transform()->position(), {5, 0, 0})) << "no parent: world placement kept";
    EXPECT_EQ(clone->scene(), unit->scene());
}

TEST_F(InstantiateTest, CloneOfAComponentReturnsTheClonesCounterpart) {
    Health* ch = Object::Instantiate(health);
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, health);
    EXPECT_EQ(ch->gameObject()->name(), "Unit(Clone)");
}

// Covers three ways to place a clone under a parent: keep local values, keep world values, or give
// world values outright. The holder sits at y = 10, so local and world results cannot be mistaken
// for each other.
TEST_F(InstantiateTest, PlacementUnderAParent) {
    Transform* holder = GameObject::Create("Holder")->transform();
    holder->SetPosition({0, 10, 0});
    // Unit has no parent, so this is its world position as well; both later clones start from the
    // same (1, 0, 0).
    unit->transform()->SetLocalPosition({1, 0, 0});

    GameObject* local = Object::Instantiate(unit, holder);
    EXPECT_EQ(local->transform()->parent(), holder);
    EXPECT_TRUE(Near(local->transform()->localPosition(), {1, 0, 0})) << "keeps the original's local values";
    // Holder (0, 10, 0) plus local (1, 0, 0) gives (1, 10, 0).
    EXPECT_TRUE(Near(local->transform()->position(), {1, 10, 0}));

    GameObject* world = Object::Instantiate(unit, holder, true);
    EXPECT_TRUE(Near(world->transform()->position(), {1, 0, 0})) << "keeps the original's world placement";

    GameObject* placed = Object::Instantiate(unit, glm::vec3(7, 7, 7), Transform::FromEuler({0, 90, 0}), holder);
    EXPECT_TRUE(Near(placed->transform()->position(), {7, 7, 7}));
    EXPECT_TRUE(Near(placed->transform()->eulerAngles(), {0, 90, 0}));
}

TEST_F(InstantiateTest, NonCopyableComponentsUseTheFactoryOrAreLeftOutWithAnError) {
    SceneTest::LogCapture log;
    auto* reg = unit->AddComponent<Registered>();
    *reg->state = 99;
    unit->AddComponent<Orphan>();
    GameObject* clone = Object::Instantiate(unit);
    Registered* creg = clone->GetComponent<Registered>();
    ASSERT_NE(creg, nullptr);
    // The original was set to 99, so reading 1 proves that the factory built the component and
    // that no state came across.
    EXPECT_EQ(*creg->state, 1) << "a fresh instance from the factory";
    EXPECT_EQ(clone->GetComponent<Orphan>(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, {"cannot be cloned", "'Unit'"}), 1);
}

// The clone takes over the template's inactive flag, so its creation hook is held back until
// SetActive(true) and then runs once.
TEST_F(InstantiateTest, CloneOfAnInactiveTemplateWaitsForActivation) {
    unit->SetActive(false);
    GameObject* clone = Object::Instantiate(unit);
    EXPECT_EQ(g_awakes, 0);
    clone->SetActive(true);
    EXPECT_EQ(g_awakes, 1);
}

TEST_F(InstantiateTest, DestroyedOriginalIsAnError) {
    SceneTest::LogCapture log;
    Object::DestroyImmediate(unit);
    EXPECT_EQ(Object::Instantiate(unit), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, {"Instantiate"}), 1);
}

} // namespace
