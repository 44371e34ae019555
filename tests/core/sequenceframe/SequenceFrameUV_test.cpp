// Sprite-sheet units: the shader parameters they hand the renderer when a
// clip starts, during and after a delay, on pause and on a switch, and the
// quads and materials they share.
#include <gtest/gtest.h>

#include "Core/SequenceFrame/SequenceFrameAssetCache.h"
#include "host/Time.h"
#include "host/render/Mesh.h"
#include "host/render/ShaderLibrary.h"
#include "host/scene/Transform.h"
#include "tests/core/sequenceframe/SequenceFrameTestSupport.h"

namespace {

using namespace VornEngine::Core;
using SequenceFrameTest::Clip;
using SequenceFrameTest::SequenceFrameFixture;
using SequenceFrameTest::Unit;

// Checks the values that reach the property block against a unit whose settings are all known. The
// time scale is global state that one of these tests changes, so the class puts it back.
class SequenceFrameParameters : public SequenceFrameFixture {
protected:
    // Runs even when an ASSERT leaves a test early, so a changed time scale cannot slow the delays
    // of the tests that follow.
    void TearDown() override {
        Host::Time::SetTimeScale(1.0f);
        SequenceFrameFixture::TearDown();
    }
    // Each number differs from the unit defaults (speed 500, speedScale 1, horizontal 8, vertical
    // 4), so a default sent by mistake would not pass for the clip's own value.
    static SequenceFrameUVClipUnit Walk() {
        SequenceFrameUVClipUnit u = Unit("Troop/walk");
        u.speed = 300;
        u.speedScale = 1.5f;
        u.horizontal = 6;
        u.vertical = 3;
        return u;
    }
};

TEST_F(SequenceFrameParameters, StartingAClipSendsEveryParameterThroughTheBlockOnTheSharedMaterial) {
    controller->clips = {Clip("walk", {Walk()})};
    controller->Play("walk");

    SequenceFrameUV* unit = UnitAt(0);
    ASSERT_TRUE(unit->meshRenderer());
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_FALSE(unit->isPause());
    const Host::MaterialPropertyBlock& block = BlockAt(0);
    // The first two parts are the tiling, 1 / scaleX and 1 / scaleY, here 1 for a 1x1 unit; a unit
    // of width 2 gives 0.5.
    EXPECT_EQ(block.GetVector("_MainTex_ST"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(block.GetFloat("_Speed"), 300.0f);
    EXPECT_EQ(block.GetFloat("_SpeedScale"), 1.5f);
    // vertical goes to "_Column", horizontal to "_Row".
    EXPECT_EQ(block.GetFloat("_Column"), 3.0f);
    EXPECT_EQ(block.GetFloat("_Row"), 6.0f);
    ASSERT_TRUE(block.GetTexture("_MainTex"));
    EXPECT_EQ(block.GetTexture("_MainTex")->name(), "walk");
    // Compares the pointers: the block holds the very texture that the unit keeps, not a second
    // one of the same name.
    EXPECT_EQ(block.GetTexture("_MainTex"), unit->texture());

    Host::MeshRenderer* renderer = RendererAt(0);
    const std::shared_ptr<Host::Material>& material = renderer->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shaderName(), "VornEngine/SequenceFrameUV");
    EXPECT_EQ(material->renderQueue(), 3010);
    EXPECT_EQ(material->name(), "sequence-frame-material");
    // Values travel in the block, so the renderer goes on drawing with the shared material.
    // Setting them on a material of its own would produce a copy, and these two pointers would
    // differ.
    EXPECT_EQ(renderer->drawnMaterial(), material) << "the optimized path makes no material copy";
    EXPECT_EQ(renderer->renderQueue(), 3010);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SequenceFrameParameters, ADelayedUnitIsFrozenForItsDelayInScaledTimeThenRuns) {
    SequenceFrameUVClipUnit u = Walk();
    u.delay = 0.5f;
    u.speedScale = 2.0f;
    controller->clips = {Clip("walk", {u})};
    controller->Play("walk");

    SequenceFrameUV* unit = UnitAt(0);
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);
    EXPECT_TRUE(unit->isWaitDealy());
    EXPECT_TRUE(unit->isPause());
    EXPECT_FALSE(unit->isPlaying());
    EXPECT_EQ(BlockAt(0).GetFloat("_Speed"), 300.0f) << "the frozen unit already carries its other parameters";

    // The delay of 0.5 counts down as 0.5 - 0.25 = 0.25, then 0.25 - 0.25 x 0.5 = 0.125, then
    // 0.125 - 0.125 = 0, and the unit starts on that last step. These fractions are exact in
    // binary, so it cannot be missed through rounding.
    engine.Step(0.25f);
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);
    Host::Time::SetTimeScale(0.5f);
    engine.Step(0.25f);  // 0.125 s of scaled time
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);
    // What is left of the delay, not the time already waited.
    EXPECT_NEAR(unit->mDealy(), 0.125f, 1e-6f);
    Host::Time::SetTimeScale(1.0f);
    engine.Step(0.125f);
    EXPECT_EQ(SpeedScaleAt(0), 2.0f);
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_FALSE(unit->isWaitDealy());

    // Frames advance on the graphics side: a running unit sends nothing more.
    const Host::MaterialPropertyBlock before = BlockAt(0);
    // Two seconds of frames must leave the block as it was when the unit started. The copy taken
    // above is needed for this, since BlockAt returns a reference to the live block.
    engine.StepFrames(20, 0.1f);
    EXPECT_EQ(BlockAt(0).entries().size(), before.entries().size());
    EXPECT_EQ(SpeedScaleAt(0), 2.0f);
}

