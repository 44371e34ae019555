// Decode failures are explicit and logged with type, command and size; the
// -0.0 rule on the encode path and in merges; libprotobuf's own log reaches
// the host log.
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "protocol/support/WireTestSupport.h"
#include "protocol/Codec.h"
#include "protocol/CommandIds.h"
#include "protocol/MessageOps.h"
#include "protocol/Messages.h"

namespace {

using namespace WireTest;
namespace PB = TavikGame::PB;

// One malformed input. The type is the name without its package, cmd and the byte count are looked
// for in the log line, and why appears only in the trace of a failing row.
struct BadInput {
    const char* type;
    int cmd;
    std::string bytes;
    const char* why;
};

// 0B opens a group with field number 1 and 0C closes it, so Nested(2) is 0B 0B 0C 0C. The groups
// are balanced, which leaves depth as the only possible reason to refuse them.
std::string Nested(int depth) { return std::string(depth, '\x0B') + std::string(depth, '\x0C'); }

// Each row breaks one rule of the wire format. For example, "0A 05 01" announces five bytes and
// brings one, and 0F is field 1 with wire type 7 because 15 = 1 * 8 + 7. In the last row 08 AC 02
// is a good varint, 300, and only the text after it is short: it claims five bytes and has four.
// Nested(101) is one level past libprotobuf's default limit of 100.
const BadInput kBadInputs[] = {
    {"C2S_GetMapAreaInfo", 3001, Bytes("08"), "record ends early"},
    {"S2C_GetMapAreaInfo", 3001, Bytes("0A 05 01"), "length beyond the input"},
    {"S2C_GetMapMarkList", 3011, Bytes("12 05 08 07"), "sub-message claims more than remains"},
    {"S2C_GetMapAreaInfo", 3001, Bytes("08 FF FF FF FF FF FF FF FF FF FF 01"), "varint longer than ten bytes"},
    {"Push_MapTroopInfo301", 301, Bytes("00"), "tag with field number 0"},
    {"Push_MapTroopInfo301", 301, Bytes("08 01 00 08 02"), "tag 0 inside the body"},
    {"Push_BattleStart305", 305, Bytes("0F 01"), "wire type 7"},
    {"Push_BattleStart305", 305, Bytes("0E 01"), "wire type 6"},
    {"Push_BattleResult306", 306, Bytes("0C"), "end of a group never started"},
    {"Push_BattleResult306", 306, Bytes("0B 08 01"), "group never ended"},
    {"Push_MapView303", 303, Nested(101), "nested 101 deep"},
    {"Push_MapView303", 303, Nested(400), "nested 400 deep"},
    {"Push_ChatUnreadCount502", 502, Bytes("0A 02 C3 28"), "invalid UTF-8 in a text field"},
    {"S2C_GetMapMarkList", 3011, Bytes("12 05 08 07 12 01 FF"), "invalid UTF-8 in a nested text field"},
    {"Push_WoghTroop311", 311, Bytes("08 07 52 03 ED A0 80"), "a lone surrogate is not UTF-8"},
    {"S2C_GetMoveTroopDetail", 3003, Bytes("08 AC 02 12 05 31 32 2C 31"), "text ends early"},
};

// Every row decodes into a filled message, which must then still equal the snapshot taken before
// the call. The failure must be logged exactly once, so a second report of the same failure breaks
// the test too.
TEST(WireDecode, FailuresAreReportedAndLoggedAndLeaveTheTargetAlone) {
    for (const BadInput& bad : kBadInputs) {
        SCOPED_TRACE(std::string(bad.type) + ": " + bad.why);
        LogCapture log;
        auto target = NewMessage(bad.type);
        // A null message would be dereferenced by the next step, so an unknown type name ends the
        // whole test here, not just this row.
        ASSERT_NE(target, nullptr);
        // With an empty target, a decode that cleared it before failing would go unnoticed, since
        // the snapshot would be empty as well.
        Fill(*target, 1, 3); // something to keep
        // Only the base type is known here, so New() creates an empty message of the same concrete
        // type. The caller owns it, hence the unique_ptr.
        auto before = std::unique_ptr<google::protobuf::Message>(target->New());
        before->CopyFrom(*target);

        EXPECT_FALSE(PB::TryDecode(bad.bytes, bad.cmd, *target));
        EXPECT_TRUE(PB::Equals(*target, *before)) << "a failed decode must not change the target";
        const std::string size = std::to_string(bad.bytes.size()) + " bytes";
        EXPECT_EQ(log.Count({"Decode failed", "TavikGame.PB." + std::string(bad.type),
                             "command " + std::to_string(bad.cmd), size}),
                  1);
    }
}

TEST(WireDecode, TypedDecodeGivesNothingOnFailure) {
    LogCapture log;
    // 4A is field 9 with a length: five bytes are announced and two follow.
    EXPECT_FALSE(PB::Decode<PB::S2C_GetMapAreaInfo>(Bytes("4A 05 01 02"), 3001).has_value());
    // The sub-message claims three bytes where two remain. The good input below differs only in
    // that length, 02 instead of 03, so the length alone decides the result.
    EXPECT_FALSE(PB::Decode<PB::Push_MapTroopInfo301>(Bytes("12 03 08 01"), 301).has_value());
    EXPECT_EQ(log.Count({"Decode failed", "TavikGame.PB.Push_MapTroopInfo301", "command 301", "4 bytes"}), 1);
    const auto good = PB::Decode<PB::Push_MapTroopInfo301>(Bytes("12 02 08 01"), 301);
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->maptrooplist_size(), 1);
    EXPECT_EQ(good->maptrooplist(0).troopid(), 1);
}

