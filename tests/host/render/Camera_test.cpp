// Camera model, plane ray casts and physics ray casts: what a pixel shows and
// what a tap at that pixel hits must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/geometric.hpp>

#include "host/render/Camera.h"
#include "host/render/Mesh.h"
#include "host/render/Physics.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Layers.h"
#include "host/scene/Transform.h"

namespace {

using namespace Host;

// Splits the offset from the ray origin into a part along the ray and a remainder, and returns the
// remainder's length. This holds only for a unit-length direction. The dot product is not clamped,
// so a point behind the origin is measured against the ray's backward extension too; callers must
// check the sign of the distance along the ray themselves. For a ray from the origin along +z and
// p = (3, 4, 10), the remainder is (3, 4, 0) and the result 5.
float DistanceToRay(const Ray& ray, const glm::vec3& p) {
    glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

TEST(CameraModel, RayThroughTheProjectedPointHitsThePointBack) {
    // The fixed seed gives the same cases on each run with a given standard library, so the case
    // number in a failure message can be replayed.
    std::mt19937 rng(1234);
    // Viewport positions keep a 5% margin from the view's edges, and depth starts at 1, so the
    // generated point lies in front of the eye.
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), ang(0.0f, 360.0f), fov(5.0f, 100.0f),
        unit(0.05f, 0.95f), depth(1.0f, 200.0f);
    std::uniform_int_distribution<int> size(64, 2400);
    for (int i = 0; i < 500; ++i) {
        CameraModel cam;
        cam.position = {pos(rng), pos(rng), pos(rng)};
        cam.rotation = Transform::FromEuler({ang(rng), ang(rng), ang(rng)});
        cam.fieldOfView = fov(rng);
        cam.pixelWidth = size(rng);
        cam.pixelHeight = size(rng);
        // A world point somewhere in the view, at some depth.
        glm::vec3 world = cam.ViewportToWorldPoint({unit(rng), unit(rng), depth(rng)});
        glm::vec3 screen = cam.WorldToScreenPoint(world);
        // Fatal on purpose: with a depth of zero or less, the screen position would say nothing
        // about the ray checks below.
        ASSERT_GT(screen.z, 0.0f);
        Ray ray = cam.ScreenPointToRay(screen.x, screen.y);
        // With a unit direction this is the distance in world units from the ray origin to the
        // foot of the perpendicular from the point.
        float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f) << "case " << i;
        // The allowance grows with distance, as float rounding does: 150 units out it is 0.15,
        // while below 1 unit it stays at 0.001.
        EXPECT_LT(DistanceToRay(ray, world), 1e-3f * std::max(1.0f, along)) << "case " << i;
        // And the ray's own points project back onto the same pixel.
        glm::vec3 again = cam.WorldToScreenPoint(ray.GetPoint(along * 0.5f));
        // Under perspective, points along one view ray share one pixel, so the point halfway out
        // must land where the full-distance point did, within a twentieth of a pixel.
        EXPECT_NEAR(again.x, screen.x, 0.05f) << "case " << i;
        EXPECT_NEAR(again.y, screen.y, 0.05f) << "case " << i;
    }
}