TEST_F(SequenceFrameParameters, PauseSendsSpeedScaleZeroAndPlayResumes) {
    controller->clips = {Clip("walk", {Walk()})};
    controller->Play("walk");
    SequenceFrameUV* unit = UnitAt(0);

    // Pausing changes only the speed scale. The other parameters stay in the block, so resuming
    // needs no new start of the clip.
    unit->Pause();
    EXPECT_FALSE(unit->isPlaying());
    EXPECT_TRUE(unit->isPause());
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);
    EXPECT_EQ(BlockAt(0).GetFloat("_Speed"), 300.0f);
    EXPECT_EQ(BlockAt(0).GetFloat("_Row"), 6.0f);

    // Without an argument Play goes back to the clip's own speed scale of 1.5, not to the default
    // of 1.
    unit->Play();
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_EQ(SpeedScaleAt(0), 1.5f);
}

TEST_F(SequenceFrameParameters, APauseDuringTheDelayHoldsUntilTheNextPlay) {
    SequenceFrameUVClipUnit u = Walk();
    u.delay = 0.5f;
    controller->clips = {Clip("walk", {u})};
    controller->Play("walk");
    SequenceFrameUV* unit = UnitAt(0);
    unit->Pause();
    // Ten frames of 0.1 s make 1 s, twice the delay. Without the pause the unit would have started
    // by itself halfway through.
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);
    EXPECT_FALSE(unit->isPlaying());
    // A delay of 0 starts the unit at once and discards what was left of the 0.5 s wait.
    unit->Play(0.0f);
    EXPECT_EQ(SpeedScaleAt(0), 1.5f);
}

