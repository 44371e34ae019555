// Every example encoding of the message contract and of the schemas, byte for
// byte, and the decoding rules: unknown fields kept and written back, unknown
// enumeration values kept, packed and unpacked lists, last occurrence wins,
// sub-messages merged.
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "protocol/support/WireTestSupport.h"
#include "protocol/Codec.h"
#include "protocol/MessageOps.h"
#include "protocol/Messages.h"

namespace {

using namespace WireTest;
namespace PB = TavikGame::PB;

// Stands for the first nine bytes of a negative varint. Nine bytes with the continuation bit set
// carry 63 one bits, and the " 01" that each row adds carries the 64th, so -1 takes ten bytes even
// in an int32 field. Both macros are joined to their neighbours by string literal concatenation,
// so the separating spaces must stand in the neighbouring literals.
#define FF9 "FF FF FF FF FF FF FF FF FF"
#define ONE_D "00 00 00 00 00 00 F0 3F" // 1.0 as a little-endian double

// One row for EncodeByteForByte. The text and the hex describe the same message independently of
// each other, so a change to a field number or field type in the schema shows up as a mismatch
// between them.
struct Example {
    const char* type;
    // A field written here with its default value, such as "cellId: 0", leaves no bytes, while an
    // empty sub-message such as "reward { }" counts as set and does.
    const char* text; // the message in text form ("" for a new message)
    // Spaced hex pairs that Bytes turns into the raw string. An empty string means that the
    // message encodes to zero bytes.
    const char* hex;  // its encoding
    // False where encoding loses something that Equals looks at. That is the "attack: -0" row: the
    // sign of the zero is not written, so the decoded message holds +0 and differs from the
    // source.
    bool roundTrip;   // the encoding decodes back to an equal message
};

// To work out a row by hand, a key is field number * 8 + wire type (0 varint, 1 eight-byte double,
// 2 length-prefixed), itself written as a varint. "18" is field 3 as a varint. From field 16 on
// the key takes two bytes: vigorMax is field 16, 16 * 8 = 128, hence "80 01". Values use the same
// scheme: 300 is "AC 02", since 0x2C + 2 * 128 = 300. Fields must be listed in ascending number
// order in the hex, whatever order the text uses, as the allianceFavorite and globalMapInfo rows
// show.
const Example kExamples[] = {
    // Messages at their defaults encode to nothing.
    {"TroopDetail", "", "", true},
    {"C2S_Heartbeat", "", "", true},
    {"S2C_Heartbeat", "", "", true},
    {"C2S_GetGameProgressList", "", "", true},
    {"C2S_GetSeasonInfo", "", "", true},
    {"S2C_ClientDevice", "", "", true},
    {"S2C_KochavaAttribution", "", "", true},
    {"S2C_BindAccount", "", "", true},
    {"C2S_ClientDevice", "", "", true},
    {"C2S_OccupyFieldTest", "cellId: 0", "", true},
    {"C2S_FinishTaskChapterTest", "", "", true},
    {"S2C_OccupyFieldTest", "", "", true},
    {"S2C_ModifyResourceTest", "", "", true},
    {"S2C_DiscardFieldTest", "", "", true},
    {"S2C_FinishPeaceTimeTest", "", "", true},
    {"S2C_FinishBuildingConstructionTest", "", "", true},
    {"S2C_FinishTaskChapterTest", "", "", true},
    {"Push_Relogin204", "", "", true},
    {"Push_MapRefresh310", "", "", true},
    {"Push_ClearWoghTroop312", "", "", true},
    {"Push_LostTroopFocus313", "", "", true},
    {"Push_HuntSelectLevel418", "", "", true},
    {"C2S_CancelFocus", "", "", true},
    {"C2S_GetMapMarkList", "", "", true},
    {"C2S_GetGlobalMapInfo", "", "", true},
    {"S2C_DiscardField", "", "", true},
    {"S2C_CancelDiscardField", "", "", true},
    {"S2C_AddMapFavorite", "", "", true},
    {"S2C_RemoveMapFavorite", "", "", true},
    {"S2C_Scout", "", "", true},
    {"Push_MapTroopMiss302", "", "", true},
    {"S2C_GetMapAreaInfo", "", "", true},
    {"S2C_GetMapCellInfo", "", "", true},
    {"RewardInfo", "", "", true},
    {"Push_AllianceFavorite413", "", "", true},
    {"Push_IncreaseAlarmNotification508", "", "", true},
    {"S2C_ReciveGameProgressReward", "", "", true},
    {"Push_IsHanveHorse421", "isHave: false", "", true},
    {"OccupiedTownDetail", "allianceRelation: HOME", "", true},

    // Negative int32 and int64 values take ten bytes.
    {"TroopDetail", "troopId: -1", "08 " FF9 " 01", true},
    {"CommonReward", "amount: -1", "18 " FF9 " 01", true},
    {"C2S_GetGameProgressInfo", "id: -1", "08 " FF9 " 01", true},
    {"C2S_FinishBuildingConstructionTest", "buildingId: -1", "08 " FF9 " 01", true},
    {"MarchLineInfo", "nextMapId: -1", "08 " FF9 " 01", true},
    {"C2S_Scout", "targetCellId: -1", "08 " FF9 " 01", true},
    {"MapTroopInfo", "armyId: -99", "18 9D FF FF FF FF FF FF FF FF 01", true},
    {"MapTroopInfo", "actionEndTime: -1", "60 " FF9 " 01", true},
    {"Push_MapTroopMiss302", "trooopIds: -1", "0A 0A " FF9 " 01", true},
    {"CellCoverInfo", "cellId: 7 coverType: 1 coverId: 9 relationType: -1 isBorrow: true",
     "08 07 10 01 18 09 20 " FF9 " 01 48 01", true},

    // Common.
    {"CommonText", "textKey: 5 params { type: ITEM_ID value: '12' }", "08 05 12 06 08 0F 12 02 31 32", true},
    {"EquipmentReward", "proId: 7 attack: 1.5", "08 07 11 00 00 00 00 00 00 F8 3F", true},
    {"EquipmentReward", "proId: 7 attack: -0", "08 07", false},
    {"EquipmentReward", "attack: 1 intelligence: 1 leadership: 1 speed: 1 politics: 1 charisma: 1",
     "11 " ONE_D " 19 " ONE_D " 21 " ONE_D " 29 " ONE_D " 31 " ONE_D " 39 " ONE_D, true},
    {"ViewAppointOfficer", "politics: 1 charisma: 1 additionValue1: 1 additionValue2: 1 additionValue3: 1",
     "19 " ONE_D " 21 " ONE_D " 59 " ONE_D " 61 " ONE_D " 69 " ONE_D, true},
    {"TroopDetail", "troopId: 1 vigorMax: 100 isWound: true", "08 01 80 01 64 B0 01 01", true},
    {"TroopDetail",
     "vigorMax: 1 vigorMin: 1 startCellId: 1 startRegion: 1 endCellId: 1 endRegion: 1 isWound: true"
     " conscriptFinishTime: 1 belongCityId: 1 woundArmyAmount: 1",
     "80 01 01 88 01 01 90 01 01 98 01 01 A0 01 01 A8 01 01 B0 01 01 B8 01 01 C0 01 01 C8 01 01", true},
    {"CommonReward", "type: 1 proId: 1001 amount: 5", "08 01 10 E9 07 18 05", true},
    {"RewardInfo", "itemReward { type: 1 proId: 2 amount: 3 }", "12 06 08 01 10 02 18 03", true},
    {"RewardInfo", "itemReward { }", "12 00", true},
    {"RewardInfo", "equipmentReward { proId: 1 } itemReward { proId: 2 } messageReward { proId: 3 }",
     "0A 02 08 01 12 02 10 02 1A 02 10 03", true},
    {"ShareTroopInfo", "troopShareId: 9 officerInfo { proId: 1 } officerInfo { proId: 2 }",
     "08 09 12 02 08 01 12 02 08 02", true},
    {"ShareReportInfo", "leftOfficerInfo { }", "22 00", true},
    {"TroopInfoList", "armyClass: 3 twoOfficerProId: 2", "50 03 70 02", true},
    {"TroopInfoList",
     "armyClass: 1 armyAmount: 1 twoOfficerProId: 1 threeOfficerProId: 1 isTroopExp: true"
     " conscriptFinishTime: 1 woundFinishTime: 1 vigorEnoughTime: 1",
     "50 01 58 01 70 01 78 01 80 01 01 88 01 01 90 01 01 98 01 01", true},
    {"MsgItem", "content: 'h\\303\\251llo'", "22 06 68 C3 A9 6C 6C 6F", true},

    // CoreClient2Server and TestClient2Server.
    {"C2S_ClientDevice", "deviceType: 'PC'", "0A 02 50 43", true},
    {"S2C_ReciveGameProgressReward", "reward { }", "0A 00", true},
    {"S2C_GetGameProgressInfo",
     "isAllianceProgress: true finishAlliance { allianceId: 1 } finishAlliance { allianceName: 'a' }"
     " isReward: false isCanReciveReward: true",
     "20 01 2A 02 08 01 2A 03 12 01 61 40 01", true},
    {"S2C_GetSeasonInfo", "isOccupyingCenterTown: true", "48 01", true},
    {"C2S_ModifyResourceTest", "targetAmount: 300", "08 AC 02", true},

    // ServerPush.
    {"Push_MapView303", "cellId: 1 cellId: 300", "0A 03 01 AC 02", true},
    {"Push_MapView303", "cellId: 1 cellId: 2 cellId: 300", "0A 04 01 02 AC 02", true},
    {"Push_MapTroopMiss302", "trooopIds: 1 trooopIds: 2", "0A 02 01 02", true},
    {"Push_MapViewChange304", "addCellId: 3 lostCellId: 4", "0A 01 03 12 01 04", true},
    {"MapTroopInfo", "troopId: 5 isProtect: true", "08 05 98 01 01", true},
    {"MapTroopInfo", "marchLineInfo { }", "92 01 00", true},
    {"MapTroopInfo", "rivalArtResourceId: 1", "80 01 01", true},
    {"MapTroopInfo", "troopId: 5 troopName: 'ab' marchLineInfo { nextMapId: 7 }",
     "08 05 52 02 61 62 92 01 02 08 07", true},
    {"MapTroopInfo", "rivalArtResourceId: 1 troopOfficerProId: 1 marchLineInfo { } isProtect: true",
     "80 01 01 88 01 01 92 01 00 98 01 01", true},
    {"Push_ProtectReturnRes417", "res1: 1 res2: 2 res4: 3", "08 01 10 02 18 03", true},
    {"Push_ProtectReturnRes417", "res4: 5", "18 05", true},
    {"Push_AllianceFavorite413", "favorites { cellId: 7 }", "0A 02 08 07", true},
    {"Push_AllianceFavorite413", "favorites { cellId: 7 } favorites { cellId: 8 createTime: 1 }",
     "0A 02 08 07 0A 04 08 08 10 01", true},
    {"Push_AlarmNotifications507", "AlarmNotification { } AlarmNotification { }", "0A 00 0A 00", true},
    {"Push_IncreaseAlarmNotification508", "AlarmNotification { level: 1 troopId: 2 }", "0A 04 08 01 10 02", true},
    {"Push_DecreaseAlarmNotification509", "level: 1 troopId: 2", "08 01 10 02", true},
    {"Push_ChatUnreadCount502", "chatId: 'abc' unreadCount: 2", "0A 03 61 62 63 10 02", true},
    {"Push_IsHanveHorse421", "isHave: true", "08 01", true},
    {"Push_BattleResult306", "result: 3", "10 03", true},
    {"Push_PlayerAllianceInfo513", "allianceId: 4294967296 allianceGroup: 9000000000",
     "08 80 80 80 80 10 18 80 B4 C4 C3 21", true},
    {"Push_WoghTroop311", "marchSteps: '12,13,'", "52 06 31 32 2C 31 33 2C", true},

    // MapClient2Server.
    {"C2S_GetMapAreaInfo", "centerCellId: 300 radius: 5", "08 AC 02 10 05", true},
    {"C2S_GetMapAreaInfo", "centerCellId: 0 radius: 5", "10 05", true},
    {"S2C_GetMapAreaInfo", "colletCellId: 1 colletCellId: 300 cellIds: 1 cellIds: 2",
     "0A 03 01 AC 02 4A 02 01 02", true},
    {"CellCoverInfo", "cellId: 7 coverType: 1 coverId: 9 isBorrow: true", "08 07 10 01 18 09 48 01", true},
    {"CityMapInfo", "cityName: 'abc'", "22 03 61 62 63", true},
    {"CityMapInfo", "constructionEndTime: 1", "68 01", true},
    {"GarrisonTroopInfo", "officerProId: 1 level: 2 armyAmount: 3 armyId: 4 layer: 5",
     "08 01 10 02 18 03 30 05 E0 02 04", true},
    {"GarrisonTroopInfo", "armyId: 1", "E0 02 01", true},
    {"CellDetail", "resourceType: 1 garrisonTroopInfos { armyId: 1 }", "08 01 2A 03 E0 02 01", true},
    {"TopInfo", "rank: 1 PlayerName: 'abc' score: 7", "08 01 12 03 61 62 63 18 07", true},
    {"S2C_GetMapCellInfo", "cellCoverDetail { }", "12 00", true},
    {"CellCoverDetail", "cityCoverDetail { } fieldCoverDetail { }", "1A 00 22 00", true},
    {"TownCoverDetail", "isOccupied: false occupiedTownDetail { }", "6A 00", true},
    {"OccupiedTownDetail", "allianceRelation: HOSTILE", "38 03", true},
    {"C2S_GetMoveTroopDetail", "troopId: 300", "08 AC 02", true},
    {"S2C_GetMoveTroopDetail", "troopId: 300 steps: '12,13'", "08 AC 02 12 05 31 32 2C 31 33", true},
    {"S2C_ReceiveCellOccupyReward", "cellId: 1500 count: 0 resourceType: 2", "08 DC 0B 18 02", true},
    {"C2S_AddMapFavorite", "cellId: 7 markName: 'abc'", "08 07 12 03 61 62 63", true},
    {"S2C_GetMapMarkList", "mapFavorite { cellId: 7 name: 'a' }", "12 05 08 07 12 01 61", true},
    {"S2C_GetMapMarkList", "mapMark { }", "0A 00", true},
    {"S2C_GetGlobalMapInfo", "globalMapField { cellId: 1 } globalMapTown { townId: 2 relation: 3 }",
     "12 04 08 02 10 03 1A 02 08 01", true},
    {"MapMark", "constructionEndTime: 1 destructionEndTime: 2", "40 01 48 02", true},
    {"CellOfficerInfo", "isAwaken: true cellSkillInfos { skillId: 1 }", "48 01 52 02 08 01", true},
    {"CellTroopInfo", "armyId: 1 layer: 2 cellOfficerInfos { }", "08 01 10 02 1A 00", true},
};

// Checks each row in both directions: text to bytes through Encode, then bytes to message through
// TryDecode. The second half starts from the expected bytes, not from the encoder's output, so an
// encoder and a decoder that share the same mistake cannot cancel each other out.
TEST(WireExamples, EncodeByteForByte) {
    for (const Example& example : kExamples) {
        // The assertions sit in a loop and share their line numbers, so without this trace a
        // failure would not tell which row it belongs to.
        SCOPED_TRACE(std::string(example.type) + " { " + example.text + " }");
        auto message = Make(example.type, example.text);
        // An ASSERT ends the whole test, not just this row, so rows after a failing one are not
        // run. It has to come before the dereference below.
        ASSERT_NE(message, nullptr);
        const std::string expected = Bytes(example.hex);
        const std::string encoded = PB::Encode(*message);
        // Both sides go through Hex so that a failure prints readable byte pairs instead of raw
        // binary, and so that spacing in the table does not matter.
        EXPECT_EQ(Hex(encoded), Hex(expected));
        // The size is held against the expected bytes, so it must leave out whatever the encoder
        // leaves out, a negative zero for example.
        EXPECT_EQ(PB::EncodedSize(*message), expected.size());
        if (!example.roundTrip) continue;
        // Decoding starts from a fresh message of the same type, so no value from the source
        // message can hide a field that the decoder missed.
        auto decoded = NewMessage(example.type);
        ASSERT_TRUE(PB::TryDecode(expected, 0, *decoded));
        EXPECT_TRUE(PB::Equals(*decoded, *message)) << PB::ToDiagnosticString(*decoded);
        // Messages that compare equal must hash alike, or lookups in hashed containers would miss
        // them. One side was built from text and the other from bytes, so the hash may not depend
        // on how a message came about.
        EXPECT_EQ(PB::Hash(*decoded), PB::Hash(*message));
    }
}

// The examples above that need more than the bytes.
TEST(WireExamples, PresenceOfSubMessagesSurvivesDecoding) {
    // "22 00" is field 4, length-prefixed, with length zero. The field has no content, yet its key
    // alone makes it present, while the field that never occurs stays absent.
    const auto report = PB::Decode<PB::ShareReportInfo>(Bytes("22 00"), 0);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->has_leftofficerinfo());
    EXPECT_FALSE(report->has_rightofficerinfo());

