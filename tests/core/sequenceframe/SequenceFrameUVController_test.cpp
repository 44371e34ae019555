// The clip player: which clip plays, unit children made, reused and
// deactivated, attached objects, asynchronous sheets and the clip tables.
#include <gtest/gtest.h>

#include "host/scene/Transform.h"
#include "tests/core/sequenceframe/SequenceFrameTestSupport.h"

namespace {

using namespace VornEngine::Core;
using SequenceFrameTest::Clip;
using SequenceFrameTest::SequenceFrameFixture;
using SequenceFrameTest::Unit;

class SequenceFrameController : public SequenceFrameFixture {
protected:
    // Gives null for a missing child, so a test can assert absence as well as presence.
    // Deactivated unit children are found too, which the surplus checks rely on.
    Host::GameObject* Child(const std::string& name) const {
        Host::Transform* t = go->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    // Find stops at one match and would hide a duplicate; counting over all direct children shows
    // whether a unit was made twice under the same name.
    int ChildrenNamed(const std::string& name) const {
        int n = 0;
        for (int i = 0; i < go->transform()->childCount(); ++i)
            if (go->transform()->GetChild(i)->gameObject()->name() == name) ++n;
        return n;
    }
};

// A restart leaves no direct trace, so the test puts the unit into a state that a restart would
// wipe out: a five second wait. If the wait survives a Play call, that call did nothing.
TEST_F(SequenceFrameController, PlayingTheSameNameTwiceStartsItOnceAndAnotherClipInBetweenRestartsIt) {
    controller->clips = {Clip("walk", {Unit("Troop/walk")}), Clip("run", {Unit("Troop/run")})};
    controller->Play("walk");
    SequenceFrameUV* unit = UnitAt(0);
    ASSERT_TRUE(controller->clip());
    EXPECT_EQ(controller->clip()->clipName, "walk");
    EXPECT_TRUE(controller->clip()->isPlaying());

    unit->Play(5.0f);  // held in a long delay: a restart would start it at once
    controller->Play("walk");
    EXPECT_TRUE(unit->isWaitDealy());
    // The clip that is already current is asked for by reference and then by index; both count as
    // the same clip, just as its name does.
    controller->Play(controller->clips[0]);
    controller->Play(0);
    EXPECT_TRUE(unit->isWaitDealy());
    EXPECT_EQ(SpeedScaleAt(0), 0.0f);

    // Both clips have one unit, so the same unit object serves both and the pointer taken at the
    // start stays valid. Coming back to "walk" is a real start with the clip's own delay of 0,
    // which ends the five second wait.
    controller->Play("run");
    controller->Play("walk");
    EXPECT_EQ(controller->clip()->clipName, "walk");
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_FALSE(unit->isWaitDealy());
    EXPECT_EQ(BlockAt(0).GetTexture("_MainTex")->name(), "walk");
}

TEST_F(SequenceFrameController, UnknownNamesBadIndicesAndNoClipsChangeNothing) {
    // With an empty clip list even index 0 is out of range, yet neither call logs anything. The
    // index error appears only once there is at least one clip.
    controller->Play("walk");
    controller->Play(0);
    EXPECT_FALSE(controller->clip());
    EXPECT_TRUE(Errors().empty());

    controller->clips = {Clip("walk", {Unit("Troop/walk")})};
    // An unknown name is ignored silently and makes no unit children, while a bad index is logged.
    controller->Play("fly");
    EXPECT_FALSE(controller->clip());
    EXPECT_TRUE(controller->sequenceFrameUVs().empty());
    controller->Play(3);
    controller->Play(-1);
    EXPECT_FALSE(controller->clip());
    // The whole list is compared, so this also proves that the unknown name added no line. "3 of
    // 1" is the index asked for and the number of clips.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"SequenceFrameUVController clip index out of range: 3 of 1",
                                                  "SequenceFrameUVController clip index out of range: -1 of 1"}));
}