TEST_F(SequenceFrameParameters, SwitchingToAClipOfAnotherSheetSendsItsTextureMaterialAndValues) {
    SequenceFrameUVClipUnit run = Unit("Troop/run");
    run.speed = 800;
    run.speedScale = 0.5f;
    run.horizontal = 4;
    run.vertical = 2;
    controller->clips = {Clip("walk", {Walk()}), Clip("run", {run})};
    controller->Play("walk");
    // A copy of the pointer and not a reference: it keeps the first material alive, so the second
    // cannot turn up at the same address and look equal.
    const std::shared_ptr<Host::Material> walkMaterial = RendererAt(0)->sharedMaterial();

    controller->Play("run");
    const Host::MaterialPropertyBlock& block = BlockAt(0);
    ASSERT_TRUE(block.GetTexture("_MainTex"));
    EXPECT_EQ(block.GetTexture("_MainTex")->name(), "run");
    EXPECT_EQ(block.GetFloat("_Speed"), 800.0f);
    EXPECT_EQ(block.GetFloat("_SpeedScale"), 0.5f);
    EXPECT_EQ(block.GetFloat("_Column"), 2.0f);
    EXPECT_EQ(block.GetFloat("_Row"), 4.0f);
    EXPECT_EQ(block.GetVector("_MainTex_ST"), glm::vec4(1, 1, 1, 1));
    EXPECT_NE(RendererAt(0)->sharedMaterial(), walkMaterial);
    // The renderer must hold the cache's own material for this texture path, which shows that the
    // switch went through the cache and did not build a private one.
    EXPECT_EQ(RendererAt(0)->sharedMaterial(), SequenceFrameAssetCache::Instance()->GetMaterialAsset("Troop/run")->material());
}

// ---- sharing ----------------------------------------------------------------

using SequenceFrameSharing = SequenceFrameFixture;

TEST_F(SequenceFrameSharing, QuadsAreSharedBySizeAndMaterialsByTexturePath) {
    SequenceFrameUVClipUnit fast = Unit("Troop/walk");
    fast.speed = 900;
    // Each unit differs from the first in one respect: the second in speed, the third in sheet,
    // the fourth in size. The comparisons below can therefore blame a single property for each
    // shared or separate asset.
    controller->clips = {Clip("all", {Unit("Troop/walk"), fast, Unit("Troop/run"), Unit("Troop/walk", 2, 1)})};
    controller->Play("all");

    // Units 0, 1 and 2 are all 1x1 and share a quad even though unit 2 shows another sheet. Unit 3
    // is 2x1 and needs a quad of its own.
    EXPECT_EQ(UnitAt(0)->meshFilter()->sharedMesh(), UnitAt(1)->meshFilter()->sharedMesh());
    EXPECT_EQ(UnitAt(0)->meshFilter()->sharedMesh(), UnitAt(2)->meshFilter()->sharedMesh());
    EXPECT_NE(UnitAt(0)->meshFilter()->sharedMesh(), UnitAt(3)->meshFilter()->sharedMesh());

    EXPECT_EQ(RendererAt(0)->sharedMaterial(), RendererAt(1)->sharedMaterial());
    // Unit 3 has a different size but the same sheet, so it shares the material; size plays no
    // part in that lookup.
    EXPECT_EQ(RendererAt(0)->sharedMaterial(), RendererAt(3)->sharedMaterial());
    EXPECT_NE(RendererAt(0)->sharedMaterial(), RendererAt(2)->sharedMaterial());
    // Same material, own values.
    EXPECT_EQ(BlockAt(0).GetFloat("_Speed"), 500.0f);
    EXPECT_EQ(BlockAt(1).GetFloat("_Speed"), 900.0f);

    // Another controller on the same sheet gets the same material.
    Host::GameObject* other = Host::GameObject::Create("Other");
    auto* second = other->AddComponent<SequenceFrameUVController>();
    // The fixture switched only its own controller to synchronous loading. Without this line the
    // renderer would not exist yet when it is read below.
    second->asyncLoad = false;
    second->clips = {Clip("walk", {Unit("Troop/walk")})};
    second->Play("walk");
    EXPECT_EQ(second->sequenceFrameUVs()[0]->meshRenderer()->sharedMaterial(), RendererAt(0)->sharedMaterial());
    EXPECT_EQ(second->sequenceFrameUVs()[0]->meshFilter()->sharedMesh(), UnitAt(0)->meshFilter()->sharedMesh());
}