// Fifty levels must not only decode but come back byte for byte, which shows that the codec keeps
// unknown fields instead of dropping them.
TEST(WireDecode, NestingWithinTheLibraryLimitIsAccepted) {
    // Unknown groups are the only way to nest deeply in these schemas.
    const auto shallow = PB::Decode<PB::Push_MapView303>(Nested(50), 303);
    ASSERT_TRUE(shallow.has_value());
    EXPECT_EQ(Hex(PB::Encode(*shallow)), Hex(Nested(50)));
}

// C3 opens a two-byte character, but 28 is not a continuation byte. The valid field after it, 10
// 02, does not save the message: the whole decode fails and leaves two log records, one from each
// layer.
TEST(WireDecode, InvalidUtf8IsReportedThroughTheHostLog) {
    LogCapture log;
    EXPECT_FALSE(PB::Decode<PB::Push_ChatUnreadCount502>(Bytes("0A 02 C3 28 10 02"), 502));
    // libprotobuf names the field; the codec names type, command and size.
    EXPECT_EQ(log.Count({"libprotobuf ERROR", "TavikGame.PB.Push_ChatUnreadCount502.chatId", "UTF-8"}), 1);
    EXPECT_EQ(log.Count({"Decode failed", "TavikGame.PB.Push_ChatUnreadCount502", "command 502", "6 bytes"}), 1);
}

// The client's own texts are UTF-8 by construction; one that is not is still
// written, and libprotobuf's report of it reaches the host log, naming the
// field (a peer will refuse the whole message).
TEST(WireEncode, InvalidUtf8TextIsReportedThroughTheHostLog) {
    LogCapture log;
    PB::C2S_ClientDevice device;
    // E2 starts a three-byte character and only 82 follows. The text is eight bytes long, six for
    // "Pixel " and two for the fragment, which is the 08 after the tag in the expected output.
    device.set_devicename(std::string("Pixel \xE2\x82", 8)); // a character cut in half
    const std::string bytes = PB::Encode(device);
    EXPECT_EQ(Hex(bytes), "12 08 50 69 78 65 6C 20 E2 82");
    EXPECT_EQ(log.Count({"libprotobuf ERROR", "TavikGame.PB.C2S_ClientDevice.deviceName", "UTF-8"}), 1);
}

