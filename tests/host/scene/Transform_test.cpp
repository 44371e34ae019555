// Transforms: the coordinate convention, world/local round trips, parenting
// with and without keeping the world placement, and tree lookups.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

constexpr float EPS = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = EPS) {
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Same rotation: q and -q are one rotation.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "|dot| = " << d;
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
    Transform* Make(const char* name, Transform* parent = nullptr) {
        Transform* t = GameObject::Create(name)->transform();
        if (parent) t->SetParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, EulerAnglesFollowTheOneConvention) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 axis;      // a local axis ...
        glm::vec3 expected;  // ... and where the rotation takes it
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw +90: forward turns to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch +90: forward turns down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll +90: right turns up
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // pitch first, then yaw: up -> forward -> right
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll first, then yaw: right -> up, yaw keeps up
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // roll first, then pitch: right -> up -> forward
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        glm::quat q = Transform::FromEuler(c.euler);
        EXPECT_TRUE(Near(q * c.axis, c.expected)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    const glm::vec3 cases[] = {{0, 0, 0},    {10, 20, 30},   {350, 10, 200}, {45, 315, 0},
                               {80, 270, 5}, {300, 180, 90}, {0, 359, 1}};
    for (const glm::vec3& e : cases) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        EXPECT_TRUE(Near(back, e, 1e-2f)) << e.x << "," << e.y << "," << e.z;
    }
    // Negative and large inputs come back normalised.
    EXPECT_TRUE(Near(Transform::ToEuler(Transform::FromEuler({-30, 400, -90})), {330, 40, 270}, 1e-2f));
    // At pitch 90 yaw and roll are one axis: the rotation survives, the roll reads 0.
    glm::quat gimbal = Transform::FromEuler({90, 30, 20});
    glm::vec3 e = Transform::ToEuler(gimbal);
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    EXPECT_NEAR(e.z, 0.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(Transform::FromEuler(e), gimbal));
}

TEST_F(TransformTest, WorldAndLocalPlacementRoundTrip) {
    Transform* parent = Make("P");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("C", parent);
    child->SetLocalPosition({1, 0, 0});
    // Yaw +90 takes local +x to world -z; scale 2; then the parent's offset.
    EXPECT_TRUE(Near(child->position(), {10, 0, -2}));
    EXPECT_TRUE(Near(parent->TransformPoint({1, 0, 0}), {10, 0, -2}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint({10, 0, -2}), {1, 0, 0}));

    child->SetPosition({12, 4, 6});
    EXPECT_TRUE(Near(child->position(), {12, 4, 6}));
    EXPECT_TRUE(Near(parent->TransformPoint(child->localPosition()), {12, 4, 6}));

    child->SetRotation(Transform::FromEuler({0, 0, 45}));
    EXPECT_TRUE(SameRotation(child->rotation(), Transform::FromEuler({0, 0, 45})));
    EXPECT_TRUE(SameRotation(parent->rotation() * child->localRotation(), child->rotation()));
    EXPECT_TRUE(Near(child->lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child->forward(), child->rotation() * glm::vec3(0, 0, 1)));
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Transform* parent = Make("P");
    parent->SetPosition({5, 5, 5});
    parent->SetEulerAngles({0, 180, 0});
    Transform* a = Make("A");
    a->SetPosition({1, 2, 3});
    a->SetParent(parent);  // keeps world placement by default
    EXPECT_TRUE(Near(a->position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(a->rotation(), glm::quat(1, 0, 0, 0)));

    Transform* b = Make("B");
    b->SetPosition({1, 2, 3});
    b->SetParent(parent, false);  // keeps local values
    EXPECT_TRUE(Near(b->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(b->position(), {4, 7, 2}));  // (1,2,3) yawed 180 -> (-1,2,-3), + (5,5,5)

    b->SetParent(nullptr);
    EXPECT_TRUE(Near(b->position(), {4, 7, 2}));
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(TransformTest, ChildrenByIndexNameAndPath) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* ab = Make("b", a);
    Transform* abc = Make("c", ab);
    a->gameObject()->SetActive(false);  // lookups include inactive children
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), b);
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(root->Find("b"), b) << "the direct child, not the grandchild of the same name";
    EXPECT_EQ(root->Find("a/b"), ab);
    EXPECT_EQ(root->Find("a/b/c"), abc);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
    EXPECT_EQ(abc->root(), root);
    EXPECT_EQ(abc->gameObject()->GetPath(), "root/a/b/c");
    EXPECT_TRUE(abc->IsChildOf(a));
    EXPECT_FALSE(b->IsChildOf(a));

    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ParentingIntoItsOwnSubtreeIsRefused) {
    SceneTest::LogCapture log;
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    root->SetParent(child);
    root->SetParent(root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(log.Count(LogType::Error, {"SetParent", "'root'"}), 2);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform* t = Make("eye");
    t->SetPosition({0, 0, 0});
    t->LookAt({10, 0, 0});
    EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(t->eulerAngles(), {0, 90, 0}, 1e-2f));
    t->LookAt({0, -5, 0});  // straight down: up falls back to a fixed axis
    EXPECT_TRUE(Near(t->forward(), {0, -1, 0}));
}

} // namespace