    // Zero bytes are valid input and give a message at its defaults, not a failed decode. The
    // missing reward must be told apart from the empty one decoded next.
    const auto reward = PB::Decode<PB::S2C_ReciveGameProgressReward>(Bytes(""), 0);
    ASSERT_TRUE(reward);
    EXPECT_FALSE(reward->has_reward());
    const auto emptyReward = PB::Decode<PB::S2C_ReciveGameProgressReward>(Bytes("0A 00"), 0);
    ASSERT_TRUE(emptyReward);
    EXPECT_TRUE(emptyReward->has_reward());
    // Present and empty at once: the reward itself has no bytes, so only has_reward tells this
    // message from the one above.
    EXPECT_EQ(emptyReward->reward().ByteSizeLong(), 0u);

    // Key "12" is field 2, cellCoverDetail. The two sibling sub-messages are checked as well, so
    // setting one must not make the others appear.
    const auto cell = PB::Decode<PB::S2C_GetMapCellInfo>(Bytes("12 00"), 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->has_cellcoverdetail());
    EXPECT_FALSE(cell->has_celldetail());
    EXPECT_FALSE(cell->has_npceventdetail());

    const auto alarm = PB::Decode<PB::Push_IncreaseAlarmNotification508>(Bytes(""), 0);
    ASSERT_TRUE(alarm);
    EXPECT_FALSE(alarm->has_alarmnotification());