// The same reward is encoded twice, first with its negative zeros in place and then after they are
// cleared in the message itself. Both must give the same bytes.
TEST(WireEncode, NegativeZeroIsClearedOnlyInTheEncodedCopy) {
    PB::RewardInfo reward;
    auto* equipment = reward.add_equipmentreward();
    equipment->set_proid(2);
    equipment->set_attack(-0.0);
    equipment->set_charisma(-0.0);
    equipment->set_speed(2.0);
    EXPECT_TRUE(PB::ContainsNegativeZero(reward));
    const std::string bytes = PB::Encode(reward);
    // 0A 0B opens an element of 11 bytes: 08 02 is the proid, 29 is field 5 as a fixed 64-bit
    // value, and eight bytes hold 2.0. Neither negative zero is written.
    EXPECT_EQ(Hex(bytes), "0A 0B 08 02 29 00 00 00 00 00 00 00 40");
    // The size has to follow the same rule as the encoder, 13 bytes here. A size taken from the
    // untouched message would count the two negative zeros as well.
    EXPECT_EQ(PB::EncodedSize(reward), bytes.size());
    // -0.0 == 0.0 is true in C++, so only the sign bit can show that the caller's message was left
    // alone.
    EXPECT_TRUE(std::signbit(reward.equipmentreward(0).attack()));

    PB::ClearNegativeZeroDoubles(reward);
    EXPECT_FALSE(PB::ContainsNegativeZero(reward));
    EXPECT_FALSE(std::signbit(reward.equipmentreward(0).attack()));
    EXPECT_EQ(PB::Encode(reward), bytes);
}

TEST(WireEncode, OnlyTypesThatHoldDoublesNeedTheCopy) {
    EXPECT_TRUE(PB::HasDoubleFields(PB::EquipmentReward::descriptor()));
    EXPECT_TRUE(PB::HasDoubleFields(PB::ViewAppointOfficer::descriptor()));
    EXPECT_TRUE(PB::HasDoubleFields(PB::RewardInfo::descriptor()));
    // The answer covers nested types: this push reaches its doubles through the equipment records
    // in its reward.
    EXPECT_TRUE(PB::HasDoubleFields(PB::Push_NPCReward309::descriptor()));
    EXPECT_TRUE(PB::HasDoubleFields(PB::Push_LoginReward409::descriptor()));
    EXPECT_TRUE(PB::HasDoubleFields(PB::S2C_ReciveGameProgressReward::descriptor()));
    // This message contains a marchlineinfo, so false here also says that no double hides in the
    // nested type.
    EXPECT_FALSE(PB::HasDoubleFields(PB::MapTroopInfo::descriptor()));
    EXPECT_FALSE(PB::HasDoubleFields(PB::S2C_GetMapAreaInfo::descriptor()));
    EXPECT_FALSE(PB::HasDoubleFields(PB::CommonReward::descriptor()));
}

// The library itself takes a -0.0 in a merge; the project's merge helper
// treats it like 0.0 (not taken) and appends list elements as they are.
TEST(WireMerge, NegativeZeroOfTheSourceIsNotTaken) {
    PB::EquipmentReward into;
    into.set_attack(5.0);
    into.set_speed(1.0);
    PB::EquipmentReward from;
    from.set_attack(-0.0);
    from.set_speed(2.0);

    // The library merge works on a copy, so the project's helper below starts from the same 5.0
    // and 1.0.
    PB::EquipmentReward library = into;
    library.MergeFrom(from);
    EXPECT_TRUE(std::signbit(library.attack())) << "the library merges by bit pattern";

    PB::Merge(into, from);
    // The attack keeps 5.0 because the source's -0.0 counts as unset, while the ordinary 2.0
    // replaces the speed of 1.0.
    EXPECT_EQ(into.attack(), 5.0);
    EXPECT_EQ(into.speed(), 2.0);
    EXPECT_TRUE(std::signbit(from.attack())) << "the source is not changed";

    PB::RewardInfo list;
    PB::RewardInfo more;
    more.add_equipmentreward()->set_attack(-0.0);
    PB::Merge(list, more);
    ASSERT_EQ(list.equipmentreward_size(), 1);
    EXPECT_TRUE(std::signbit(list.equipmentreward(0).attack())) << "appended elements are kept as they are";
}

