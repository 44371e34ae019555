/*
 * Builds the small world that each clip-player test starts from. SetUp packs two raw 2x2 textures
 * and one template into bundles, creates an object and adds a controller that loads synchronously.
 * Unit and Clip assemble clip tables in code, which a test assigns to the controller before
 * calling Play. The accessors then walk from the controller's unit list to a unit, its renderer
 * and its property block, so a test reads what reached the renderer and not what the table asked
 * for. They index the live list, so they need a Play that has made the units.
 */
#pragma once
// Sheets packed into bundles behind resource paths, a controller on a fresh
// object, and readers for what its units handed the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "Core/SequenceFrame/SequenceFrameUVController.h"
#include "host/bundle/Assets.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "tests/core/res/ResTestSupport.h"

namespace SequenceFrameTest {

using namespace VornEngine::Core;

inline SequenceFrameUVClipUnit Unit(const std::string& textureRes, int scaleX = 1, int scaleY = 1) {
    SequenceFrameUVClipUnit u;
    u.textureRes = textureRes;
    u.scaleX = scaleX;
    u.scaleY = scaleY;
    return u;
}

inline SequenceFrameUVClip Clip(const std::string& name, std::vector<SequenceFrameUVClipUnit> units) {
    SequenceFrameUVClip c;
    c.clipName = name;
    c.units = std::move(units);
    return c;
}

/// On the attached template's child: a number and a reference read from its fields.
class SequenceFrameSpark : public Host::ScriptBehaviour {
    HOST_COMPONENT(SequenceFrameSpark, "SequenceFrameTest.Spark")
    int size = 0;
    // Weak, so the child does not keep alive the object that contains it.
    Host::WeakRef<Host::GameObject> owner;
    void ReadFields(const Host::SceneFields& fields) override {
        size = fields.Int("size");
        owner = Host::WeakRef<Host::GameObject>(fields.ObjectRef("owner"));
    }
};

class SequenceFrameFixture : public ResTest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        // The template's "type" field carries this same string, as does HOST_COMPONENT above; the
        // three have to change together, or the template's child loses its component.
        Host::ComponentFactory::Register<SequenceFrameSpark>("SequenceFrameTest.Spark");
        Pack({{"troop/walk", Sheet("walk", "Troop/walk")},
              {"troop/run", Sheet("run", "Troop/run")},
              {"troop/glow", Template("Glow", "Troop/Glow")}});
        go = Host::GameObject::Create("Troop");
        controller = go->AddComponent<SequenceFrameUVController>();
        // With synchronous loading a test can check textures and blocks right after Play, without
        // stepping frames. The tests of pending loads turn it back on before their first Play.
        controller->asyncLoad = false;
    }

    static nlohmann::json Sheet(const std::string& name, const std::string& mapping) {
        // 2 x 2 pixels of 4 channels give 16 values, all 255. The sheets have identical pixels, so
        // tests tell them apart by texture name.
        std::vector<int> rgba(2 * 2 * 4, 255);
        nlohmann::json asset = {{"name", name},
                                {"kind", "texture"},
                                {"encoding", "raw"},
                                {"json", {{"width", 2}, {"height", 2}, {"rgba", rgba}}},
                                {"mapping", mapping}};
        return {{"dependencies", nlohmann::json::array()}, {"assets", nlohmann::json::array({asset})}};
    }
    static nlohmann::json Template(const std::string& name, const std::string& mapping) {
        // The "ref" is the template root's own name, so the child's owner field points back up at
        // its parent.
        nlohmann::json asset = {{"name", name},
                                {"kind", "template"},
                                {"json",
                                 {{"name", name},
                                  {"children",
                                   {{{"name", "Spark"},
                                     {"components",
                                      {{{"type", "SequenceFrameTest.Spark"},
                                        {"fields", {{"size", 3}, {"owner", {{"ref", name}}}}}}}}}}}}},
                                {"mapping", mapping}};
        return {{"dependencies", nlohmann::json::array()}, {"assets", nlohmann::json::array({asset})}};
    }

    SequenceFrameUV* UnitAt(std::size_t i) const { return controller->sequenceFrameUVs().at(i); }
    // Null until the unit has built its quad, for example while its sheet is still loading.
    // BlockAt dereferences the result, so it needs a unit that already has a renderer.
    Host::MeshRenderer* RendererAt(std::size_t i) const { return UnitAt(i)->meshRenderer(); }
    const Host::MaterialPropertyBlock& BlockAt(std::size_t i) const { return RendererAt(i)->propertyBlock(); }
    float SpeedScaleAt(std::size_t i) const { return BlockAt(i).GetFloat("_SpeedScale"); }
    std::vector<std::string> Errors() const { return log.errors(); }

    // The controller is a component of go, so destroying go ends both; a test that does so must
    // not use either pointer afterwards.
    Host::GameObject* go = nullptr;
    SequenceFrameUVController* controller = nullptr;
};

} // namespace SequenceFrameTest
