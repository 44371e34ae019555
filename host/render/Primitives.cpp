/*
 * Assembles a ready-made scene object from a mesh, a material and a collider.
 */
#include "host/render/Primitives.h"

#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"
#include "host/render/Physics.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"

namespace Host {

GameObject* Primitives::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: {
            GameObject* go = GameObject::Create("Cube");
            go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
            // Each cube gets a material object of its own, so changing one cube's material leaves
            // the others alone.
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Default-Material", "Default"));
            go->AddComponent<BoxCollider>();
            return go;
        }
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

} // namespace Host
