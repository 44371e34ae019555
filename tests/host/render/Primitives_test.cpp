// The built-in cube primitive: a unit cube with mesh, renderer and collider,
// hit by a ray through its centre.
#include <gtest/gtest.h>

#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"
#include "host/render/Physics.h"
#include "host/render/Primitives.h"
#include "host/render/Renderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace {

using namespace Host;

TEST(Primitives, ACubeIsAUnitCubeWithMeshRendererAndCollider) {
    Engine engine;
    GameObject* cube = Primitives::CreatePrimitive(PrimitiveType::Cube);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->name(), "Cube");
    EXPECT_EQ(cube->transform()->parent(), nullptr);
    auto* filter = cube->GetComponent<MeshFilter>();
    // Fatal, since the mesh is dereferenced next.
    ASSERT_TRUE(filter && filter->sharedMesh());
    const Bounds& bounds = filter->sharedMesh()->bounds();
    // These are the mesh's own bounds, before the object is moved below, so they are centred on
    // zero.
    EXPECT_EQ(bounds.size(), glm::vec3(1.0f));
    EXPECT_EQ(bounds.center, glm::vec3(0.0f));
    auto* renderer = cube->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->name(), "Default-Material");
    auto* collider = cube->GetComponent<BoxCollider>();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->size(), glm::vec3(1.0f));
    cube->transform()->SetPosition({0, 0, 5});
    RaycastHit hit;
    // Asks this collider directly, with no search through the scene.
    ASSERT_TRUE(collider->Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100.0f, hit));
    // The cube's centre is at z = 5 and its half depth is 0.5, so the near face is met at 4.5.
    // Hitting the far face would give 5.5.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
}

} // namespace