TEST_F(SequenceFrameSharing, TheQuadForASizeSpansItWithMatchingTextureCoordinates) {
    SequenceFrameMeshAsset* asset = SequenceFrameAssetCache::Instance()->GetMeshAsset(3, 2);
    EXPECT_EQ(SequenceFrameAssetCache::Instance()->GetMeshAsset(3, 2), asset);
    EXPECT_EQ(SequenceFrameAssetCache::Instance()->mMeshDict().count(SequenceFrameAssetCache::MeshKey(3, 2)), 1u);
    // The key packs both sizes into one integer: 3 x 10000 + 2 = 30002. Swapping the sizes gives
    // 20003, so 3x2 and 2x3 are kept apart.
    EXPECT_EQ(SequenceFrameAssetCache::MeshKey(3, 2), 30002);
    const Host::Mesh& mesh = *asset->mesh();
    EXPECT_EQ(mesh.name(), "sequence-frame-mesh");
    EXPECT_EQ(mesh.vertices(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}}));
    // The coordinates equal the corner positions and run up to the size, not to 1. The tiling of 1
    // / size sent with them makes up for it: a width of 2 times 0.5 is 1.
    EXPECT_EQ(mesh.uv(), (std::vector<glm::vec2>{{0, 0}, {0, 2}, {3, 2}, {3, 0}}));
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(asset->refCount(), 0);
    asset->Retain();
    // Retain leaves the count at 0, so the count says nothing about how many units use a cached
    // quad.
    EXPECT_EQ(asset->refCount(), 0) << "cached assets do not count";
}

TEST_F(SequenceFrameSharing, SwitchingFromOneByOneToTwoByOneOnTheSameSheetRebuildsTheQuadAndTiling) {
    controller->clips = {Clip("small", {Unit("Troop/walk", 1, 1)}), Clip("wide", {Unit("Troop/walk", 2, 1)})};
    controller->Play("small");
    // Kept, together with the quad's child below, to compare by identity after the switch; equal
    // names alone would not show that a second load was avoided.
    const std::shared_ptr<Host::Texture2D> texture = UnitAt(0)->texture();
    Host::GameObject* uvObject = UnitAt(0)->uvObject();

    controller->Play("wide");
    SequenceFrameUV* unit = UnitAt(0);
    EXPECT_EQ(unit->texture(), texture) << "the same sheet is not loaded again";
    EXPECT_EQ(unit->uvObject(), uvObject) << "the quad's child is kept";
    // The sheet stays the same, so no new texture arrives to trigger the rebuild. The change of
    // size alone has to replace the mesh and the tiling.
    EXPECT_EQ(unit->meshFilter()->sharedMesh()->vertices(),
              (std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}));
    EXPECT_EQ(BlockAt(0).GetVector("_MainTex_ST"), glm::vec4(0.5f, 1, 1, 1));
    EXPECT_TRUE(unit->isPlaying());
}

TEST_F(SequenceFrameSharing, WithoutOptimizeTheValuesGoOntoTheRenderersOwnMaterial) {
    Host::GameObject* owner = Host::GameObject::Create("Plain");
    auto* unit = owner->AddComponent<SequenceFrameUV>();
    unit->asyncLoad = false;
    unit->optimize = false;
    SequenceFrameUVClipUnit small = Unit("Troop/walk", 1, 1);
    small.speed = 250;
    unit->Play(small);
    // The second Play changes size and speed on the same sheet, so the checks below see the values
    // of an update and not of a first start: 0.5 for the tiling in x and 500 for the speed, no
    // longer 250.
    unit->Play(Unit("Troop/walk", 2, 1));

    Host::MeshRenderer* renderer = unit->meshRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->HasPropertyBlock());
    // Here the drawn material is the renderer's own instance. It must still carry the shader and
    // the render queue of the shared one it stands in for.
    std::shared_ptr<Host::Material> own = renderer->drawnMaterial();
    ASSERT_TRUE(own);
    EXPECT_NE(own, renderer->sharedMaterial());
    EXPECT_EQ(own->shaderName(), "VornEngine/SequenceFrameUV");
    EXPECT_EQ(own->renderQueue(), 3010);
    ASSERT_TRUE(own->GetTexture("_MainTex"));
    EXPECT_EQ(own->GetTexture("_MainTex")->texture, unit->texture());
    EXPECT_EQ(own->GetTexture("_MainTex")->scale, (Host::Material::Vector2{0.5f, 1.0f}));
    EXPECT_EQ(own->GetFloat("_Speed"), 500.0f);
    EXPECT_EQ(own->GetFloat("_SpeedScale"), 1.0f);
    EXPECT_EQ(own->GetFloat("_Column"), 4.0f);
    EXPECT_EQ(own->GetFloat("_Row"), 8.0f);
    // The shared material stays clean for the units that do use blocks.
    EXPECT_FALSE(renderer->sharedMaterial()->HasProperty("_Speed"));
}

