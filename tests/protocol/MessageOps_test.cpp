// Equality (doubles bit for bit, unknown fields included), a hash consistent
// with it, and the diagnostic text form.
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <set>
#include <string>
#include <unordered_set>

#include "protocol/support/WireTestSupport.h"
#include "protocol/Codec.h"
#include "protocol/MessageOps.h"
#include "protocol/Messages.h"

namespace {

using namespace WireTest;
namespace PB = TavikGame::PB;

// One comparison, run in both argument orders. Both messages are of the one named type, and equal
// is the verdict expected of Equals.
struct Pair {
    const char* type;
    const char* a; // text form, or "hex:" and an encoding
    const char* b;
    bool equal;
};

// A tag byte is the field number times eight plus the wire type. 38 is field 7 as a varint, so 38
// 03 in OccupiedTownDetail is allianceRelation HOSTILE, while in Push_BattleStart305, which
// declares field 1 alone, field 7 is an unknown record. 3D is field 7 as fixed32, so it differs
// from 38 05 though both hold 5. 0B and 0C open and close a group. 08 1E sets an enumeration to
// 30, beyond its last value 24, and the number must still count.
const Pair kPairs[] = {
    {"TroopDetail", "", "", true},
    {"TroopDetail", "troopId: 1", "troopId: 1", true},
    {"TroopDetail", "troopId: 1", "troopId: 2", false},
    {"TroopDetail", "isWound: true", "", false},
    {"EquipmentReward", "attack: 0", "attack: -0", false},
    {"EquipmentReward", "attack: -0", "attack: -0", true},
    {"EquipmentReward", "attack: nan", "attack: nan", true},
    {"EquipmentReward", "attack: nan", "", false},
    {"EquipmentReward", "attack: inf", "attack: -inf", false},
    {"TopInfo", "PlayerName: 'a'", "PlayerName: 'b'", false},
    {"TopInfo", "PlayerName: 'ab'", "PlayerName: 'ab'", true},
    {"MapTroopInfo", "", "marchLineInfo { }", false},
    {"MapTroopInfo", "marchLineInfo { }", "marchLineInfo { }", true},
    {"MapTroopInfo", "marchLineInfo { speed: 1 }", "marchLineInfo { speed: 2 }", false},
    {"Push_MapView303", "cellId: 1 cellId: 2", "cellId: 1 cellId: 2", true},
    {"Push_MapView303", "cellId: 1 cellId: 2", "cellId: 2 cellId: 1", false},
    {"Push_MapView303", "cellId: 1", "cellId: 1 cellId: 1", false},
    {"RewardInfo", "itemReward { type: 1 }", "messageReward { type: 1 }", false},
    {"OccupiedTownDetail", "allianceRelation: HOSTILE", "hex:38 03", true},
    {"CommonTextParam", "hex:08 1E", "hex:08 1E", true},
    {"CommonTextParam", "hex:08 1E", "hex:08 1F", false},
    // Unknown records count; records of different numbers may come in any
    // order, records of one number keep theirs.
    {"Push_BattleStart305", "hex:08 01 38 05", "cellId: 1", false},
    {"Push_BattleStart305", "hex:08 01 38 05", "hex:38 05 08 01", true},
    {"Push_BattleStart305", "hex:38 05 40 06", "hex:40 06 38 05", true},
    {"Push_BattleStart305", "hex:38 05 38 06", "hex:38 06 38 05", false},
    {"Push_BattleStart305", "hex:38 05", "hex:38 06", false},
    {"Push_BattleStart305", "hex:38 05", "hex:3D 05 00 00 00", false},
    {"Push_Relogin204", "hex:0A 02 61 62", "hex:0A 02 61 62", true},
    {"Push_Relogin204", "hex:0A 02 61 62", "hex:0A 02 61 63", false},
    {"Push_Relogin204", "hex:0B 08 01 0C", "hex:0B 08 01 0C", true},
    {"Push_Relogin204", "hex:0B 08 01 0C", "hex:0B 08 02 0C", false},
};

TEST(WireEquality, TableOfPairs) {
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(std::string(pair.type) + ": [" + pair.a + "] vs [" + pair.b + "]");
        auto a = Make(pair.type, pair.a);
        auto b = Make(pair.type, pair.b);
        // Fatal, since the next lines dereference both pointers.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(PB::Equals(*a, *b), pair.equal);
        EXPECT_EQ(PB::Equals(*b, *a), pair.equal);
        // Catches a comparison by ==, under which the NaN rows would not equal themselves.
        EXPECT_TRUE(PB::Equals(*a, *a));
        // Unequal messages may share a hash, so only equal pairs are held to one.
        if (pair.equal) {
            EXPECT_EQ(PB::Hash(*a), PB::Hash(*b));
        }
    }
}