    // For a repeated field an empty record is still an element. Dropping it would shorten the list
    // and shift the index of those that follow.
    const auto marks = PB::Decode<PB::S2C_GetMapMarkList>(Bytes("0A 00"), 0);
    ASSERT_TRUE(marks);
    ASSERT_EQ(marks->mapmark_size(), 1);
    // The element must equal a newly built MapMark, so nothing but defaults may come out of a
    // zero-length record.
    EXPECT_TRUE(PB::Equals(marks->mapmark(0), PB::MapMark()));

    // Two identical empty records stay two elements. Merging repeated occurrences applies to
    // singular sub-messages, not to lists.
    const auto alarms = PB::Decode<PB::Push_AlarmNotifications507>(Bytes("0A 00 0A 00"), 0);
    ASSERT_TRUE(alarms);
    EXPECT_EQ(alarms->alarmnotification_size(), 2);

    // Presence also has to work with a two-byte key: "92 01" is 0x12 + 128 = 146 = 18 * 8 + 2, so
    // field 18, length-prefixed.
    const auto troop = PB::Decode<PB::MapTroopInfo>(Bytes("92 01 00"), 0);
    ASSERT_TRUE(troop);
    EXPECT_TRUE(troop->has_marchlineinfo());

    // The length prefix counts bytes, not characters: the accented letter takes two bytes in UTF-8
    // (C3 A9), so five characters give length 6.
    const auto item = PB::Decode<PB::MsgItem>(Bytes("22 06 68 C3 A9 6C 6C 6F"), 0);
    ASSERT_TRUE(item);
    // A hex escape in a C++ literal runs on for as long as hex digits follow. It ends here because
    // 'l' is not one; text that goes on with a to f or a digit would need the literal split.
    EXPECT_EQ(item->content(), "h\xC3\xA9llo");
    EXPECT_FALSE(item->has_playerinfo() || item->has_occupytext() || item->has_sharetroop() ||
                 item->has_sharereport() || item->has_systemtext());
}

