// Scene objects made from a scene-object template: the tree with names, tags,
// layers and active flags, the transform's local placement, components with
// their fields read before they wake, references resolved inside each
// instance, a root placed before it wakes, and unknown component types left out.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "host/anim/Animation.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/Assets.h"
#include "host/RenderComponents.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/TemplateInstance.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

class Spinner : public ScriptBehaviour {
    HOST_COMPONENT(Spinner, "TemplateTest.Spinner")
    float speed = 0;
    // Three outcomes stay apart: -1 means Awake never ran, 0 means it ran before ReadFields, and 4
    // (the value in HERO) means the fields came first.
    float speedAtAwake = -1;
    void ReadFields(const SceneFields& fields) override { speed = static_cast<float>(fields.Number("speed")); }

protected:
    void Awake() override { speedAtAwake = speed; }
};

// Resolves its references while reading fields and notes its world position on waking, so a test
// can check both what a reference found and whether placement came before Awake.
class TemplateLinker : public ScriptBehaviour {
    HOST_COMPONENT(TemplateLinker, "TemplateTest.Linker")
    WeakRef<GameObject> target;
    // Meant for a reference that names nothing in the template. It stays empty even when the scene
    // holds an object of that name.
    WeakRef<GameObject> stray;
    glm::vec3 positionAtAwake{0.0f};
    void ReadFields(const SceneFields& fields) override {
        target = WeakRef<GameObject>(fields.ObjectRef("target"));
        stray = WeakRef<GameObject>(fields.ObjectRef("stray"));
    }

protected:
    void Awake() override { positionAtAwake = transform()->position(); }
};

// Parses a JSON literal into a node and wraps it in a template named after the root object. The
// parsed JSON goes along with the node. Malformed JSON throws from the parser, while a node the
// codec rejects shows up as a test failure with the codec's message.
std::shared_ptr<ObjectTemplate> Template(const char* json) {
    std::string error;
    nlohmann::json j = nlohmann::json::parse(json);
    auto root = BundleCodec::ParseTemplateNode(j, error);
    EXPECT_TRUE(root) << error;
    return std::make_shared<ObjectTemplate>(root->name, *root, j);
}

// The tests depend on these values: one unregistered component type gives one warning, and the two
// particle systems sit at different depths, the deeper one on an inactive object.
constexpr const char* HERO = R"({
  "name": "Hero", "tag": "Troop", "layer": 5,
  "components": [
    { "type": "Transform", "fields": { "localPosition": [1, 2, 3], "localEulerAngles": [0, 90, 0], "localScale": [2, 2, 2] } },
    { "type": "TemplateTest.Spinner", "fields": { "speed": 4 } },
    { "type": "NoSuchComponent" }
  ],
  "children": [
    { "name": "Glow", "components": [ { "type": "Host.ParticleSystem" } ],
      "children": [ { "name": "Sparks", "active": false, "components": [ { "type": "Host.ParticleSystem" } ] } ] }
  ]
})";

TEST(TemplateInstance, BuildsTheTreeWithPlacementAndComponentsThatReadTheirFieldsBeforeWaking) {
    Engine engine;
    // Component types are looked up by name, so both registrations have to come before
    // Instantiate. Otherwise the particle systems and the Spinner would be left out just as
    // NoSuchComponent is.
    RegisterRenderComponents();
    ComponentFactory::Register<Spinner>("TemplateTest.Spinner");
    // Has to exist before Instantiate runs, since the warning counted below is logged during that
    // call.
    SceneTest::LogCapture log;
    auto source = Template(HERO);
    GameObject* hero = TemplateInstance::Instantiate(*source);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->name(), "Hero");
    EXPECT_EQ(hero->tag(), "Troop");
    EXPECT_EQ(hero->layer(), 5);
    EXPECT_EQ(hero->transform()->localPosition(), glm::vec3(1, 2, 3));
    // The angles are compared with a tolerance, while position and scale must match the JSON
    // exactly.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->transform()->localEulerAngles(), glm::vec3(0, 90, 0), 1e-3f)));
    EXPECT_EQ(hero->transform()->localScale(), glm::vec3(2));
    auto* spinner = hero->GetComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->speed, 4);
    EXPECT_EQ(spinner->speedAtAwake, 4) << "fields are read before Awake";
    EXPECT_EQ(log.Count(LogType::Warning, {"NoSuchComponent"}), 1);
    EXPECT_TRUE(hero->activeInHierarchy());

    GameObject* glow = hero->transform()->Find("Glow")->gameObject();
    // Find matches direct children only, so the grandchild is looked up from Glow and not by its
    // bare name from the root.
    GameObject* sparks = glow->transform()->Find("Sparks")->gameObject();
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FALSE(sparks->activeSelf()) << "the template's active flag is kept";
    // Glow and the inactive Sparks make 2, so the walk counts systems on inactive objects too.
    EXPECT_EQ(ParticleSystem::CollectDepthFirst(hero).size(), 2u);
}