// The unit count goes 2, 3, 1, 3. The second step adds one child to the two existing ones, the
// third deactivates two, and the last must bring those two back without making new ones.
TEST_F(SequenceFrameController, UnitChildrenAreMadeOnDemandReusedAndTheSurplusDeactivated) {
    controller->clips = {Clip("two", {Unit("Troop/walk"), Unit("Troop/walk")}),
                         Clip("three", {Unit("Troop/walk"), Unit("Troop/run"), Unit("Troop/walk")}),
                         Clip("one", {Unit("Troop/run")})};
    controller->Play("two");
    ASSERT_EQ(controller->sequenceFrameUVs().size(), 2u);
    SequenceFrameUV* first = UnitAt(0);
    SequenceFrameUV* second = UnitAt(1);
    EXPECT_EQ(first->gameObject(), Child("Unit-0"));
    EXPECT_EQ(second->gameObject(), Child("Unit-1"));
    EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0.0f));

    controller->Play("three");
    ASSERT_EQ(controller->sequenceFrameUVs().size(), 3u);
    EXPECT_EQ(UnitAt(0), first);
    EXPECT_EQ(UnitAt(1), second);
    ASSERT_TRUE(Child("Unit-2"));
    EXPECT_EQ(UnitAt(2)->gameObject(), Child("Unit-2"));
    // Position 1 showed "walk" in the first clip. The same child now carries "run", so reuse has
    // to replace the sheet and not just keep the object.
    EXPECT_EQ(BlockAt(1).GetTexture("_MainTex")->name(), "run");

    controller->Play("one");
    EXPECT_TRUE(Child("Unit-0")->activeSelf());
    // Surplus children stay in the hierarchy, only inactive. Destroying them would make these
    // lookups return null.
    EXPECT_FALSE(Child("Unit-1")->activeSelf());
    EXPECT_FALSE(Child("Unit-2")->activeSelf());
    EXPECT_EQ(BlockAt(0).GetTexture("_MainTex")->name(), "run");

    controller->Play("three");
    EXPECT_TRUE(Child("Unit-1")->activeSelf());
    EXPECT_TRUE(Child("Unit-2")->activeSelf());
    EXPECT_EQ(UnitAt(2)->gameObject(), Child("Unit-2"));
    // After four switches each name must still occur once; a second "Unit-1" would mean that a
    // deactivated child was overlooked and made again.
    for (const char* name : {"Unit-0", "Unit-1", "Unit-2"}) EXPECT_EQ(ChildrenNamed(name), 1) << name;
    // Each unit carries exactly one quad child.
    EXPECT_EQ(UnitAt(0)->transform()->childCount(), 1);
}

TEST_F(SequenceFrameController, ACopiedControllerReusesTheCopiedUnitChildren) {
    controller->clips = {Clip("two", {Unit("Troop/walk"), Unit("Troop/run")})};
    controller->Play("two");
    // The copy brings along the unit children but not the playing state: its clip() is empty, so
    // the Play below is a real start and not a repeat that gets skipped.
    Host::GameObject* copy = Host::Object::Instantiate(go);
    auto* copied = copy->GetComponent<SequenceFrameUVController>();
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->clip());
    copied->Play("two");
    ASSERT_EQ(copied->sequenceFrameUVs().size(), 2u);
    // Two children and not four: the copied controller finds "Unit-0" and "Unit-1" under its own
    // object and adopts them.
    EXPECT_EQ(copy->transform()->childCount(), 2);
    EXPECT_EQ(copied->sequenceFrameUVs()[0]->gameObject(), copy->transform()->Find("Unit-0")->gameObject());
    EXPECT_EQ(copied->sequenceFrameUVs()[0]->transform()->childCount(), 1) << "the copied quad child is reused";
    EXPECT_EQ(copied->sequenceFrameUVs()[1]->meshRenderer()->propertyBlock().GetTexture("_MainTex")->name(), "run");
}