// The first four fields that get written (1, 2, 3 and 6) take a one-byte key and a one-byte value
// each, 8 bytes together. Field 44 has the key 44 * 8 = 352, which is "E0 02", and with its value
// takes 3 more, giving 11.
TEST(WireExamples, GarrisonTroopInfoSizeCountsTwoKeyBytesForField44) {
    PB::GarrisonTroopInfo troop;
    troop.set_officerproid(1);
    troop.set_level(2);
    troop.set_armyamount(3);
    troop.set_armyid(4);
    troop.set_layer(5);
    EXPECT_EQ(troop.ByteSizeLong(), 11u);
    // The library's own size and the codec's size must agree here, as no field holds a negative
    // zero.
    EXPECT_EQ(PB::EncodedSize(troop), 11u);
}

// Numbers without a name in the schema must pass through unchanged, so that a peer with a newer
// schema loses nothing. They stay in the typed field instead of moving to the unknown records,
// which is why the getter can return them.
TEST(WireExamples, EnumerationValuesTheSchemaDoesNotName) {
    // Field 1 as a varint with the value 0x1E = 30.
    const auto param = PB::Decode<PB::CommonTextParam>(Bytes("08 1E"), 0);
    ASSERT_TRUE(param);
    EXPECT_EQ(static_cast<int>(param->type()), 30);
    EXPECT_EQ(Hex(PB::Encode(*param)), "08 1E");
    PB::CommonTextParam built;
    // The cast is the way to put an unnamed number into an enumeration field. The message built
    // like this must equal the decoded one, which shows that decoding leaves no extra trace.
    built.set_type(static_cast<PB::CommonTextParamType>(30));
    EXPECT_TRUE(PB::Equals(*param, built));

    // Key "38" is field 7 as a varint, and 0x63 is 99.
    const auto town = PB::Decode<PB::OccupiedTownDetail>(Bytes("38 63"), 0);
    ASSERT_TRUE(town);
    EXPECT_EQ(static_cast<int>(town->alliancerelation()), 99);
    EXPECT_EQ(Hex(PB::Encode(*town)), "38 63");
    PB::OccupiedTownDetail other;
    // 98 is compared with 99 to show that unnamed values are told apart by number and not folded
    // into a single "unrecognised" value.
    other.set_alliancerelation(static_cast<PB::AllianceRelation>(98));
    EXPECT_FALSE(PB::Equals(*town, other));
}