TEST(CameraModel, ViewportCornersAndCentre) {
    CameraModel cam;  // at the origin looking along +z, 1920x1080, 60 degrees
    // Half the view's height at depth 1 for a 60 degree vertical field, about 0.577. Multiplying
    // by 16/9 gives the half width, about 1.026.
    const float th = std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case { float vx, vy; glm::vec3 expectedDir; };
    // Expected directions are written at depth 1 and normalised in the loop. Viewport y grows
    // upwards, so y = 0 is the bottom edge and gives -th, while (0, 1) is the top left corner.
    const Case cases[] = {
        {0.5f, 0.5f, {0, 0, 1}},
        {1.0f, 0.5f, {th * 16.0f / 9.0f, 0, 1}},
        {0.5f, 0.0f, {0, -th, 1}},
        {0.0f, 1.0f, {-th * 16.0f / 9.0f, th, 1}},
    };
    for (const auto& c : cases) {
        Ray r = cam.ViewportPointToRay(c.vx, c.vy);
        glm::vec3 want = glm::normalize(c.expectedDir);
        // The dot product of two unit vectors reaches 1 only when they point the same way, so one
        // number checks all three components.
        EXPECT_NEAR(glm::dot(r.direction, want), 1.0f, 1e-6f) << c.vx << "," << c.vy;
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(r.origin - cam.position, cam.forward()), cam.nearClipPlane, 1e-5f);
    }
    // A point on the view axis lands in the middle of 1920x1080, and z comes back as the depth in
    // world units, not as a normalised 0 to 1 value.
    glm::vec3 s = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(s.x, 960.0f);
    EXPECT_FLOAT_EQ(s.y, 540.0f);
    EXPECT_FLOAT_EQ(s.z, 10.0f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST(CameraModel, DegenerateSizesStayFinite) {
    CameraModel cam;
    // Zero height makes the aspect ratio 0/0 and a zero field of view has a zero tangent, so
    // unguarded divisions would yield NaN or infinity. Only finiteness is required here, not a
    // particular direction.
    cam.pixelWidth = 0;
    cam.pixelHeight = 0;
    cam.fieldOfView = 0.0f;
    Ray r = cam.ScreenPointToRay(10, 10);
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y));
    // The eye has depth zero, which is the divisor of the perspective divide.
    glm::vec3 p = cam.WorldToScreenPoint(cam.position);  // the eye itself
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(PlaneRaycast, SignedDistances) {
    Plane ground(glm::vec3(0, 1, 0), glm::vec3(0, 0, 0));
    // The enter field is the signed distance expected in the out parameter, which is compared for
    // misses as well as hits.
    struct Case {
        glm::vec3 origin, dir;
        bool hit;
        float enter;
    };
    // The second case shows that distance is counted along a unit direction: (0, -1, 1) has length
    // sqrt(2), so falling 10 units takes 14.14, whereas the raw vector would give 10.
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, true, 10.0f},       // straight down
        {{0, 10, 0}, {0, -1, 1}, true, 10.0f * std::sqrt(2.0f)},
        {{0, 10, 0}, {0, 1, 0}, false, -10.0f},      // plane behind: negative distance
        {{0, 10, 0}, {1, 0, 0}, false, 0.0f},        // parallel: 0
        {{0, -4, 0}, {0, 1, 0}, true, 4.0f},         // from below
    };
    for (const auto& c : cases) {
        // A starting value that no case expects proves that Raycast writes the distance even when
        // it returns false.
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(Ray(c.origin, c.dir), enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }
    // The normal has length 2. Once normalised, a point at y = 4 is 1 above the plane at y = 3;
    // without that step the answer would be 2.
    Plane raised(glm::vec3(0, 2, 0), glm::vec3(0, 3, 0));  // normal is normalised
    EXPECT_FLOAT_EQ(raised.GetDistanceToPoint({5, 4, 5}), 1.0f);
}

// GoogleTest constructs a new fixture for each test, so each one runs with its own Engine.
class CameraSceneTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(CameraSceneTest, ComponentFollowsItsTransformAndWorksDisabled) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->SetTargetSize(800, 600);
    go->transform()->SetPosition({0, 20, -10});
    // LookAt has to follow SetPosition, because the rotation is worked out from where the camera
    // stands. It puts the origin on the view axis, hence at (400, 300) of an 800x600 target.
    go->transform()->LookAt({0, 0, 0});
    EXPECT_EQ(Camera::main(), cam);
    glm::vec3 s = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 400.0f, 1e-3f);
    EXPECT_NEAR(s.y, 300.0f, 1e-3f);
    cam->SetEnabled(false);
    // A disabled camera no longer counts as the main one, even though its tag is unchanged.
    EXPECT_EQ(Camera::main(), nullptr);
    // Rays do not care about the enabled flag.
    Ray r = cam->ViewportPointToRay(0.5f, 0.5f);
    float enter = 0;
    // The centre ray runs from (0, 20, -10) towards the origin, so it must cross the y = 0 plane
    // at the origin itself.
    ASSERT_TRUE(Plane(glm::vec3(0, 1, 0), glm::vec3(0)).Raycast(r, enter));
    EXPECT_NEAR(glm::length(r.GetPoint(enter)), 0.0f, 1e-4f);
}

