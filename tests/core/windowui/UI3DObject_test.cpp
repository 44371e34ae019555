// 3D models in script windows: the window's set and its 3D order, the stage
// camera's far clip plane, the stored placement of a model and its
// replacement, particle zoom, models loaded from resource paths (a cube when
// they cannot be), and a window's Dispose taking its models with it.
#include <gtest/gtest.h>

#include "Core/WindowUI/UI3DObject.h"
#include "core/windowui/WindowUITestSupport.h"
#include "host/anim/Animation.h"
#include "host/render/Renderer.h"
#include "host/RenderComponents.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/UISceneContent.h"

namespace {

using namespace WindowUITest;
using VornEngine::WindowUI::UI3DObject;
using VornEngine::WindowUI::UIModelHolder;
using VornEngine::WindowUI::UIWindow3DObject;

// Describes a bundle holding one model template. The local position (4, 5, 6) lets a test tell
// which part of a placement comes from the template: x and y are kept, while z gives way to the
// depth of the window's set.
nlohmann::json Model(const char* name, const char* mapping) {
    return {{"assets",
             {{{"name", name},
               {"kind", "template"},
               {"json",
                {{"name", name},
                 {"components", {{{"type", "Transform"}, {"fields", {{"localPosition", {4, 5, 6}}}}},
                                 {{"type", "Host.MeshRenderer"}}}}}},
               {"mapping", mapping}}}}};
}

// The two models lie in separate bundles, so a test can see one given back while the other stays
// loaded.
class UI3DObjectTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The templates name their components by string, so the render components are registered
        // before a test loads Host.MeshRenderer from one.
        Host::RegisterRenderComponents();
        Pack({{"ui/p", UIBundle("p", {Component("c")})},
              {"model/hero", Model("Hero", "Art/Model/hero.prefab")},
              {"model/horse", Model("Horse", "Art/Model/horse.prefab")}});
    }
    // Shows the window before returning it, because Show gives it the sorting order from which the
    // 3D order of its set is computed.
    std::shared_ptr<UIWindow> Shown(UISortLayerType layer) {
        auto w = Window(layer, "c", "p");
        w->Show();
        return w;
    }
    // The camera is reached without a window, so this reads whatever value was written last,
    // whichever window's set wrote it.
    static float Far() { return UIWindow3DObject::uiCamera()->farClipPlane; }
    static glm::vec3 At(Host::GameObject* go) { return go->transform()->localPosition(); }
};

// The set's order is the layer's base plus a thousand for each step above it: 5000001 is one above
// 5000000 and gives 5001000. The far plane is a hundredth of that, 50010, and never less than 30.
TEST_F(UI3DObjectTest, TheFarPlaneFollowsTheSetMadeLast) {
    auto window = Shown(UISortLayerType::Window);
    ASSERT_EQ(window->sortingOrder(), 5000001);
    EXPECT_EQ(window->uiSceneObject()->sortingOrder, 5001000);
    EXPECT_EQ(Far(), 50010.0f);
    auto forward = Shown(UISortLayerType::Forward);
    EXPECT_EQ(forward->uiSceneObject()->sortingOrder, 12001000);
    EXPECT_EQ(Far(), 120010.0f);
    // The set of this layer lies at 1000, whose hundredth is 10, so the minimum of 30 applies. The
    // plane drops from 120010 because it takes the newest value and not the largest so far.
    auto scene = Shown(UISortLayerType::Scene);
    EXPECT_EQ(scene->uiSceneObject()->sortingOrder, 1000);
    EXPECT_EQ(Far(), 30.0f) << "lower than the one before, still followed";
    struct Case {
        int order;
        float far;
    };
    // These orders close in on the minimum. The division drops the remainder, so 3099 still gives
    // 30, and 3100 is the first order here to give more, 31.
    for (const Case& c : std::vector<Case>{{2999, 30.0f}, {3000, 30.0f}, {3099, 30.0f}, {3100, 31.0f}, {5001000, 50010.0f}}) {
        UIWindow3DObject::UpdateCameraFar(c.order);
        EXPECT_EQ(Far(), c.far) << c.order;
    }
}

TEST_F(UI3DObjectTest, AWindowHasOneSetMadeOnce) {
    auto window = Shown(UISortLayerType::Window);
    EXPECT_EQ(UIWindow3DObject::Get(*window), nullptr);
    auto set = window->uiSceneObject();
    // 7 is a value the computation cannot give, since its minimum is 30. Were the far plane set
    // again by one of the calls below, it would read 50010 at the end.
    UIWindow3DObject::uiCamera()->farClipPlane = 7;
    EXPECT_EQ(window->uiSceneObject(), set);
    EXPECT_EQ(UIWindow3DObject::Add(*window), set);
    EXPECT_EQ(UIWindow3DObject::Get(*window), set);
    EXPECT_EQ(Far(), 7.0f) << "the far plane is set once, when the set is made";
    EXPECT_TRUE(UIWindow3DObject::initialized());
}