// The codec treats -0.0 as the default of a double and leaves it out, as it does +0.0. Equality is
// stricter than the encoding: it sees the sign, so equal bytes do not imply equal messages.
TEST(WireExamples, NegativeZeroIsNotWrittenAndReadsBackAsZero) {
    PB::EquipmentReward reward;
    reward.set_proid(7);
    reward.set_attack(-0.0);
    const std::string bytes = PB::Encode(reward);
    EXPECT_EQ(Hex(bytes), "08 07");
    // Encode must not normalise the zero inside the message it was given. The sign is checked
    // after encoding for that reason.
    EXPECT_TRUE(std::signbit(reward.attack())) << "the caller's message is left as it was";
    const auto back = PB::Decode<PB::EquipmentReward>(bytes, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->attack(), 0.0);
    // Needed beside the line above, because -0.0 == 0.0 is true in floating point and the
    // comparison alone would accept either sign.
    EXPECT_FALSE(std::signbit(back->attack()));

    // Two records that differ only in the sign of a zero are not equal,
    // although both encode to the same bytes.
    PB::EquipmentReward positive = reward;
    // Starting from a copy keeps every other field the same, so the sign of this zero is the sole
    // difference between the two messages.
    positive.set_attack(0.0);
    EXPECT_EQ(PB::Encode(positive), bytes);
    EXPECT_FALSE(PB::Equals(reward, positive));

    // Inside lists and sub-messages too.
    PB::Push_NPCReward309 push;
    // The zero sits two levels down, in a list element inside a sub-message, so each enclosing
    // length prefix depends on its being left out.
    push.mutable_reward()->add_equipmentreward()->set_attack(-0.0);
    push.mutable_reward()->mutable_equipmentreward(0)->set_proid(1);
    // Writing the double would add 9 bytes (one key byte and eight value bytes): the element's
    // length would go from 02 to 0B and the outer one from 04 to 0D. A prefix computed before the
    // zero is dropped would therefore spoil the record.
    EXPECT_EQ(Hex(PB::Encode(push)), "2A 04 0A 02 08 01");
    EXPECT_EQ(PB::EncodedSize(push), 6u);
    PB::ViewAppointOfficer officer;
    // With nothing else set the whole message shrinks to zero bytes, as if it were new.
    officer.set_additionvalue3(-0.0);
    EXPECT_EQ(PB::Encode(officer), "");
}