TEST_F(CameraSceneTest, PhysicsHitsAreSortedWithTagsAndParentLookup) {
    // An empty component whose only use is its type, which the parent lookup searches for.
    struct Marker : public ScriptBehaviour {};
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<PlaneCollider>();
    ground->SetTag("Ground");

    GameObject* troop = GameObject::Create("Troop");
    troop->SetTag("Troop");
    troop->AddComponent<Marker>();
    GameObject* body = GameObject::Create("Body");
    // The collider sits on the child and the Marker on the parent, so finding the Marker from a
    // hit requires walking up the hierarchy.
    body->transform()->SetParent(troop->transform());
    body->transform()->SetPosition({0, 1, 0});
    body->SetTag("Troop");
    auto* box = body->AddComponent<BoxCollider>();
    // Centred at y = 1 with height 2, the box spans y = 0 to 2 and reaches 0.5 from the axis in x
    // and z.
    box->SetSize({1, 2, 1});

    GameObject* hex = GameObject::Create("Hex");
    hex->transform()->SetPosition({0, 0.5f, 0});
    hex->transform()->SetLocalScale({2, 2, 2});
    hex->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::CreateHexagon(1.0f));

    // The small offset from the axis still falls inside all three colliders. From y = 10 the
    // distances are 8 to the box, 9.5 to the hex and 10 to the ground.
    Ray down(glm::vec3(0.1f, 10, 0.1f), glm::vec3(0, -1, 0));
    auto hits = Physics::RaycastAll(down);
    // Fatal, since the indexing below needs three hits.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject(), body);
    EXPECT_NEAR(hits[0].distance, 8.0f, 1e-4f);  // box top at y = 2
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(hits[0].tag(), "Troop");
    EXPECT_NE(hits[0].GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(hits[1].gameObject(), hex);
    EXPECT_NEAR(hits[1].point.y, 0.5f, 1e-4f);
    EXPECT_EQ(hits[2].gameObject(), ground);
    EXPECT_NEAR(hits[2].point.y, 0.0f, 1e-4f);
    EXPECT_EQ(hits[2].GetComponentInParent<Marker>(), nullptr);

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(down, nearest));
    EXPECT_EQ(nearest.collider, box);

    // Disabled colliders, inactive objects and the ignore layer are skipped;
    // a short ray stops before the far ones.
    box->SetEnabled(false);
    // Layer 2 is the one default ray casts ignore. With the box disabled as well, the ground is
    // the first hit left.
    hex->SetLayer(2);
    ASSERT_TRUE(Physics::Raycast(down, nearest));
    EXPECT_EQ(nearest.gameObject(), ground);
    // Five units down from y = 10 ends at y = 5, short of the ground.
    EXPECT_FALSE(Physics::Raycast(down, nearest, 5.0f));
    ground->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(down, nearest));
}

TEST_F(CameraSceneTest, TapAtAProjectedPointHitsTheObjectThere) {
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(12.0f);
    cam->SetTargetSize(1920, 1080);
    camGo->transform()->SetPosition({3, 40, -30});
    // A positive x angle tilts the view down. From 40 units up, the axis meets the ground near z =
    // 3.6, close to the row of boxes.
    camGo->transform()->SetEulerAngles({50, 0, 0});
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<PlaneCollider>();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 5; ++i) {
        GameObject* b = GameObject::Create("Box" + std::to_string(i));
        // Boxes run diagonally from (-2, 0) to (6, 4) in x and z. At height 1 and centre y = 0.5
        // they stand on the ground, and the gaps keep neighbours out of each other's way.
        b->transform()->SetPosition({static_cast<float>(i) * 2.0f - 2.0f, 0.5f, static_cast<float>(i)});
        b->AddComponent<BoxCollider>()->SetSize({0.5f, 1.0f, 0.5f});
        boxes.push_back(b);
    }
    for (GameObject* b : boxes) {
        glm::vec3 s = cam->WorldToScreenPoint(b->transform()->position());
        RaycastHit hit;
        // The ground lies behind each box along this ray, so a projection that disagreed with the
        // ray cast would return the ground or nothing instead of the box.
        ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(s.x, s.y), hit));
        EXPECT_EQ(hit.gameObject(), b);
    }
}

} // namespace
