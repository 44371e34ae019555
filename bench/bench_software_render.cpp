// Software render of one map-sized frame: 1920 x 1080, 5,000 mesh triangles
// (417 cubes of 12 triangles spread over the view) plus 1,000 instanced hex
// tiles of the ground drawn through a camera command buffer, with per-tile
// colour and fog arrays. Reports the time to take the draw list and the time
// to rasterise it, per frame (best and mean of the runs), and, for the tap
// path, a physics ray cast against 1,000 box colliders.
// Target: under 50 ms per rendered frame.
//
// Usage: bench_software_render [--frames N] [--write FILE.png]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Mesh.h"
#include "host/render/Physics.h"
#include "host/render/Renderer.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

using Clock = std::chrono::steady_clock;
using namespace Host;

namespace {
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
} // namespace

int main(int argc, char** argv) {
    int frames = 20;
    std::string writePath;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) writePath = argv[++i];
    }
    Debug::SetStderrEnabled(false);
    SystemInfo::SetSupportsInstancing(true);
    Engine engine;

    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetTargetSize(1920, 1080);
    cam->SetFieldOfView(40.0f);
    camGo->transform()->SetPosition({0, 38, -30});
    camGo->transform()->LookAt({0, 0, 2});

    // Ground: 40 x 25 hex tiles in one instanced draw.
    const float w = std::sqrt(3.0f);
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> colors;
    std::vector<float> fog;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 40; ++c) {
            glm::mat4 m(1.0f);
            m[0][0] = m[1][1] = m[2][2] = 0.97f;
            m[3] = glm::vec4((static_cast<float>(c) - 20.0f) * w + ((r & 1) ? w * 0.5f : 0.0f), 0.0f,
                             (12.0f - static_cast<float>(r)) * 1.5f, 1.0f);
            matrices.push_back(m);
            colors.push_back((c + r) % 3 == 0 ? glm::vec4(0.3f, 0.6f, 0.3f, 1) : glm::vec4(0.8f, 0.7f, 0.4f, 1));
            fog.push_back(c > 28 ? 1.0f : 0.0f);
        }
    auto groundMat = std::make_shared<Material>("ground", "Map/Ground");
    groundMat->setRenderQueue(3000);
    MaterialPropertyBlock block;
    block.SetVectorArray("_Color", colors);
    block.SetFloatArray("_FogFlag", fog);
    auto buffer = std::make_shared<CommandBuffer>("ground");
    if (!buffer->DrawMeshInstanced(Mesh::CreateHexagon(1.0f), 0, groundMat, 0, matrices, -1, &block)) return 1;
    cam->AddCommandBuffer(CameraEvent::AfterForwardOpaque, buffer);

    // 417 cubes = 5,004 triangles, with box colliders for the ray cast.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-30.0f, 30.0f), z(-16.0f, 18.0f), hue(0.2f, 1.0f);
    auto cube = Mesh::CreateCube();
    int meshTriangles = 0;
    for (int i = 0; i < 417; ++i) {
        GameObject* go = GameObject::Create("Building" + std::to_string(i));
        go->transform()->SetPosition({x(rng), 0.5f, z(rng)});
        go->transform()->SetLocalScale({0.8f, 1.0f, 0.8f});
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>("building", "Map/Building");
        m->setRenderQueue(i % 2 ? 2000 : 3005);
        m->SetVector("_Color", {hue(rng), hue(rng), hue(rng), 1.0f});
        r->SetSharedMaterial(m);
        go->AddComponent<BoxCollider>();
        meshTriangles += cube->triangleCount();
    }
    // More colliders up to 1,000 for the ray cast (not drawn).
    for (int i = 417; i < 1000; ++i) {
        GameObject* go = GameObject::Create("Collider" + std::to_string(i));
        go->transform()->SetPosition({x(rng), 0.5f, z(rng)});
        go->AddComponent<BoxCollider>();
    }
    GameObject::Create("Ground")->AddComponent<PlaneCollider>();

    SoftwareRenderer renderer;
    std::vector<double> captureMs, renderMs;
    Image last;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        DrawList list = DrawList::Capture(*cam);
        auto t1 = Clock::now();
        last = renderer.Render(list);
        auto t2 = Clock::now();
        captureMs.push_back(Ms(t1 - t0));
        renderMs.push_back(Ms(t2 - t1));
    }
    auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double d : v) s += d;
        return s / static_cast<double>(v.size());
    };

    // Ray casts through every 64th pixel row/column centre: the tap path.
    int casts = 0, hits = 0;
    auto r0 = Clock::now();
    for (int py = 0; py < 1080; py += 108)
        for (int px = 0; px < 1920; px += 192) {
            RaycastHit hit;
            hits += Physics::Raycast(cam->ScreenPointToRay(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f), hit);
            ++casts;
        }
    double castMs = Ms(Clock::now() - r0) / casts;

    std::printf("software render 1920x1080: %d mesh triangles + %zu instanced tiles (%d triangles rasterised)\n",
                meshTriangles, matrices.size(), renderer.lastTriangleCount());
    std::printf("  draw list capture: best %.2f ms, mean %.2f ms per frame\n", best(captureMs), mean(captureMs));
    std::printf("  rasterise:         best %.2f ms, mean %.2f ms per frame (%d frames)\n", best(renderMs),
                mean(renderMs), frames);
    std::printf("  total per frame:   best %.2f ms (target < 50 ms): %s\n", best(captureMs) + best(renderMs),
                best(captureMs) + best(renderMs) < 50.0 ? "met" : "MISSED");
    std::printf("  physics ray cast over 1001 colliders: %.3f ms per cast (%d of %d hit)\n", castMs, hits, casts);
    if (!writePath.empty() && !last.WritePng(writePath)) return 1;
    return 0;
}