// NaN is not equal to zero, so it counts as a value and is written. Its payload bits have to
// survive the trip, and equality goes by those bits.
TEST(WireExamples, NaNIsWrittenAndReadsBackWithItsBits) {
    // Building the value from its bit pattern fixes the payload, here 0x123 in the low bits, which
    // ordinary arithmetic or a library NaN constant would not guarantee.
    const double nan = std::bit_cast<double>(uint64_t{0x7FF8000000000123});
    PB::EquipmentReward reward;
    reward.set_attack(nan);
    const std::string bytes = PB::Encode(reward);
    // Key "11" is field 2 with an eight-byte value, followed by the pattern with its low byte
    // first, so the payload shows up as "23 01".
    EXPECT_EQ(Hex(bytes), "11 23 01 00 00 00 00 F8 7F");
    const auto back = PB::Decode<PB::EquipmentReward>(bytes, 0);
    ASSERT_TRUE(back);
    // The bits are compared, not the doubles, because NaN == NaN is false and the check would fail
    // on a correct result.
    EXPECT_EQ(std::bit_cast<uint64_t>(back->attack()), 0x7FF8000000000123u);
    // This passes only if Equals compares doubles by their bits. The same rule makes the two zeros
    // unequal in the test above.
    EXPECT_TRUE(PB::Equals(*back, reward));
    PB::EquipmentReward otherNaN;
    // Another NaN whose payload differs (0x124 against 0x123), so treating all NaN values as equal
    // would fail the next check.
    otherNaN.set_attack(std::bit_cast<double>(uint64_t{0x7FF8000000000124}));
    EXPECT_FALSE(PB::Equals(otherNaN, reward));
}