// The holder keeps its own copy of position, scale and angles beside those of the object's
// transform. The two can differ in z, and it is the stored copy that a replacement object
// receives.
TEST_F(UI3DObjectTest, AHolderStoresItsPlacementAtTheSetsDepth) {
    auto window = Shown(UISortLayerType::Window);
    auto graph = std::make_shared<Host::UIGraph>();
    Host::GameObject* model = Host::GameObject::Create("Model");
    model->transform()->SetLocalPosition({7, 8, 9});
    model->transform()->SetLocalScale({3, 3, 3});
    std::shared_ptr<UIModelHolder> h = window->uiSceneObject()->Create(graph, model);
    EXPECT_EQ(h->sortingOrder(), 5001000);
    EXPECT_FALSE(h->visible()) << "until set";
    EXPECT_EQ(h->position(), glm::vec3(7, 8, 5001000));
    EXPECT_EQ(At(model), glm::vec3(7, 8, 5001000)) << "the object moves to the set's depth";
    EXPECT_EQ(h->scale(), glm::vec3(3));
    EXPECT_EQ(graph->sceneObject, h->wrapper()) << "the placeholder shows the wrapper";
    EXPECT_EQ(h->wrapper()->wrapTarget(), model);
    h->setVisible(true);
    EXPECT_TRUE(h->wrapper()->visible);

    // SetXY leaves z at the set's depth in both places, unlike setPosition below, which passes its
    // z on to the object alone.
    h->SetXY(10, 20);
    EXPECT_EQ(At(model), glm::vec3(10, 20, 5001000));
    EXPECT_EQ(h->position(), glm::vec3(10, 20, 5001000));
    h->setPosition({1, 2, 3});
    EXPECT_EQ(At(model), glm::vec3(1, 2, 3)) << "the object gets the z given";
    EXPECT_EQ(h->position(), glm::vec3(1, 2, 5001000)) << "the stored z is the set's";
    // Scale and angles are changed here so that the replacement has something to take over: a new
    // object showing scale 2 and an angle of 45 can only have them from the holder.
    h->SetPixelSize(2);
    h->setAngles({0, 45, 0});

    Host::GameObject* other = Host::GameObject::Create("Other");
    // The object comes back to the set's depth here: its z is the stored 5001000 and not the 3
    // that setPosition gave the old object. The second argument asks for cloned materials, which
    // the wrapper then reports.
    h->ReplaceSceneObject(other, true);
    EXPECT_TRUE(Host::Object::IsAlive(other));
    EXPECT_FALSE(Host::Object::IsAlive(model)) << "the old object is destroyed at once";
    EXPECT_EQ(At(other), glm::vec3(1, 2, 5001000));
    EXPECT_EQ(other->transform()->localScale(), glm::vec3(2));
    EXPECT_EQ(h->angles(), glm::vec3(0, 45, 0));
    EXPECT_EQ(h->wrapper()->wrapTarget(), other);
    EXPECT_TRUE(h->wrapper()->materialsCloned());
    // Replacement destroys the old object, so the holder has to notice that old and new are the
    // same. Otherwise it would destroy the very object it goes on showing.
    h->ReplaceSceneObject(other, false);
    EXPECT_TRUE(Host::Object::IsAlive(other)) << "showing the object shown destroys nothing";

    Host::GameObject* swapped = Host::GameObject::Create("Swapped");
    // Only ReplaceSceneObject changes the wrapper's target. After this call the holder's reference
    // and the object on show are two different objects.
    h->setSceneObject(swapped);
    EXPECT_EQ(h->wrapper()->wrapTarget(), other) << "setting the reference does not change what is shown";
}

// A chain of three particle systems shows that the zoom reaches below the direct children. The
// first system found, on the root, keeps its scale and its Hierarchy mode.
TEST_F(UI3DObjectTest, ZoomScalesEveryParticleSystemButTheFirst) {
    auto window = Shown(UISortLayerType::Window);
    Host::GameObject* root = Host::GameObject::Create("Effect");
    Host::GameObject* child = Host::GameObject::Create("Child");
    Host::GameObject* grandchild = Host::GameObject::Create("Grandchild");
    child->transform()->SetParent(root->transform(), false);
    grandchild->transform()->SetParent(child->transform(), false);
    for (Host::GameObject* go : {root, child, grandchild}) go->AddComponent<Host::ParticleSystem>();
    child->transform()->SetLocalScale({1, 2, 3});
    auto h = window->uiSceneObject()->Create(std::make_shared<Host::UIGraph>(), root);
    // The zoom multiplies each local scale instead of replacing it: the child's (1, 2, 3) becomes
    // (2, 4, 6) and the grandchild's 1 becomes 2. The grandchild is not multiplied a second time
    // for its parent.
    h->SetZoomSize(2);
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(1));
    EXPECT_EQ(root->GetComponent<Host::ParticleSystem>()->main().scalingMode, Host::ParticleSystem::ScalingMode::Hierarchy);
    EXPECT_EQ(child->transform()->localScale(), glm::vec3(2, 4, 6));
    EXPECT_EQ(grandchild->transform()->localScale(), glm::vec3(2));
    for (Host::GameObject* go : {child, grandchild})
        EXPECT_EQ(go->GetComponent<Host::ParticleSystem>()->main().scalingMode, Host::ParticleSystem::ScalingMode::Local);

    // With a single system the one that is skipped is also the last, so even a zoom of 5 has
    // nothing to act on.
    Host::GameObject* single = Host::GameObject::Create("Single");
    single->AddComponent<Host::ParticleSystem>();
    auto one = window->uiSceneObject()->Create(std::make_shared<Host::UIGraph>(), single);
    one->SetZoomSize(5);
    EXPECT_EQ(single->transform()->localScale(), glm::vec3(1)) << "one particle system: nothing changes";
}