TEST_F(SequenceFrameController, AsynchronousSheetsArriveOnLaterFramesAndOnlyTheLastAskedForIsShown) {
    // Has to be set before Play, because the fixture turned it off and the controller hands the
    // setting on to its units, as checked below.
    controller->asyncLoad = true;
    controller->clips = {Clip("walk", {Unit("Troop/walk")}), Clip("run", {Unit("Troop/run")})};
    controller->Play("walk");
    SequenceFrameUV* unit = UnitAt(0);
    EXPECT_TRUE(unit->asyncLoad);
    EXPECT_FALSE(unit->meshRenderer()) << "nothing is drawn before the sheet arrives";
    // Asked for before any frame has run, so the request for "walk" is still pending and is
    // overtaken.
    controller->Play("run");
    ASSERT_TRUE(FramesUntil([&] { return unit->texture() != nullptr; }));
    // The extra frames give the overtaken "walk" sheet time to arrive late. If it were still
    // accepted, it would replace "run" here and the checks below would fail.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(unit->texture()->name(), "run");
    EXPECT_EQ(BlockAt(0).GetTexture("_MainTex")->name(), "run");
    EXPECT_TRUE(unit->isPlaying());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SequenceFrameController, DestroyingTheControllerWhileSheetsLoadIsSafe) {
    controller->asyncLoad = true;
    controller->clips = {Clip("walk", {Unit("Troop/walk")})};
    controller->Play("walk");
    // No frame has run since Play, so the sheet is still on its way when its unit disappears. The
    // ten frames that follow let the load finish or be dropped, and a callback into the destroyed
    // unit would show up here.
    Host::Object::Destroy(go);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(IsLoaded("troop/walk")) << "the pending sheet's loader was given back";
}