// Decoding rules: input bytes, the known fields they give, and the bytes the
// decoded message encodes to (known fields first, unknown records after them).
struct DecodeCase {
    // One row for TableOfCases. The input may be in any form that a decoder must accept; the other
    // columns say what has to come out of it.
    const char* type;
    const char* input;
    // Text form of the fields the schema knows, compared after the unknown records have been
    // removed. An empty string means that the known fields are all at their defaults.
    const char* known;
    // Usually differs from the input, as encoding puts known fields in number order and packs
    // integer lists: "08 01 08 02" comes back as "0A 02 01 02".
    const char* reencoded;
    // Number of unknown records on the top level of the message, counted per record and not per
    // byte.
    int unknown;
};

// The wire type in the low three bits of the key decides how a record is read. For the integer
// list in field 1, "08" is a single element and "0A" a packed run, and both are accepted; "0D"
// announces four raw bytes and is kept as unknown. In the merge row, the first marchLineInfo gives
// nextMapId 7 and endMapId 8 and the second only nextMapId 9; the result is 9 and 8, because the
// later record replaces just the fields it carries.
const DecodeCase kDecodeCases[] = {
    // Unknown field numbers are kept and written back after the known fields.
    {"CommonReward", "28 07 08 01", "type: 1", "08 01 28 07", 1},
    {"TroopInfoList", "48 01", "", "48 01", 1},
    {"TroopInfoList", "60 02 50 03 68 04", "armyClass: 3", "50 03 60 02 68 04", 2},
    {"GarrisonTroopInfo", "20 09 08 01", "officerProId: 1", "08 01 20 09", 1},
    {"Push_BattleStart305", "08 01 38 05", "cellId: 1", "08 01 38 05", 1},
    {"Push_Relogin204", "08 01 12 02 61 62", "", "08 01 12 02 61 62", 2},
    {"S2C_Scout", "10 05", "", "10 05", 1},
    {"Push_MapRefresh310", "0D 01 02 03 04", "", "0D 01 02 03 04", 1},
    // A known number with another wire type is an unknown record; the known
    // field keeps its default.
    {"Push_BattleStart305", "0A 01 05", "", "0A 01 05", 1},
    {"MapTroopInfo", "90 01 05", "", "90 01 05", 1},
    {"Push_MapView303", "0D 01 00 00 00", "", "0D 01 00 00 00", 1},
    // Packed and unpacked lists are both read, also mixed.
    {"Push_MapView303", "08 01 08 AC 02", "cellId: 1 cellId: 300", "0A 03 01 AC 02", 0},
    {"Push_MapView303", "08 01 08 02", "cellId: 1 cellId: 2", "0A 02 01 02", 0},
    {"Push_MapView303", "08 01 0A 02 02 03", "cellId: 1 cellId: 2 cellId: 3", "0A 03 01 02 03", 0},
    {"Push_MapView303", "0A 02 05 06", "cellId: 5 cellId: 6", "0A 02 05 06", 0},
    {"Push_MapView303", "08 05 08 06", "cellId: 5 cellId: 6", "0A 02 05 06", 0},
    {"Push_MapTroopMiss302", "08 01 08 02", "trooopIds: 1 trooopIds: 2", "0A 02 01 02", 0},
    {"S2C_GetMapAreaInfo", "48 05 48 06 4A 01 07", "cellIds: 5 cellIds: 6 cellIds: 7", "4A 03 05 06 07", 0},
    {"S2C_GetMapAreaInfo", "4A 01 07 0A 01 01 08 02", "colletCellId: 1 colletCellId: 2 cellIds: 7",
     "0A 02 01 02 4A 01 07", 0},
    {"Push_MapViewChange304", "12 01 04 08 03 0A 01 05", "addCellId: 3 addCellId: 5 lostCellId: 4",
     "0A 02 03 05 12 01 04", 0},
    // The last occurrence of a singular field wins.
    {"C2S_GetMapAreaInfo", "08 01 10 05 08 02", "centerCellId: 2 radius: 5", "08 02 10 05", 0},
    {"Push_ChatUnreadCount502", "0A 01 61 10 02 0A 01 62", "chatId: 'b' unreadCount: 2", "0A 01 62 10 02", 0},
    {"OccupiedTownDetail", "38 01 38 03", "allianceRelation: HOSTILE", "38 03", 0},
    // A sub-message field that occurs twice merges both occurrences.
    {"MapTroopInfo", "92 01 04 08 07 10 08 08 05 92 01 02 08 09",
     "troopId: 5 marchLineInfo { nextMapId: 9 endMapId: 8 }", "08 05 92 01 04 08 09 10 08", 0},
    {"S2C_GetMapCellInfo", "12 02 08 01 12 02 10 02", "cellCoverDetail { coverType: 1 peaseTimestamp: 2 }",
     "12 04 08 01 10 02", 0},
    // List elements are appended in arrival order; fields in any order.
    {"S2C_GetMapMarkList", "12 02 08 07 0A 00 12 02 08 08", "mapMark { } mapFavorite { cellId: 7 } mapFavorite { cellId: 8 }",
     "0A 00 12 02 08 07 12 02 08 08", 0},
    {"GarrisonTroopInfo", "E0 02 04 30 05", "armyId: 4 layer: 5", "30 05 E0 02 04", 0},
    {"S2C_GetGlobalMapInfo", "1A 02 08 01 12 02 08 02", "globalMapTown { townId: 2 } globalMapField { cellId: 1 }",
     "12 02 08 02 1A 02 08 01", 0},
    // Any non-zero varint is true.
    {"Push_IsHanveHorse421", "08 02", "isHave: true", "08 01", 0},
};

