/*
 * Exercises lookups and bulk changes on a small tree of scene objects: finding a child or peer by
 * path, destroying all children, and setting a layer by name on a whole subtree. Each test gets
 * the same tree, Root with children A and Peer, and the chain A, B, C below it. B is inactive, so
 * every walk that reaches C has to pass through an inactive object. Absent targets and null inputs
 * are expected to give null or do nothing.
 */
#include "Core/Utils/TransformExtensions.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Layers.h"
#include "host/scene/Transform.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using VornEngine::TransformExtensions;
using namespace Host;

namespace {

// Carries no behaviour; it exists to be found by its type on C.
class Marker : public ScriptBehaviour {};

class TransformExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("Root");
        a = Child(root, "A");
        b = Child(a, "B");
        c = Child(b, "C");
        peer = Child(root, "Peer");
        b->SetActive(false); // inactive objects are found and changed too
        c->AddComponent<Marker>();
    }
    // Layer names outlive a test's objects, and one test defines its own. Resetting them keeps
    // that name from reaching the next test.
    void TearDown() override { LayerMask::ResetToBuiltIn(); }

    static GameObject* Child(GameObject* parent, const char* name) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        return child;
    }

    // As a member the engine is constructed before SetUp creates the first object and destroyed
    // after TearDown has run.
    Engine engine;
    GameObject *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *peer = nullptr;
};

TEST_F(TransformExtensionsTest, ChildByRelativePath) {
    EXPECT_EQ(TransformExtensions::GetChild(root->transform(), "A/B/C"), c);
    EXPECT_EQ(TransformExtensions::GetChild(a->transform(), "B"), b);
    EXPECT_EQ(TransformExtensions::GetChild(root->transform(), "A/X"), nullptr);
    EXPECT_EQ(TransformExtensions::GetChild(nullptr, "A"), nullptr);
    EXPECT_EQ(TransformExtensions::GetChild<Marker>(root->transform(), "A/B/C"), c->GetComponent<Marker>());
    EXPECT_EQ(TransformExtensions::GetChild<Marker>(root, "A/B/C"), c->GetComponent<Marker>());
    // B exists but has no Marker, so the typed lookup gives null just as it does for a missing
    // path.
    EXPECT_EQ(TransformExtensions::GetChild<Marker>(root, "A/B"), nullptr);
    // The cast picks the GameObject overload, because a bare null has no type to choose by.
    EXPECT_EQ(TransformExtensions::GetChild<Marker>(static_cast<GameObject*>(nullptr), "A"), nullptr);
}

TEST_F(TransformExtensionsTest, PeerIsFoundUnderTheParent) {
    EXPECT_EQ(TransformExtensions::GetPeer(a->transform(), "Peer"), peer);
    EXPECT_EQ(TransformExtensions::GetPeer(peer->transform(), "A/B"), b);
    EXPECT_EQ(TransformExtensions::GetPeer(root->transform(), "A"), nullptr); // a root has no parent
}

TEST_F(TransformExtensionsTest, ClearChildDestroysEveryChild) {
    // The weak references turn false once their objects are gone. They are read only after an
    // engine step, and C, a grandchild, must go along with A.
    WeakRef<GameObject> weakA(a), weakPeer(peer), weakC(c);
    TransformExtensions::ClearChild(root->transform());
    TransformExtensions::ClearChild(nullptr);
    engine.Step(0.02f);
    EXPECT_FALSE(weakA);
    EXPECT_FALSE(weakPeer);
    EXPECT_FALSE(weakC);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(TransformExtensionsTest, SetLayerReachesEveryDescendant) {
    ASSERT_TRUE(LayerMask::Define(8, "MapUI"));
    TransformExtensions::SetLayer(a->transform(), "MapUI");
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(b->layer(), 8);
    EXPECT_EQ(c->layer(), 8);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(peer->layer(), 0);
    // Layer 5 needs no Define call, as "UI" is among the names present from the start. Starting at
    // the root reaches Peer too, which the earlier call on A left at 0.
    TransformExtensions::SetLayer(root, "UI");
    for (GameObject* object : {root, a, b, c, peer})
        EXPECT_EQ(object->layer(), 5) << object->name();
}

TEST_F(TransformExtensionsTest, UnknownLayerChangesNothing) {
    TestSupport::LogCapture log;
    TransformExtensions::SetLayer(root, "NoSuchLayer");
    EXPECT_EQ(c->layer(), 0);
    EXPECT_THAT(log.Errors(), ::testing::ElementsAre("SetLayer: no layer is named 'NoSuchLayer'"));
}

} // namespace