TEST_F(SequenceFrameSharing, MirroredUnitsScaleTheQuadAndArePlacedFromTheirSpace) {
    SequenceFrameUVClipUnit left = Unit("Troop/walk");
    left.filpX = -1;
    left.space.position = {1, 2, 3};
    left.space.angle = {0, 90, 0};
    SequenceFrameUVClipUnit upside = Unit("Troop/walk");
    upside.filpY = -1;
    controller->clips = {Clip("mirror", {left, upside}), Clip("plain", {Unit("Troop/walk"), Unit("Troop/walk")})};
    controller->Play("mirror");

    // Mirroring is a negative scale on the quad's child, while position and angle go to the unit
    // object above it. The unit's own placement is therefore not mirrored.
    EXPECT_EQ(UnitAt(0)->uvObject()->transform()->localScale(), glm::vec3(-1, 1, 1));
    EXPECT_EQ(UnitAt(0)->m_scale(), glm::vec3(-1, 1, 1));
    EXPECT_EQ(UnitAt(1)->uvObject()->transform()->localScale(), glm::vec3(1, -1, 1));
    EXPECT_EQ(UnitAt(0)->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(UnitAt(0)->transform()->localEulerAngles().y, 90.0f, 1e-3f);

    // The second clip reuses both units with default settings. Scale and position must be written
    // again on each start, or the mirroring and the offset of the first clip would remain.
    controller->Play("plain");
    EXPECT_EQ(UnitAt(0)->uvObject()->transform()->localScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(UnitAt(1)->uvObject()->transform()->localScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(UnitAt(0)->transform()->localPosition(), glm::vec3(0, 0, 0));
}

// ---- failures ---------------------------------------------------------------

using SequenceFrameFailures = SequenceFrameFixture;

TEST_F(SequenceFrameFailures, AnUnknownSheetLeavesTheUnitWithoutAQuad) {
    controller->clips = {Clip("lost", {Unit("Troop/none")})};
    controller->Play("lost");
    SequenceFrameUV* unit = UnitAt(0);
    // The sheet never arrived, and the quad is built only when a texture is set, so neither the
    // renderer nor its object exists.
    EXPECT_FALSE(unit->meshRenderer());
    EXPECT_FALSE(unit->uvObject());
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "assetbundle mapping data not exist:Troop/none");
}

TEST_F(SequenceFrameFailures, SendingWithoutATextureLogsItAndLeavesTheTextureUnset) {
    controller->clips = {Clip("lost", {Unit("Troop/none")})};
    controller->Play("lost");
    SequenceFrameUV* unit = UnitAt(0);
    // Drops the errors of the failed load, so that the exact comparison below sees only those from
    // sending.
    log.Clear();
    unit->SetTexture(nullptr);  // builds the quad, sends nothing
    ASSERT_TRUE(unit->meshRenderer());
    EXPECT_FALSE(unit->meshRenderer()->HasPropertyBlock());
    unit->Play(0.0f);
    // One Play logs the line twice, and the exact list pins that count.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"SequenceFrameUV Texture null. res: Troop/none",
                                                  "SequenceFrameUV Texture null. res: Troop/none"}));
    EXPECT_FALSE(BlockAt(0).GetTexture("_MainTex"));
    // The missing texture does not stop the other values: the speed scale is sent with its default
    // of 1.
    EXPECT_EQ(SpeedScaleAt(0), 1.0f);
}