TEST(WireEquality, AbsentAndOtherTypes) {
    // Neither message has a field set, so a comparison of encodings alone would call them equal;
    // the type has to take part.
    PB::MapMark mark;
    PB::MapFavorite favorite;
    EXPECT_FALSE(PB::Equals(mark, favorite)) << "both at defaults, but of different types";
    EXPECT_FALSE(PB::Equals(&mark, nullptr));
    EXPECT_FALSE(PB::Equals(nullptr, &mark));
    // Two nulls are equal, one null is not. The cast gives the first argument a message pointer
    // type, which selects the pointer form of Equals.
    EXPECT_TRUE(PB::Equals(static_cast<const google::protobuf::Message*>(nullptr), nullptr));
}

TEST(WireEquality, NaNBitsAreCompared) {
    PB::EquipmentReward a;
    PB::EquipmentReward b;
    // Equal bit patterns must match although NaN == NaN is false. The value set later,
    // 0xFFF8000000000001, differs in the sign bit alone and must not match.
    a.set_attack(std::bit_cast<double>(uint64_t{0x7FF8000000000001}));
    b.set_attack(std::bit_cast<double>(uint64_t{0x7FF8000000000001}));
    EXPECT_TRUE(PB::Equals(a, b));
    EXPECT_EQ(PB::Hash(a), PB::Hash(b));
    b.set_attack(std::bit_cast<double>(uint64_t{0xFFF8000000000001}));
    EXPECT_FALSE(PB::Equals(a, b));
}

// Equal messages hash alike (above); distinct ones should rarely collide.
TEST(WireHash, DistinctMessagesSpreadOut) {
    std::set<std::size_t> hashes;
    int count = 0;
    for (int cell = 0; cell < 50; ++cell) {
        PB::Push_MapView303 view;
        view.add_cellid(cell);
        view.add_cellid(cell + 1);
        hashes.insert(PB::Hash(view));
        // The same two cells in the other order make a different message, so order must enter the
        // hash.
        PB::Push_MapView303 reversed;
        reversed.add_cellid(cell + 1);
        reversed.add_cellid(cell);
        hashes.insert(PB::Hash(reversed));
        PB::C2S_GetMapAreaInfo area;
        area.set_centercellid(cell);
        hashes.insert(PB::Hash(area));
        // The same number in another field of the same type, so the field must enter the hash too.
        PB::C2S_GetMapAreaInfo radius;
        radius.set_radius(cell);
        hashes.insert(PB::Hash(radius));
        count += 4;
    }
    // 50 rounds of 4 give a count of 200. At cell 0 both C2S_GetMapAreaInfo messages hold only
    // defaults and are equal, so at most 199 hashes can differ; the bound of 198 leaves room for
    // one chance collision.
    EXPECT_GE(hashes.size(), static_cast<std::size_t>(count - 2));
}

// The set holds its own copy of a, so b is found by content, and changing b afterwards leaves the
// stored key untouched.
TEST(WireHash, WorksAsContainerKey) {
    std::unordered_set<PB::MapFavorite, PB::MessageHash, PB::MessageEqual> set;
    PB::MapFavorite a;
    a.set_cellid(7);
    PB::MapFavorite b = a;
    set.insert(a);
    EXPECT_EQ(set.count(b), 1u);
    b.set_name("x");
    EXPECT_EQ(set.count(b), 0u);
}

struct TextCase {
    const char* type;
    const char* text;
    const char* json;
};

// These rows pin the output rules: 64-bit integers are quoted (troopId "1") and 32-bit ones are
// not (proId 7), an enumeration number without a name stays a number (1E is 30), and a set but
// empty submessage prints as {}. Negative zero and unknown records are left out.
const TextCase kTexts[] = {
    {"TroopDetail", "", "{}"},
    {"CommonTextParam", "type: ITEM_ID value: '12'", R"({"type":"ITEM_ID","value":"12"})"},
    {"CommonTextParam", "hex:08 1E", R"({"type":30})"},
    {"TroopDetail", "troopId: 1 isWound: true", R"({"troopId":"1","isWound":true})"},
    {"TopInfo", "PlayerName: 'abc'", R"({"PlayerName":"abc"})"},
    {"Push_AlarmNotifications507", "AlarmNotification { }", R"({"AlarmNotification":[{}]})"},
    {"MapTroopInfo", "marchLineInfo { }", R"({"marchLineInfo":{}})"},
    {"Push_MapView303", "cellId: 1 cellId: 300", R"({"cellId":[1,300]})"},
    {"EquipmentReward", "proId: 7 attack: -0", R"({"proId":7})"},
    {"EquipmentReward", "attack: 1.5", R"({"attack":1.5})"},
    {"EquipmentReward", "attack: nan", R"({"attack":"NaN"})"},
    {"OccupiedTownDetail", "allianceRelation: HOSTILE", R"({"allianceRelation":"HOSTILE"})"},
    {"Push_BattleStart305", "hex:08 01 38 05", R"({"cellId":1})"},
};

TEST(WireText, DiagnosticForm) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(std::string(c.type) + " { " + c.text + " }");
        auto message = Make(c.type, c.text);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(PB::ToDiagnosticString(*message), c.json);
    }
}

} // namespace
