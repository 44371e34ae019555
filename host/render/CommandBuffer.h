#pragma once
// Recorded draw commands attached to a camera at a named stage. The camera
// replays the commands every frame until the buffer is cleared or
// re-recorded. Only instanced mesh draws exist (what the ground drawing
// needs). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "host/render/MaterialPropertyBlock.h"

namespace Host {

class Mesh;
class Material;

/// Stages of a camera's frame at which command buffers run.
enum class CameraEvent { BeforeForwardOpaque, AfterForwardOpaque, BeforeForwardAlpha, AfterForwardAlpha, AfterEverything };
/// "BeforeForwardOpaque", "AfterForwardOpaque", ...
std::string ToString(CameraEvent stage);

class CommandBuffer {
public:
    /// Most instances one instanced draw may carry.
    static constexpr int kMaxInstances = 1023;

    struct InstancedDraw {
        std::shared_ptr<Mesh> mesh;
        int submeshIndex = 0;
        std::shared_ptr<Material> material;
        int shaderPass = 0;
        std::vector<glm::mat4> matrices;
        MaterialPropertyBlock properties;  // per-instance arrays live here
    };

    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    /// Records an instanced draw of the first `count` matrices (-1: all).
    /// Refused with an error, recording nothing, when the mesh or material is
    /// missing, the count is out of 1..1023 or beyond the matrices given, or
    /// the device has no instancing (SystemInfo::supportsInstancing). Returns
    /// whether the draw was recorded.
    bool DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submeshIndex, std::shared_ptr<Material> material,
                           int shaderPass, const std::vector<glm::mat4>& matrices, int count = -1,
                           const MaterialPropertyBlock* properties = nullptr);
    /// Drops every recorded command.
    void Clear() { m_draws.clear(); }

    const std::vector<InstancedDraw>& draws() const { return m_draws; }
    int sizeInCommands() const { return static_cast<int>(m_draws.size()); }

private:
    std::string m_name;
    std::vector<InstancedDraw> m_draws;
};

} // namespace Host