TEST_F(SequenceFrameController, TheAttachedObjectIsShownWithItsClipAndDestroyedAtOnceOnASwitch) {
    SequenceFrameUVClip glowing = Clip("glow", {Unit("Troop/walk")});
    glowing.attachGoRes = "Troop/Glow";
    glowing.attachGoSpace.position = {0, 1, 0};
    // The angle is in degrees around each axis; 45 around z is read back below with a tolerance,
    // since Euler angles taken from a rotation can carry rounding.
    glowing.attachGoSpace.angle = {0, 0, 45};
    controller->clips = {glowing, Clip("plain", {Unit("Troop/walk")})};
    controller->Play("glow");
    Host::GameObject* attached = controller->attachGo();
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->name(), "Glow");
    EXPECT_EQ(attached->transform()->parent(), go->transform());
    EXPECT_EQ(attached->transform()->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_NEAR(attached->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    Host::Transform* spark = attached->transform()->Find("Spark");
    ASSERT_TRUE(spark);
    auto* sparkFields = spark->GetComponent<SequenceFrameTest::SequenceFrameSpark>();
    ASSERT_TRUE(sparkFields) << "the template's components are made";
    EXPECT_EQ(sparkFields->size, 3) << "with their fields";
    // The template stores the reference as a name. It has to resolve to this instance, so that
    // each attached object's child points at its own parent.
    EXPECT_EQ(sparkFields->owner.Get(), attached) << "a reference names the attached object itself";
    EXPECT_TRUE(IsLoaded("troop/glow"));

    // Both clips use the same sheet, so the attached object is the only thing that has to go. No
    // frame is stepped before the checks: it must be gone, and its bundle unloaded, when Play
    // returns.
    controller->Play("plain");
    EXPECT_FALSE(controller->attachGo());
    EXPECT_FALSE(Child("Glow"));
    EXPECT_FALSE(IsLoaded("troop/glow")) << "the attached object's loader was given back";
}

TEST(SequenceFrameClipTable, NumbersOutOfAnIntegerFieldsRangeAreTheReadersError) {
    struct Row {
        const char* unit;
        const char* error;
    };
    // Each value lies outside a 32-bit int and some would look harmless if merely cut down:
    // 4294967296 is 2^32 and would become 0, 18446744073709551615 is 2^64 - 1 and would become -1,
    // and -2147483649 is one below the minimum and would wrap to 2147483647. The 1e10 rows are
    // floating-point numbers in JSON, hence the ".0" in their messages.
    const Row rows[] = {
        {R"({"scaleX": 1e10})", "units[1].scaleX: 10000000000.0 is not a whole number that the field holds"},
        {R"({"scaleX": -1e10})", "units[1].scaleX: -10000000000.0 is not a whole number that the field holds"},
        {R"({"speed": 4294967296})", "units[1].speed: 4294967296 is not a whole number"},
        {R"({"filpY": 18446744073709551615})", "units[1].filpY: 18446744073709551615 is not a whole number"},
        {R"({"vertical": -2147483649})", "units[1].vertical: -2147483649 is not a whole number"},
    };
    for (const Row& row : rows) {
        // An empty unit goes first so that the bad one has index 1. The expected "units[1]" then
        // proves that the message names the real position.
        const nlohmann::json table = {{"units", {nlohmann::json::object(), nlohmann::json::parse(row.unit)}}};
        try {
            (void)SequenceFrameUVClip::FromJson(table);
            ADD_FAILURE() << row.unit << " was read";
        } catch (const SequenceFrameUVClipError& e) {
            // Only a part of the message is compared, so the reader may put other text around the
            // field path and value.
            EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
        }
    }
    // The edges of the range still read.
    const nlohmann::json edges = {{"units", {{{"scaleX", 2147483647}, {"scaleY", -2147483648}, {"speed", 2.0}}}}};
    // The speed is written as 2.0. A floating-point number is accepted for an integer field as
    // long as it is whole and in range.
    const SequenceFrameUVClip clip = SequenceFrameUVClip::FromJson(edges);
    EXPECT_EQ(clip.units.at(0).scaleX, 2147483647);
    EXPECT_EQ(clip.units.at(0).scaleY, -2147483648);
    EXPECT_EQ(clip.units.at(0).speed, 2);
}

TEST(SequenceFrameClipTable, FieldsAreReadByNameAndMissingOnesKeepTheirDefaults) {
    const nlohmann::json table = {
        {"clipName", "attack"},
        {"attachGoRes", "Troop/Glow"},
        {"attachGoSpace", {{"position", {1, 2, 3}}, {"angle", {0, 90, 0}}}},
        {"audio", {{"asset", "Audio/hit"}, {"loop", false}}},
        {"units",
         {{{"scaleX", 2}, {"filpX", -1}, {"speed", 250}, {"speedScale", 0.5}, {"delay", 0.25},
           {"textureRes", "Troop/walk"}, {"space", {{"position", {0, 1, 0}}}}},
          {{"textureRes", "Troop/run"}, {"horizontal", "bad"}}}}};
    // The second unit gives "horizontal" as a string. A value of the wrong type is passed over
    // without an exception, unlike a number out of range, which throws.
    const SequenceFrameUVClip clip = SequenceFrameUVClip::FromJson(table);
    EXPECT_EQ(clip.clipName, "attack");
    EXPECT_EQ(clip.attachGoRes, "Troop/Glow");
    EXPECT_EQ(clip.attachGoSpace.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(clip.attachGoSpace.angle, glm::vec3(0, 90, 0));
    EXPECT_EQ(clip.audio.asset, "Audio/hit");
    EXPECT_FALSE(clip.audio.loop);
    EXPECT_FALSE(clip.isPlaying());
    ASSERT_EQ(clip.units.size(), 2u);
    const SequenceFrameUVClipUnit& a = clip.units[0];
    EXPECT_EQ(a.scaleX, 2);
    // Left out of the table, as is filpY below. Both default to 1, which means one tile and no
    // mirroring.
    EXPECT_EQ(a.scaleY, 1);
    EXPECT_EQ(a.filpX, -1);
    EXPECT_EQ(a.filpY, 1);
    EXPECT_EQ(a.speed, 250);
    EXPECT_EQ(a.speedScale, 0.5f);
    EXPECT_EQ(a.delay, 0.25f);
    EXPECT_EQ(a.space.position, glm::vec3(0, 1, 0));
    EXPECT_EQ(a.textureRes, "Troop/walk");
    const SequenceFrameUVClipUnit& b = clip.units[1];
    EXPECT_EQ(b.horizontal, 8) << "a mistyped field keeps its default";
    EXPECT_EQ(b.vertical, 4);
    EXPECT_EQ(b.speed, 500);
    EXPECT_EQ(b.speedScale, 1.0f);
}

} // namespace