TEST_F(SequenceFrameFailures, ASheetThatFailsAfterAnotherHidesTheQuadUntilOneArrives) {
    controller->clips = {Clip("walk", {Unit("Troop/walk")}), Clip("lost", {Unit("Troop/none")})};
    controller->Play("walk");
    controller->Play("lost");
    // The quad is deactivated, not destroyed, so the next sheet that loads can show it again, as
    // the last lines check.
    EXPECT_FALSE(UnitAt(0)->uvObject()->activeSelf()) << "the old sheet is not shown for the new unit";
    EXPECT_FALSE(UnitAt(0)->texture());
    controller->Play("walk");
    EXPECT_TRUE(UnitAt(0)->uvObject()->activeSelf());
    EXPECT_EQ(BlockAt(0).GetTexture("_MainTex")->name(), "walk");
}

TEST_F(SequenceFrameFailures, ASizeBelowOneIsLoggedAndDrawnAsOne) {
    controller->clips = {Clip("flat", {Unit("Troop/walk", 0, 2)})};
    controller->Play("flat");
    // The width of 0 is raised to 1 before the tiling is worked out, which avoids dividing by
    // zero. The valid height of 2 is kept, giving 1 / 1 and 1 / 2.
    EXPECT_EQ(BlockAt(0).GetVector("_MainTex_ST"), glm::vec4(1, 0.5f, 1, 1));
    ASSERT_EQ(Errors().size(), 1u);
    // The message shows the size as the table gave it, 0x2, and not the corrected one.
    EXPECT_NE(Errors()[0].find("SequenceFrameUV invalid size 0x2"), std::string::npos);
}

} // namespace

namespace {

TEST(SequenceFrameShaderLookup, TheSheetShaderIsFoundByNameAndRegisteredShadersComeFirst) {
    std::shared_ptr<Host::Shader> builtIn = Host::ShaderLibrary::Find("VornEngine/SequenceFrameUV");
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->renderQueue(), 3010);
    // These are the names that the units send. An index of 0 is a valid property, so the check is
    // for 0 or more.
    for (const char* property : {"_MainTex", "_Speed", "_SpeedScale", "_Column", "_Row"})
        EXPECT_GE(builtIn->FindPropertyIndex(property), 0) << property;
    EXPECT_FALSE(Host::ShaderLibrary::Find("VornEngine/Nothing"));

    // Uses the same name as the built-in shader but another render queue and no properties, so the
    // two cannot be confused.
    auto content = std::make_shared<Host::Shader>("VornEngine/SequenceFrameUV", 3005, std::vector<Host::Shader::Property>{});
    Host::ShaderLibrary::Register(content);
    EXPECT_EQ(Host::ShaderLibrary::Find("VornEngine/SequenceFrameUV"), content);
    // Registration is global to the library. Without the reset the empty shader would stay in
    // place for tests that run later in the same process.
    Host::ShaderLibrary::Reset();
    // Pointer equality shows that the reset uncovers the same built-in instance and does not build
    // another.
    EXPECT_EQ(Host::ShaderLibrary::Find("VornEngine/SequenceFrameUV"), builtIn);
}

TEST(SequenceFrameShaderLookup, ABlockKeepsTexturesBesideItsValues) {
    // One pixel of four channels, so four bytes of data.
    auto sheet = std::make_shared<Host::Texture2D>("sheet", 1, 1, std::vector<std::uint8_t>(4, 255));
    Host::MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetTexture("_MainTex", sheet);
    EXPECT_FALSE(block.isEmpty());
    EXPECT_TRUE(block.Has("_MainTex"));
    EXPECT_EQ(block.GetTexture("_MainTex"), sheet);
    EXPECT_FALSE(block.Find("_MainTex")) << "a texture is not one of the value entries";
    // Setting null removes the entry and does not store an empty one, so the block counts as empty
    // again.
    block.SetTexture("_MainTex", nullptr);
    EXPECT_TRUE(block.isEmpty());
    block.SetTexture("_MainTex", sheet);
    // Textures are kept apart from the value entries, so Clear has to empty both.
    block.Clear();
    EXPECT_FALSE(block.GetTexture("_MainTex"));
}

} // namespace