TEST(WireMerge, MergeRules) {
    // Lists append, set scalars and texts replace, defaults change nothing.
    PB::Push_MapViewChange304 view;
    view.add_addcellid(1);
    view.add_addcellid(2);
    PB::Push_MapViewChange304 more;
    more.add_addcellid(3);
    PB::Merge(view, more);
    // The list is packed: one tag, a length of 3, then the old elements followed by the new one.
    EXPECT_EQ(Hex(PB::Encode(view)), "0A 03 01 02 03");

    PB::MapTroopInfo troop;
    troop.set_troopid(5);
    troop.set_troopname("ab");
    troop.mutable_marchlineinfo()->set_nextmapid(7);
    troop.mutable_marchlineinfo()->set_speed(100);
    const PB::MapTroopInfo original = troop;
    PB::Merge(troop, PB::MapTroopInfo());
    EXPECT_TRUE(PB::Equals(troop, original)) << "merging a message at its defaults changes nothing";

    PB::MapTroopInfo update;
    // Only two values are set in the update. The nested message is merged field by field and not
    // replaced, so nextmapid goes from 7 to 9 while speed stays at 100.
    update.set_relation(2);
    update.mutable_marchlineinfo()->set_nextmapid(9);
    PB::Merge(troop, update);
    EXPECT_EQ(troop.troopid(), 5);
    EXPECT_EQ(troop.relation(), 2);
    EXPECT_EQ(troop.troopname(), "ab");
    EXPECT_EQ(troop.marchlineinfo().nextmapid(), 9);
    EXPECT_EQ(troop.marchlineinfo().speed(), 100);

    // Unknown records of the source are merged.
    auto withUnknown = PB::Decode<PB::Push_BattleStart305>(Bytes("38 05"), 305);
    ASSERT_TRUE(withUnknown);
    PB::Push_BattleStart305 start;
    start.set_cellid(1);
    PB::Merge(start, *withUnknown);
    EXPECT_EQ(Hex(PB::Encode(start)), "08 01 38 05");

    // A message merged into itself, and a type mismatch, do not abort.
    PB::Merge(view, view);
    EXPECT_EQ(view.addcellid_size(), 6);
    LogCapture log;
    PB::Merge(view, troop);
    EXPECT_EQ(view.addcellid_size(), 6);
    EXPECT_EQ(log.Count({"Merge refused", "TavikGame.PB.MapTroopInfo", "TavikGame.PB.Push_MapViewChange304"}), 1);
}

// 52 is field 10 with a length. After the text is set to empty, neither tag nor length is written,
// and the encoding is zero bytes long.
TEST(WireEncode, ClearingATextKeepsItOffTheWire) {
    // The setter of a text takes any text; the empty text clears the field.
    PB::MapTroopInfo troop;
    troop.set_troopname("ab");
    EXPECT_EQ(Hex(PB::Encode(troop)), "52 02 61 62");
    troop.set_troopname("");
    EXPECT_EQ(PB::Encode(troop), "");
}

// Changes are made to the copies and checked on the originals, once for a nested message and once
// for a list element. If a copy shared its nested message, the 7 would read as 8.
TEST(WireEncode, CopiesAreDeep) {
    PB::MapTroopInfo troop;
    troop.mutable_marchlineinfo()->set_nextmapid(7);
    PB::MapTroopInfo copy(troop); // the copy constructor is the clone
    copy.mutable_marchlineinfo()->set_nextmapid(8);
    EXPECT_EQ(troop.marchlineinfo().nextmapid(), 7);
    PB::Push_MapTroopInfo301 push;
    push.add_maptrooplist()->CopyFrom(troop);
    PB::Push_MapTroopInfo301 pushCopy;
    pushCopy.CopyFrom(push);
    pushCopy.mutable_maptrooplist(0)->set_troopid(3);
    // The troop never had an id, so the original still reads the default 0 although its copy now
    // holds 3.
    EXPECT_EQ(push.maptrooplist(0).troopid(), 0);
}

} // namespace
