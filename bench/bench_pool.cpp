// Instance pools: 100,000 pooled spawn/despawn pairs of one map-object
// template through the pool manager, beside 100,000 instantiate/destroy
// pairs of the same template, in the same run as paired runs (the order
// alternating from pair to pair). Reported: both times, the median of the
// per-pair speed-ups with its spread (target: pooled at least 5x faster),
// and the time of one sweep over 10,000 idle instances, freeing the whole
// pool and, with one instance in use, destroying half of them.
//
// Usage: bench_pool [--quick] [--pairs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "Scripts/Manager/PoolManager.h"
#include "host/Log.h"
#include "host/RenderComponents.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/Assets.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/TemplateInstance.h"
#include "host/scene/Transform.h"

namespace {

// A map decoration as the art ships it: a root with a mesh, two children,
// one of them with a particle system.
constexpr const char* kTemplate = R"({
  "name": "Tree",
  "components": [
    { "type": "Transform", "fields": { "localScale": [1.5, 1.5, 1.5] } },
    { "type": "Host.MeshFilter", "fields": { "mesh": "Cube" } },
    { "type": "Host.MeshRenderer", "fields": { "material": { "color": [0.2, 0.6, 0.2, 1] } } }
  ],
  "children": [
    { "name": "Crown", "components": [ { "type": "Transform", "fields": { "localPosition": [0, 2, 0] } },
                                       { "type": "Host.MeshFilter", "fields": { "mesh": "Hexagon" } },
                                       { "type": "Host.MeshRenderer" } ] },
    { "name": "Leaves", "components": [ { "type": "Host.ParticleSystem" } ] }
  ]
})";

constexpr const char* kPid = "Art/Map/tree.prefab";
constexpr int kFrameEvery = 1000;  // a frame per this many pairs, on both sides

std::shared_ptr<Host::ObjectTemplate> MakeTemplate() {
    nlohmann::json j = nlohmann::json::parse(kTemplate);
    std::string error;
    auto root = Host::BundleCodec::ParseTemplateNode(j, error);
    if (!root) {
        std::fprintf(stderr, "template: %s\n", error.c_str());
        return nullptr;
    }
    return std::make_shared<Host::ObjectTemplate>(root->name, *root, j);
}

glm::vec3 Where(int i) { return {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100 % 100)}; }

} // namespace

int main(int argc, char** argv) {
    bool quick = false;
    int pairs = 7;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) quick = true;
        else if (!std::strcmp(argv[i], "--pairs") && i + 1 < argc) pairs = std::max(1, std::atoi(argv[++i]));
    }
    const int count = quick ? 10'000 : 100'000;
    const int idleCount = quick ? 1'000 : 10'000;
    Host::Debug::SetStderrEnabled(false);
    Host::Engine engine;
    Host::RegisterRenderComponents();
    std::shared_ptr<Host::ObjectTemplate> tree = MakeTemplate();
    if (!tree) return 1;
    Host::Transform* parent = Host::GameObject::Create("Map")->transform();
    const glm::quat upright(1, 0, 0, 0);

    TavikGame::PoolManager manager;
    manager.AddPool(kPid, tree);

    auto pooled = [&]() {
        Bench::Timing t;
        t.wall = Bench::Seconds([&] {
            for (int i = 0; i < count; ++i) {
                Host::GameObject* go = manager.Spawn(kPid, parent, Where(i), upright);
                if (!go) {
                    t.ok = false;
                    return;
                }
                manager.Despawn(go);
                if (i % kFrameEvery == kFrameEvery - 1) engine.Step(0.0f);
            }
        });
        return t;
    };
    auto fresh = [&]() {
        Bench::Timing t;
        t.wall = Bench::Seconds([&] {
            for (int i = 0; i < count; ++i) {
                Host::GameObject* go = Host::TemplateInstance::Instantiate(*tree, parent, Where(i), upright);
                Host::Object::DestroyImmediate(go);
                if (i % kFrameEvery == kFrameEvery - 1) engine.Step(0.0f);
            }
        });
        return t;
    };

    Bench::PrintMachine();
    std::printf("template: 3 objects, 2 meshes, 1 particle system; %d pairs per run, %d paired runs\n", count, pairs);
    const Bench::Paired paired = Bench::RunPaired(pairs, pooled, fresh);
    if (!paired.ok) {
        std::fprintf(stderr, "a pooled spawn returned none\n");
        return 1;
    }
    const bool met = Bench::ReportAtLeast("pooled spawn/despawn pairs", "instantiate", paired, 5.0);
    std::printf("per pair: pooled %.3f us, instantiate/destroy %.3f us\n",
                Bench::Median(Bench::Walls(paired.ours)) / count * 1e6,
                Bench::Median(Bench::Walls(paired.baseline)) / count * 1e6);

    // One sweep over the idle instances, in both of its forms.
    auto sweep = [&](bool oneInUse) {
        std::vector<double> runs;
        for (int r = 0; r < pairs; ++r) {
            TavikGame::PoolManager sweeper;
            sweeper.AddPool(kPid, tree);
            std::vector<Host::GameObject*> spawned;
            spawned.reserve(static_cast<std::size_t>(idleCount) + 1);
            for (int i = 0; i < idleCount + (oneInUse ? 1 : 0); ++i)
                spawned.push_back(sweeper.Spawn(kPid, nullptr, Where(i), upright));
            for (int i = 0; i < idleCount; ++i) sweeper.Despawn(spawned[static_cast<std::size_t>(i)]);
            sweeper._freeTime = 0.0f;
            runs.push_back(Bench::Seconds([&] { sweeper.OnUpdate(); }));
            if (oneInUse) Host::Object::DestroyImmediate(spawned.back());
            if (auto it = sweeper.pools.find(kPid); it != sweeper.pools.end()) it->second->Release();
            engine.Step(0.0f);
        }
        return runs;
    };
    const std::vector<double> whole = sweep(false);
    const std::vector<double> half = sweep(true);
    std::printf("one sweep over %d idle instances: the pool freed %.2f ms (spread %.2f-%.2f), "
                "half destroyed with one in use %.2f ms (spread %.2f-%.2f)\n",
                idleCount, Bench::Median(whole) * 1e3, Bench::Quantile(whole, 0) * 1e3, Bench::Quantile(whole, 1) * 1e3,
                Bench::Median(half) * 1e3, Bench::Quantile(half, 0) * 1e3, Bench::Quantile(half, 1) * 1e3);
    if (quick) std::printf("--quick: the figures are not held against the target\n");
    return quick || met ? 0 : 2;
}