TEST_F(UI3DObjectTest, ModelsFromResourcePathsHoldTheirBundleAndAFailedPathGivesACube) {
    auto window = Shown(UISortLayerType::Window);
    auto set = window->uiSceneObject();
    auto hero = set->Create(std::make_shared<Host::UIGraph>(), "Art/Model/hero.prefab");
    ASSERT_TRUE(hero->sceneObject());
    EXPECT_EQ(hero->sceneObject()->name(), "Hero");
    EXPECT_TRUE(hero->sceneObject()->GetComponent<Host::MeshRenderer>()) << "the template's components";
    // x and y come from the template, and its z of 6 is replaced by the depth of the set.
    EXPECT_EQ(At(hero->sceneObject()), glm::vec3(4, 5, 5001000));
    EXPECT_TRUE(IsLoaded("model/hero"));

    // The holder has a claim on the bundle of the model it shows. Replacing by path takes the new
    // bundle and gives the old one back, so only the horse's stays loaded.
    hero->ReplaceSceneObject("Art/Model/horse.prefab", false);
    EXPECT_EQ(hero->sceneObject()->name(), "Horse");
    EXPECT_EQ(At(hero->sceneObject()), glm::vec3(4, 5, 5001000)) << "the stored placement";
    EXPECT_FALSE(IsLoaded("model/hero")) << "the old bundle is given back";
    EXPECT_TRUE(IsLoaded("model/horse"));

    // No packed bundle maps this path. The holder still gets an object and a wrapper around it, so
    // a caller need not treat a failed model as a null one.
    auto lost = set->Create(std::make_shared<Host::UIGraph>(), "Art/Model/none.prefab");
    ASSERT_TRUE(lost->sceneObject());
    EXPECT_EQ(lost->sceneObject()->name(), "Cube");
    EXPECT_TRUE(lost->sceneObject()->GetComponent<Host::MeshFilter>());
    EXPECT_EQ(lost->wrapper()->wrapTarget(), lost->sceneObject());
}

TEST_F(UI3DObjectTest, DisposingTheWindowDestroysEveryModelAndGivesTheirBundlesBack) {
    auto window = Shown(UISortLayerType::Window);
    auto set = window->uiSceneObject();
    auto graph = std::make_shared<Host::UIGraph>();
    auto hero = set->Create(graph, "Art/Model/hero.prefab");
    auto horse = set->Create(std::make_shared<Host::UIGraph>(), "Art/Model/horse.prefab");
    // This object was made by the test and has no bundle, yet the set owns it from Create on:
    // Remove destroys it like a loaded model.
    Host::GameObject* plain = Host::GameObject::Create("Plain");
    auto held = set->Create(std::make_shared<Host::UIGraph>(), plain);
    // The pointers are taken before Dispose and serve afterwards only as arguments to IsAlive.
    // They must not be dereferenced once the window is gone.
    Host::GameObject* heroObject = hero->sceneObject();
    Host::GameObject* horseObject = horse->sceneObject();
    EXPECT_EQ(set->wrappers().size(), 3u);

    set->Remove(held);
    EXPECT_FALSE(Host::Object::IsAlive(plain));
    EXPECT_EQ(set->wrappers().size(), 2u);

    // The test's own shared pointers keep the set, the holders and the graph in memory past
    // Dispose, which is what allows their emptied state to be read below.
    window->Dispose();
    EXPECT_FALSE(Host::Object::IsAlive(heroObject));
    EXPECT_FALSE(Host::Object::IsAlive(horseObject));
    EXPECT_FALSE(IsLoaded("model/hero"));
    EXPECT_FALSE(IsLoaded("model/horse"));
    EXPECT_TRUE(hero->wrapper()->isDisposed());
    EXPECT_EQ(graph->sceneObject, nullptr) << "the placeholder lets go of the wrapper";
    EXPECT_TRUE(set->wrappers().empty());
    EXPECT_EQ(UIWindow3DObject::Get(*window), nullptr);
    EXPECT_EQ(window->m_uiSceneObject, nullptr);
}

} // namespace