// The parent sits at x = 10, so the two ways of parenting give different numbers. Keeping the
// local values leaves (1, 2, 3), while keeping the world placement would turn them into (-9, 2,
// 3).
TEST(TemplateInstance, AParentKeepsTheLocalPlacement) {
    Engine engine;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* hero = TemplateInstance::Instantiate(*Template(HERO), parent->transform());
    EXPECT_EQ(hero->transform()->parent(), parent->transform());
    EXPECT_EQ(hero->transform()->localPosition(), glm::vec3(1, 2, 3));
}

// Covers both spellings of a reference, an object with a "ref" path and a plain string. Paths
// start with the name of the template's root, and "Other" is deliberately absent from the tree.
constexpr const char* LINKED = R"({
  "name": "Hero",
  "components": [ { "type": "TemplateTest.Linker", "fields": { "target": { "ref": "Hero/Glow/Sparks" }, "stray": { "ref": "Other" } } } ],
  "children": [
    { "name": "Glow", "children": [ { "name": "Sparks" } ],
      "components": [ { "type": "TemplateTest.Linker", "fields": { "target": "Hero" } } ] }
  ]
})";

TEST(TemplateInstance, ReferencesNameObjectsOfTheSameInstanceOnly) {
    Engine engine;
    ComponentFactory::Register<TemplateLinker>("TemplateTest.Linker");
    // Both objects are decoys: a lookup by name across the scene would find them, and the checks
    // below would then fail.
    GameObject* sceneHero = GameObject::Create("Hero");  // a scene root of the same name
    GameObject::Create("Other");
    SceneTest::LogCapture log;
    auto source = Template(LINKED);
    GameObject* a = TemplateInstance::Instantiate(*source);
    // The second instance hangs below the decoy of the same name, so a search that climbed to the
    // topmost object would reach the wrong Hero.
    GameObject* b = TemplateInstance::Instantiate(*source, sceneHero->transform());
    for (GameObject* hero : {a, b}) {
        auto* root = hero->GetComponent<TemplateLinker>();
        GameObject* glow = hero->transform()->Find("Glow")->gameObject();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->target.Get(), glow->transform()->Find("Sparks")->gameObject());
        EXPECT_EQ(glow->GetComponent<TemplateLinker>()->target.Get(), hero) << "the instance's root, not the scene's";
        EXPECT_FALSE(root->stray) << "a scene object outside the instance is not reached";
    }
    // One warning for each of the two instances made from the template.
    EXPECT_EQ(log.Count(LogType::Warning, {"refers to 'Other'", "not in the template"}), 2);
}

TEST(TemplateInstance, APlacedRootIsInPlaceBeforeItWakes) {
    Engine engine;
    ComponentFactory::Register<TemplateLinker>("TemplateTest.Linker");
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Position and rotation are given in world space despite the parent. With the parent at x = 10
    // the local x becomes -7. Read as local values, (3, 4, 5) would end up at (13, 4, 5).
    GameObject* hero = TemplateInstance::Instantiate(*Template(LINKED), parent->transform(), {3, 4, 5}, turned);
    EXPECT_EQ(hero->transform()->parent(), parent->transform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->transform()->position(), glm::vec3(3, 4, 5), 1e-4f)));
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(hero->transform()->rotation(), turned)), 1.0f, 1e-5f);
    // Recorded inside Awake, so moving the root only after it woke would fail here even though the
    // final position checked above is right.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->GetComponent<TemplateLinker>()->positionAtAwake, glm::vec3(3, 4, 5), 1e-4f)));
}

} // namespace