// Each row is checked in three ways: the number of unknown records, the bytes after encoding
// again, and the known fields against a message built from text.
TEST(WireDecodeRules, TableOfCases) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.type) + " from " + c.input);
        auto decoded = NewMessage(c.type);
        ASSERT_NE(decoded, nullptr);
        ASSERT_TRUE(PB::TryDecode(Bytes(c.input), 0, *decoded));
        // The count covers this message only; unknown records inside a sub-message belong to that
        // sub-message's own set.
        EXPECT_EQ(decoded->GetReflection()->GetUnknownFields(*decoded).field_count(), c.unknown);
        EXPECT_EQ(Hex(PB::Encode(*decoded)), Hex(Bytes(c.reencoded)));

        // New gives an empty message of the same concrete type and hands ownership to the caller,
        // hence the unique_ptr. Working through the base class lets a single loop serve every type
        // in the table.
        auto known = std::unique_ptr<google::protobuf::Message>(decoded->New());
        known->CopyFrom(*decoded);
        // Done on the copy, because the decoded message must keep its unknown records for the
        // inequality check at the end of the loop.
        known->DiscardUnknownFields();
        auto expected = Make(c.type, c.known);
        // The text form names only known fields, so a direct comparison with the decoded message
        // would fail in the rows that carry unknown records.
        EXPECT_TRUE(PB::Equals(*known, *expected)) << PB::ToDiagnosticString(*known);
        // Unknown records take part in equality.
        if (c.unknown > 0) {
            // Uses the untouched decoded message. Its known fields were just shown to match, so
            // the unknown records are all that can make the two differ.
            EXPECT_FALSE(PB::Equals(*decoded, *expected));
        }
    }
}

} // namespace
