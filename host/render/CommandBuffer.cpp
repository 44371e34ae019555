/*
 * Names the camera stages and records instanced mesh draws for later replay. A draw passes every
 * check before anything is stored, so a refused call logs an error and leaves the buffer as it
 * was. A recorded draw shares ownership of its mesh and material but has its own copy of the
 * matrices, so the caller may reuse that array at once.
 */
#include "host/render/CommandBuffer.h"

#include "host/Application.h"
#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"

namespace Host {

std::string ToString(CameraEvent stage) {
    switch (stage) {
        case CameraEvent::BeforeForwardOpaque: return "BeforeForwardOpaque";
        case CameraEvent::AfterForwardOpaque: return "AfterForwardOpaque";
        case CameraEvent::BeforeForwardAlpha: return "BeforeForwardAlpha";
        case CameraEvent::AfterForwardAlpha: return "AfterForwardAlpha";
        case CameraEvent::AfterEverything: return "AfterEverything";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "AfterForwardOpaque";
}

bool CommandBuffer::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submeshIndex, std::shared_ptr<Material> material,
                                      int shaderPass, const std::vector<glm::mat4>& matrices, int count,
                                      const MaterialPropertyBlock* properties) {
    const std::string who = "CommandBuffer '" + m_name + "': DrawMeshInstanced ";
    if (!SystemInfo::supportsInstancing()) {
        Debug::LogError(who + "refused: instancing is not supported on this device");
        return false;
    }
    if (!mesh || !material) {
        Debug::LogError(who + "refused: mesh or material is missing");
        return false;
    }
    // Any negative count means all matrices, and it is resolved before the range check: an empty
    // list becomes 0 and is refused, and 1500 matrices are refused rather than split into 1023 and
    // 477.
    if (count < 0) count = static_cast<int>(matrices.size());
    if (count < 1 || count > kMaxInstances || count > static_cast<int>(matrices.size())) {
        Debug::LogError(who + "refused: instance count " + std::to_string(count) + " (matrices " +
                        std::to_string(matrices.size()) + ", at most " + std::to_string(kMaxInstances) + ")");
        return false;
    }
    InstancedDraw draw;
    draw.mesh = std::move(mesh);
    draw.submeshIndex = submeshIndex;
    draw.material = std::move(material);
    draw.shaderPass = shaderPass;
    draw.matrices.assign(matrices.begin(), matrices.begin() + count);
    if (properties) draw.properties = *properties;
    m_draws.push_back(std::move(draw));
    return true;
}

} // namespace Host
