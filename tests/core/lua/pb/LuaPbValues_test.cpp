// pb's value mapping, one behaviour per test, over the compiled-in schemas and
// two fixture schemas (tests/core/lua/pb/fixtures) that hold every field kind.
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPb.h"
#include "core/support/LuaPbTestSupport.h"
#include "protocol/Codec.h"
#include "protocol/Messages.h"
#include "protocol/MessageOps.h"
#include "support/TempDir.h"

namespace {

using namespace LuaPbTest;
namespace gp = google::protobuf;
namespace PB = TavikGame::PB;
namespace LuaPb = VornEngine::Core::LuaPb;

// Every test starts from a fresh state that knows the compiled-in types and both fixture schemas.
// Bytes made by pb are checked by the protobuf library through Parse, and bytes for pb.decode are
// often made without pb, so an error made alike in both directions of pb cannot hide.
class LuaPbValues : public ::testing::Test {
protected:
    // Loading is done here and not in a constructor because ASSERT_EQ returns from the function on
    // failure, which a constructor does not allow. A failed load also keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_EQ(Load(state, FixtureSet(dir, "PbTest.proto")), "");
        ASSERT_EQ(Load(state, FixtureSet(dir, "PbTest2.proto")), "");
    }

    // Parses bytes as a type of the state's pool (a dynamic message for the
    // fixture types), independently of pb.
    std::unique_ptr<gp::Message> Parse(const std::string& type, const std::string& bytes) {
        const gp::Descriptor* descriptor = LuaPb::Pool(state.L())->FindMessageTypeByName(type);
        EXPECT_NE(descriptor, nullptr) << type;
        // An unknown type is recorded as a failure and gives null, so a caller that goes on to
        // read the message has to test the pointer first. Bytes that do not parse are recorded as
        // well, but the message is still returned.
        if (!descriptor) return nullptr;
        // The factory keeps the prototype; New() makes a separate message that the caller owns.
        std::unique_ptr<gp::Message> message(factory.GetPrototype(descriptor)->New());
        EXPECT_TRUE(message->ParseFromString(bytes)) << type;
        return message;
    }

    // table is Lua source, such as "{cellId = 1}", and is evaluated in the state, so it can use
    // globals that a test has set before. The result is the raw encoding and may hold zero bytes.
    std::string Encode(const std::string& type, const std::string& table) {
        return state.String("return pb.encode('" + type + "', " + table + ")");
    }

    TestSupport::TempDir dir;
    State state;
    // Declared after state and so destroyed before it: the factory's dynamic types refer to
    // descriptors from the state's pool, which must outlive them. Messages from Parse are locals
    // of a test and are gone earlier still.
    gp::DynamicMessageFactory factory;
};

// Gives an integer field as decimal text, so that one table column can hold the limits of signed
// and unsigned 64-bit types alike. The choice is by C++ type, so sint64 and sfixed64 fields take
// the INT64 case. Other kinds give "?", which matches no expected number. The field must exist, as
// the pointer is used unchecked.
std::string FieldText(const gp::Message& message, const std::string& name) {
    const gp::FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name);
    const gp::Reflection* r = message.GetReflection();
    switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: return std::to_string(r->GetInt32(message, field));
    case gp::FieldDescriptor::CPPTYPE_UINT32: return std::to_string(r->GetUInt32(message, field));
    case gp::FieldDescriptor::CPPTYPE_INT64: return std::to_string(r->GetInt64(message, field));
    case gp::FieldDescriptor::CPPTYPE_UINT64: return std::to_string(r->GetUInt64(message, field));
    default: return "?";
    }
}

TEST_F(LuaPbValues, IntegersAtTheirBoundariesRoundTripExactly) {
    struct Row {
        const char* field;
        const char* lua;
        const char* value;
    };
    // The same limits are written in each form a script may use: int64_t or uint64_t cdata,
    // decimal strings, and plain numbers up to 2^53 = 9007199254740992. The cdata's own signedness
    // does not matter, only whether the value fits: 9223372036854775807ULL goes into an int64
    // field and 5ULL into an int32 field. Leading zeros in a string are accepted.
    const Row rows[] = {
        {"i64", "(-9223372036854775807LL - 1)", "-9223372036854775808"},
        {"i64", "'-9223372036854775808'", "-9223372036854775808"},
        {"i64", "9223372036854775807LL", "9223372036854775807"},
        {"i64", "'9223372036854775807'", "9223372036854775807"},
        {"i64", "9223372036854775807ULL", "9223372036854775807"},
        {"i64", "9007199254740992", "9007199254740992"},
        {"i64", "-9007199254740992", "-9007199254740992"},
        {"i64", "'007'", "7"},
        {"s64", "(-9223372036854775807LL - 1)", "-9223372036854775808"},
        {"s64", "9223372036854775807LL", "9223372036854775807"},
        {"sf64", "(-9223372036854775807LL - 1)", "-9223372036854775808"},
        {"sf64", "'9223372036854775807'", "9223372036854775807"},
        {"u64", "18446744073709551615ULL", "18446744073709551615"},
        {"u64", "'18446744073709551615'", "18446744073709551615"},
        {"u64", "9223372036854775807LL", "9223372036854775807"},
        {"u64", "9007199254740992", "9007199254740992"},
        {"f64", "18446744073709551615ULL", "18446744073709551615"},
        {"f64", "'18446744073709551615'", "18446744073709551615"},
        {"i32", "2147483647", "2147483647"},
        {"i32", "-2147483648", "-2147483648"},
        {"i32", "-2147483648LL", "-2147483648"},
        {"i32", "5ULL", "5"},
        {"s32", "-2147483648", "-2147483648"},
        {"sf32", "-2147483648", "-2147483648"},
        {"u32", "4294967295", "4294967295"},
        {"u32", "4294967295ULL", "4294967295"},
        {"f32", "4294967295", "4294967295"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " = " + row.lua);
        const std::string bytes = Encode("PbTest.Scalars", std::string("{") + row.field + " = " + row.lua + "}");
        // The library reads the bytes first, which tests the encoder alone; pb.decode gets the
        // same bytes further down.
        auto message = Parse("PbTest.Scalars", bytes);
        ASSERT_TRUE(message);
        EXPECT_EQ(FieldText(*message, row.field), row.value);
        // The fixture's field names carry the type: u32, u64, f32 and f64 are unsigned, while i, s
        // and sf names are signed. The first letter is enough, since sf64 starts with an s.
        const bool unsignedField = row.field[0] == 'u' || row.field[0] == 'f';
        const bool wide = std::string(row.field).find("64") != std::string::npos;
        state.SetString("bytes", bytes);
        // Values are compared as text from pb.tostring, which gives 64-bit cdata without the LL or
        // ULL suffix that Lua's tostring adds. The type is checked apart from the value: 64-bit
        // fields must come back as cdata of the right signedness, 32-bit ones as plain numbers,
        // even where the value would fit either.
        state.ExpectTrue(std::string("local v = pb.decode('PbTest.Scalars', bytes).") + row.field +
                         "\nlocal ffi = require 'ffi'\n"
                         "if pb.tostring(v) ~= '" + row.value + "' then return 'decoded ' .. pb.tostring(v) end\n" +
                         (wide ? std::string("return ffi.istype('") + (unsignedField ? "uint64_t" : "int64_t") + "', v)"
                               : "return type(v) == 'number'"));
    }
}

TEST_F(LuaPbValues, BadValuesRaiseErrorsNamingTypeAndField) {
    // error is a part of the expected text, not all of it. Rows that start with "pb.encode: " also
    // pin the function name; the others start at the path or later.
    struct Row {
        const char* type;
        const char* table;
        const char* error;
    };
    // The path in an error leads to the exact value: list elements by their index from 1, as in
    // cellInfo[2].scoutTimestamp, and map entries by key, as in counts['a']. Some rows look valid
    // at first sight. 2^53 + 2 is an exact double but is refused, since beyond 2^53 a number may
    // already have been rounded. The keys 5 and '5' are two keys to Lua but one int64 map key.
    // Strings are not converted for 32-bit, float or double fields.
    const Row rows[] = {
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{radius = '6'}",
         "pb.encode: TavikGame.PB.C2S_GetMapAreaInfo.radius: int32 expected, got string"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{radius = 2.5}",
         "TavikGame.PB.C2S_GetMapAreaInfo.radius: int32 expected, got non-integral number 2.5"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{radius = 2^31}",
         "TavikGame.PB.C2S_GetMapAreaInfo.radius: number 2147483648 is out of range for int32"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{radius = 0/0}", "C2S_GetMapAreaInfo.radius: int32 expected, got non-integral"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{radius = math.huge}", "C2S_GetMapAreaInfo.radius: number inf is out of range"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{raduis = 1}",
         "pb.encode: TavikGame.PB.C2S_GetMapAreaInfo: unknown field 'raduis' in TavikGame.PB.C2S_GetMapAreaInfo"},
        {"TavikGame.PB.C2S_GetMapAreaInfo", "{5}", "unexpected key 1 (number) in a table for TavikGame.PB.C2S_GetMapAreaInfo"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{cellInfo = {{cellId = 1}, {scoutTimestamp = true}}}",
         "TavikGame.PB.S2C_GetMapAreaInfo.cellInfo[2].scoutTimestamp: integer expected, got boolean"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{cellInfo = {[1] = {}, [3] = {}}}",
         "S2C_GetMapAreaInfo.cellInfo: list expected"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{cellInfo = {x = {}}}",
         "S2C_GetMapAreaInfo.cellInfo: list expected, but the table has the key 'x'"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{cellInfo = 5}", "S2C_GetMapAreaInfo.cellInfo: list (table) expected, got number"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{colletCellId = {1, '2'}}",
         "S2C_GetMapAreaInfo.colletCellId[2]: int32 expected, got string"},
        {"TavikGame.PB.S2C_GetMapAreaInfo", "{cellInfo = {{cellId = 1, nope = 2}}}",
         "S2C_GetMapAreaInfo.cellInfo[1]: unknown field 'nope' in TavikGame.PB.CellInfo"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{mapTroopList = {{troopName = '\\255'}}}",
         "Push_MapTroopInfo301.mapTroopList[1].troopName: invalid UTF-8 in a string field"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{mapTroopList = {{marchLineInfo = 5}}}",
         "mapTroopList[1].marchLineInfo: table expected for TavikGame.PB.MarchLineInfo, got number"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{mapTroopList = {{armyIsBase = 1}}}",
         "mapTroopList[1].armyIsBase: boolean expected, got number"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{mapTroopList = {{troopName = 5}}}",
         "mapTroopList[1].troopName: string (Lua string) expected, got number"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{serverTime = 1.5}", "Push_MapTroopInfo301.serverTime: integer expected, got non-integral number 1.5"},
        {"TavikGame.PB.Push_MapTroopInfo301", "{serverTime = 2^53 + 2}", "Push_MapTroopInfo301.serverTime: number 9007199254740994 is beyond 2^53"},
        {"TavikGame.PB.CommonTextParam", "{type = 'NOPE'}",
         "TavikGame.PB.CommonTextParam.type: unknown value name 'NOPE' of enumeration TavikGame.PB.CommonTextParamType"},
        {"PbTest.Scalars", "{i64 = '9223372036854775808'}", "PbTest.Scalars.i64: decimal string '9223372036854775808' is out of range for int64"},
        {"PbTest.Scalars", "{i64 = 9223372036854775808ULL}", "PbTest.Scalars.i64: value 9223372036854775808ULL is out of range for int64"},
        {"PbTest.Scalars", "{i64 = '12a'}", "PbTest.Scalars.i64: decimal string expected, got '12a'"},
        {"PbTest.Scalars", "{i64 = '+5'}", "PbTest.Scalars.i64: decimal string expected"},
        {"PbTest.Scalars", "{i64 = ' 5'}", "PbTest.Scalars.i64: decimal string expected"},
        {"PbTest.Scalars", "{i64 = ''}", "PbTest.Scalars.i64: decimal string expected"},
        {"PbTest.Scalars", "{i64 = require('ffi').new('int32_t', 5)}", "PbTest.Scalars.i64: integer expected, got cdata that is not int64_t or uint64_t"},
        {"PbTest.Scalars", "{u64 = -1}", "PbTest.Scalars.u64: number -1 is out of range for uint64"},
        {"PbTest.Scalars", "{u64 = '-1'}", "PbTest.Scalars.u64: decimal string '-1' is out of range for uint64"},
        {"PbTest.Scalars", "{u64 = -1LL}", "PbTest.Scalars.u64: value -1LL is out of range for uint64"},
        {"PbTest.Scalars", "{u64 = '18446744073709551616'}", "PbTest.Scalars.u64: decimal string '18446744073709551616' is out of range"},
        {"PbTest.Scalars", "{i32 = 2147483648LL}", "PbTest.Scalars.i32: value 2147483648LL is out of range for int32"},
        {"PbTest.Scalars", "{u32 = -1}", "PbTest.Scalars.u32: number -1 is out of range for uint32"},
        {"PbTest.Scalars", "{u32 = -1LL}", "PbTest.Scalars.u32: value -1LL is out of range for uint32"},
        {"PbTest.Scalars", "{u32 = 4294967296}", "PbTest.Scalars.u32: number 4294967296 is out of range for uint32"},
        {"PbTest.Scalars", "{s32 = -2^31 - 1}", "PbTest.Scalars.s32: number -2147483649 is out of range for sint32"},
        {"PbTest.Scalars", "{fl = 1e39}", "PbTest.Scalars.fl: number 1e+39 is out of range for float"},
        {"PbTest.Scalars", "{fl = '1'}", "PbTest.Scalars.fl: float expected, got string"},
        {"PbTest.Scalars", "{db = '1.5'}", "PbTest.Scalars.db: double expected, got string"},
        {"PbTest.Scalars", "{b = 1}", "PbTest.Scalars.b: boolean expected, got number"},
        {"PbTest.Scalars", "{s = '\\237\\160\\128'}", "PbTest.Scalars.s: invalid UTF-8"},
        {"PbTest.Scalars", "{ss = {'ok', '\\192\\128'}}", "PbTest.Scalars.ss[2]: invalid UTF-8"},
        {"PbTest.Scalars", "{by = 5}", "PbTest.Scalars.by: bytes (Lua string) expected, got number"},
        {"PbTest.Scalars", "{color = 'BLUE'}", "PbTest.Scalars.color: unknown value name 'BLUE' of enumeration PbTest.Color"},
        {"PbTest.Scalars", "{color = true}", "PbTest.Scalars.color: enumeration value name or number expected for PbTest.Color, got boolean"},
        {"PbTest.Scalars", "{color = 1.5}", "PbTest.Scalars.color: enum expected, got non-integral number 1.5"},
        {"PbTest.Scalars", "{colors = {1, 2^31}}", "PbTest.Scalars.colors[2]: number 2147483648 is out of range for enum"},
        {"PbTest.Scalars", "{choiceA = 1, choiceB = 'x'}",
         "PbTest.Scalars: fields 'choiceA' and 'choiceB' of PbTest.Scalars belong to the same oneof 'choice'"},
        {"PbTest.Scalars", "{counts = {[5] = 1}}", "PbTest.Scalars.counts[5]: string (Lua string) expected, got number"},
        {"PbTest.Scalars", "{counts = {a = 'x'}}", "PbTest.Scalars.counts['a']: int32 expected, got string"},
        {"PbTest.Scalars", "{counts = {['\\255'] = 1}}", "PbTest.Scalars.counts['?']: invalid UTF-8"},
        {"PbTest.Scalars", "{nodes = {[5] = {}, ['5'] = {}}}", "the map has this key twice"},
        {"PbTest.Scalars", "{nodes = {[1.5] = {}}}", "PbTest.Scalars.nodes[1.5]: integer expected, got non-integral number 1.5"},
        {"PbTest.Scalars", "{nodes = {[1] = 5}}", "PbTest.Scalars.nodes[1]: table expected for PbTest.Node, got number"},
        {"PbTest.Scalars", "{flags = {[1] = 'RED'}}", "PbTest.Scalars.flags[1]: boolean expected, got number"},
        {"PbTest.Scalars", "{counts = 5}", "PbTest.Scalars.counts: map (table) expected, got number"},
        {"PbTest.Scalars", "{dbs = {1, nil, 3}}", "PbTest.Scalars.dbs: list expected"},
        {"PbTest.Scalars", "{cell = {cellId = 'x'}}", "PbTest.Scalars.cell.cellId: int32 expected, got string"},
        {"PbTest2.Strict", "{}", "pb.encode: PbTest2.Strict: missing required fields: id"},
        {"PbTest2.Strict", "{id = 1, inner = {}}", "pb.encode: PbTest2.Strict: missing required fields: inner.id"},
        {"PbTest2.Strict", "{id = 1, level = 3}", "PbTest2.Strict.level: number 3 is no value of the closed enumeration PbTest2.Level"},
        {"PbTest2.Strict", "{id = 1, levels = {1, 0}}", "PbTest2.Strict.levels[2]: number 0 is no value of the closed enumeration"},
    };
    for (const Row& row : rows) {
        // The tables are pasted in as Lua source, so the doubled backslashes above reach Lua as
        // single ones: '\\255' is the Lua escape for one byte of value 255.
        const std::string error = state.Error(std::string("return pb.encode('") + row.type + "', " + row.table + ")");
        EXPECT_NE(error.find(row.error), std::string::npos) << row.table << "\n  error: " << error << "\n   want: " << row.error;
    }
}

TEST_F(LuaPbValues, ProgrammingErrorsRaise) {
    // Raised errors lead with the calling script's position, as luaL_error's do.
    EXPECT_EQ(state.Error("pb.encode('TavikGame.PB.Nope', {})"), "test:1: pb.encode: unknown message type 'TavikGame.PB.Nope'");
    // pb.decode raises for an unknown type, as this is a mistake in the script. Bytes that cannot
    // be parsed give nil and an error instead, since they come from outside the script.
    EXPECT_EQ(state.Error("pb.decode('TavikGame.PB.Nope', '')"), "test:1: pb.decode: unknown message type 'TavikGame.PB.Nope'");
    EXPECT_EQ(state.Error("\n pb.encode('TavikGame.PB.CellInfo', {cellId = true})"),
              "test:2: pb.encode: TavikGame.PB.CellInfo.cellId: int32 expected, got boolean");
    // A number is refused here although Lua's usual string arguments accept one and convert it.
    EXPECT_NE(state.Error("pb.decode('TavikGame.PB.CellInfo', 5)").find("string expected"), std::string::npos);
    // A missing table is reported as nil and is not taken as an empty message.
    EXPECT_NE(state.Error("pb.encode('TavikGame.PB.CellInfo')").find("table expected for TavikGame.PB.CellInfo, got nil"),
              std::string::npos);
    EXPECT_NE(state.Error("pb.encode()").find("bad argument #1"), std::string::npos);
    // A leading dot, as in the schema's own type references, names the same type.
    EXPECT_EQ(Encode(".TavikGame.PB.CellInfo", "{cellId = 1}"), Encode("TavikGame.PB.CellInfo", "{cellId = 1}"));
}

TEST_F(LuaPbValues, EnumerationsEncodeFromNamesOrNumbersAndDecodeAsNames) {
    // GREEN has the number 2 in the fixture's enumeration, so both spellings must give the same
    // bytes.
    EXPECT_EQ(Encode("PbTest.Scalars", "{color = 'GREEN'}"), Encode("PbTest.Scalars", "{color = 2}"));
    auto generated = NewGenerated(PB::CommonTextParam::descriptor());
    ASSERT_TRUE(generated->ParseFromString(Encode("TavikGame.PB.CommonTextParam", "{type = 'TECH_ID'}")));
    EXPECT_EQ(static_cast<PB::CommonTextParam&>(*generated).type(), PB::TECH_ID);
    // The message can be used again because ParseFromString clears it first; nothing of TECH_ID is
    // left over.
    ASSERT_TRUE(generated->ParseFromString(Encode("TavikGame.PB.CommonTextParam", "{type = 3}")));
    EXPECT_EQ(static_cast<PB::CommonTextParam&>(*generated).type(), PB::SKILL_ID);
    // The name comes back although the number went in: the decoded form does not depend on how the
    // value was written.
    state.ExpectTrue("local t = pb.decode('TavikGame.PB.CommonTextParam', pb.encode('TavikGame.PB.CommonTextParam', {type = 3}))\n"
                     "return t.type == 'SKILL_ID'");
}

TEST_F(LuaPbValues, UnknownEnumerationNumbersSurviveAsNumbers) {
    // proto3 enumerations are open: a value this schema does not name is
    // written, read back as a plain number, and kept by the generated class.
    const std::string bytes = Encode("TavikGame.PB.CommonTextParam", "{type = 99}");
    auto generated = NewGenerated(PB::CommonTextParam::descriptor());
    ASSERT_TRUE(generated->ParseFromString(bytes));
    // Cast to int before comparing, as 99 has no enumerator to compare with.
    EXPECT_EQ(static_cast<int>(static_cast<PB::CommonTextParam&>(*generated).type()), 99);
    state.SetString("bytes", bytes);
    state.ExpectTrue("return pb.decode('TavikGame.PB.CommonTextParam', bytes).type == 99");
    // Known and unknown numbers may stand side by side in a list. Each element is mapped by
    // itself: 1 comes back as 'RED', while 9 and -3 have no name and stay numbers.
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', pb.encode('PbTest.Scalars', {colors = {1, 'GREEN', 9, -3}}))\n"
                     "return same(t.colors, {'RED', 'GREEN', 9, -3})");
    // A closed (proto2) enumeration keeps an unknown number out of the field.
    state.SetString("bytes", std::string("\x08\x01\x10\x03", 4));
    // The decode as a whole succeeds and only level is missing. Encoding is stricter: level = 3
    // raises an error for the same enumeration, as a row of BadValuesRaiseErrorsNamingTypeAndField
    // shows.
    state.ExpectTrue("local t = pb.decode('PbTest2.Strict', bytes) return t.id == 1 and t.level == nil");
}

TEST_F(LuaPbValues, NegativeZeroCountsAsUnset) {
    // nz is a global so that the chunks below can use it. Since -0.0 == 0.0 holds in Lua, the sign
    // has to be shown by division: 1 / nz is -inf for negative zero and would be +inf for zero.
    state.ExpectTrue("nz = 1 / -math.huge return 1 / nz == -math.huge");
    EXPECT_EQ(Encode("PbTest.Scalars", "{db = nz}"), "");
    EXPECT_EQ(Encode("PbTest.Scalars", "{fl = nz}"), "");
    // Even where presence is tracked: the field stays unset.
    EXPECT_EQ(Encode("PbTest.Scalars", "{optDb = nz}"), "");
    // The counterpart to the line above: a positive zero in an optional field is a set value and
    // is written, so the sign alone decides between bytes and no bytes.
    EXPECT_NE(Encode("PbTest.Scalars", "{optDb = 0}"), "");
    // Every list element is written; -0.0 as 0.0.
    const std::string list = Encode("PbTest.Scalars", "{dbs = {nz, 1}}");
    // Leaving the element out would move the 1 to the front of the list, so a negative zero cannot
    // be dropped here as it is in a single field.
    EXPECT_EQ(list, Encode("PbTest.Scalars", "{dbs = {0, 1}}"));
    auto parsed = Parse("PbTest.Scalars", list);
    const gp::FieldDescriptor* dbs = parsed->GetDescriptor()->FindFieldByName("dbs");
    // An equality check would pass for either zero; signbit tells them apart.
    EXPECT_FALSE(std::signbit(parsed->GetReflection()->GetRepeatedDouble(*parsed, dbs, 0)));
    // The same bytes as the client's own encoder gives for the generated class.
    PB::EquipmentReward reward;
    // proId and speed are set around the negative zero, so the comparison also shows that the
    // fields beside it are still written.
    reward.set_proid(5);
    reward.set_attack(-0.0);
    reward.set_speed(1.5);
    EXPECT_EQ(Encode("TavikGame.PB.EquipmentReward", "{proId = 5, attack = nz, speed = 1.5}"), PB::Encode(reward));
    EXPECT_EQ(Encode("TavikGame.PB.EquipmentReward", "{proId = 5, attack = nz, speed = 1.5}"),
              Encode("TavikGame.PB.EquipmentReward", "{proId = 5, speed = 1.5}"));
}

TEST_F(LuaPbValues, FloatingValuesKeepTheirBits) {
    struct Row {
        const char* field;
        const char* lua;
        double value;
    };
    // 1e-310 is a subnormal double, and 3.4028234663852886e38 is the largest finite float. A float
    // field rounds 0.1 to the nearest float, so the expected value is 0.1f widened to double and
    // not 0.1. Infinity is allowed in a float field, while a finite number too large for it, such
    // as 1e39, is an error.
    const Row rows[] = {
        {"db", "1e-310", 1e-310},
        {"db", "-1.7976931348623157e308", -1.7976931348623157e308},
        {"db", "math.huge", HUGE_VAL},
        {"db", "-math.huge", -HUGE_VAL},
        {"db", "0/0", NAN},
        {"fl", "3.4028234663852886e38", 3.4028234663852886e38},
        {"fl", "0.1", static_cast<double>(0.1f)},
        {"fl", "-math.huge", -HUGE_VAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " = " + row.lua);
        auto parsed = Parse("PbTest.Scalars", Encode("PbTest.Scalars", std::string("{") + row.field + " = " + row.lua + "}"));
        ASSERT_TRUE(parsed);
        const gp::FieldDescriptor* field = parsed->GetDescriptor()->FindFieldByName(row.field);
        // A float widens to double without loss, so one comparison serves both kinds of field.
        const double got = field->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE
                               ? parsed->GetReflection()->GetDouble(*parsed, field)
                               : parsed->GetReflection()->GetFloat(*parsed, field);
        // NaN is equal to nothing, itself included, so it needs its own test.
        if (std::isnan(row.value)) EXPECT_TRUE(std::isnan(got));
        else EXPECT_EQ(got, row.value);
    }
}

// Every prefix of a full message: pb.decode gives nil, err exactly where the
// library refuses the bytes.
TEST_F(LuaPbValues, TruncatedBytesGiveNilAndError) {
    auto message = NewGenerated(PB::S2C_GetMapAreaInfo::descriptor());
    LuaText text;
    Fill(*message, 1, text);
    const std::string bytes = message->SerializeAsString();
    std::string expected;
    int refused = 0;
    // n is the length of the prefix, from 0 to one byte short of the whole. Not every prefix is
    // refused: the empty one is a valid message, and so is one that ends exactly between two
    // top-level fields. The library's verdicts are collected as one character each, so that the
    // two runs can be compared as strings.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto prefix = NewGenerated(PB::S2C_GetMapAreaInfo::descriptor());
        const bool ok = prefix->ParseFromString(bytes.substr(0, n));
        expected += ok ? '1' : '0';
        refused += ok ? 0 : 1;
    }
    // Guards the test itself: if the library took nearly every prefix, agreeing with it would say
    // little about refusals.
    EXPECT_GT(refused, static_cast<int>(bytes.size()) / 2);
    state.SetString("bytes", bytes);
    // bytes:sub(1, n) is the prefix of n bytes, the empty string for n = 0, which matches
    // substr(0, n) above. A '?' stands for a result that is neither a table nor nil with a string;
    // it never occurs in expected, so it makes the comparison fail.
    EXPECT_EQ(state.String("local out = {}\n"
                           "for n = 0, #bytes - 1 do\n"
                           "  local t, err = pb.decode('TavikGame.PB.S2C_GetMapAreaInfo', bytes:sub(1, n))\n"
                           "  if t then out[#out + 1] = '1'\n"
                           "  elseif t == nil and type(err) == 'string' then out[#out + 1] = '0'\n"
                           "  else out[#out + 1] = '?' end\n"
                           "end\n"
                           "return table.concat(out)"),
              expected);
    state.SetString("bytes", bytes.substr(0, bytes.size() - 1));
    // The last argument of find turns off patterns, so the dots in the text match only dots. The
    // result 1 means that err starts with "pb.decode:"; a returned error has no script position in
    // front, unlike a raised one.
    state.ExpectTrue("local t, err = pb.decode('TavikGame.PB.S2C_GetMapAreaInfo', bytes)\n"
                     "return t == nil and err:find('pb.decode: TavikGame.PB.S2C_GetMapAreaInfo: cannot parse', 1, true) == 1");
    // The lengths are given where a string holds a zero byte, which would otherwise end the
    // literal.
    for (const std::string& garbage :
         {std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11), std::string("\x0f"), std::string("\x00", 1),
          std::string("\x0a\x05\x01")}) {
        state.SetString("bytes", garbage);
        state.ExpectTrue("local t, err = pb.decode('TavikGame.PB.CellInfo', bytes) return t == nil and type(err) == 'string'");
    }
}

// The module's UTF-8 check agrees with the library's, byte string by byte string.
TEST_F(LuaPbValues, Utf8CheckAgreesWithTheLibrary) {
    // No verdict is listed beside the cases: the library gives it in the loop. A new case
    // therefore only needs its bytes, with an explicit length if it holds a zero byte.
    const std::string cases[] = {
        "plain", "\xc3\xa9", "\xe6\xbc\xa2", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf", "\xee\x80\x80",
        std::string("\x00", 1), "\xc0\x80", "\xc1\xbf", "\xed\xa0\x80", "\xed\xbf\xbf", "\xf4\x90\x80\x80",
        "\xe0\x80\x80", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf", "\xf5\x80\x80\x80", "\xf8\x88\x80\x80\x80", "\x80", "\xc3",
        "\xe6\xbc", "a\xffz", "\xfe",
    };
    // The message is built by hand, so that invalid text can be given to the library and to
    // pb.decode too. 0x52 is the tag of field 10 with a length in front of its data: 10 * 8 + 2 =
    // 82. The length takes a single byte, which holds for texts shorter than 128 bytes.
    for (const std::string& text : cases) {
        // MapTroopInfo.troopName is field 10.
        const std::string bytes = "\x52" + std::string(1, static_cast<char>(text.size())) + text;
        PB::MapTroopInfo troop;
        const bool libraryAccepts = troop.ParseFromString(bytes);
        // Passed as a global so that the raw bytes reach pb.encode without going through Lua's
        // string syntax.
        state.SetString("text", text);
        // Run gives the error text, empty on success, and leaves the chunk's result on the stack,
        // where it is read below.
        const std::string encodeError = state.Run("return pb.encode('TavikGame.PB.MapTroopInfo', {troopName = text})");
        EXPECT_EQ(encodeError.empty(), libraryAccepts) << LuaQuote(text) << ": " << encodeError;
        if (libraryAccepts) {
            std::size_t size = 0;
            // The size is taken from Lua because the encoding may hold a zero byte, at which a
            // plain C string would end. The value is copied before the state is used again.
            const char* encoded = lua_tolstring(state.L(), 1, &size);
            EXPECT_EQ(std::string(encoded, size), bytes);
        }
        state.SetString("bytes", bytes);
        // Decoding has to agree in both directions: accepted text comes back byte for byte, and
        // refused text gives nil.
        state.ExpectTrue(std::string("local t = pb.decode('TavikGame.PB.MapTroopInfo', bytes) return ") +
                         (libraryAccepts ? "t.troopName == text" : "t == nil"));
    }
}

TEST_F(LuaPbValues, InvalidUtf8InADecodedStringGivesNilAndError) {
    // In a proto2 file the library lets it through; pb still refuses it.
    state.SetString("bytes", std::string("\x08\x01\x1a\x01\xff", 5));
    // With "and ... or err" the chunk returns true on a match and otherwise the error it got, so a
    // failure shows the actual text.
    state.ExpectTrue("local t, err = pb.decode('PbTest2.Strict', bytes)\n"
                     "return t == nil and err == 'pb.decode: PbTest2.Strict.name: invalid UTF-8 in a string field' or err");
    // A bytes field holds anything.
    state.ExpectTrue("return pb.decode('PbTest.Scalars', pb.encode('PbTest.Scalars', {by = '\\255\\0'})).by == '\\255\\0'");
}

// A PbTest.Node with levels of `child` (field 2) below it, built from the
// inside out.
std::string Nested(int levels) {
    // Each round wraps what is there in one more child field, so the innermost node is made first.
    // Nested(0) is empty, Nested(1) is 12 00 and Nested(2) is 12 02 12 00. The length in front has
    // to be that of the finished content, which is why the building goes outwards.
    std::string bytes;
    for (int i = 0; i < levels; ++i) {
        std::string length;
        std::size_t n = bytes.size();
        // Writes n as a varint, seven bits at a time with the lowest first. The body runs at least
        // once, so a length of 0 still gives one byte.
        do {
            unsigned char b = n & 0x7f;
            n >>= 7;
            // The high bit says that another byte follows. After 64 levels the content is 128
            // bytes long, and the next length becomes 80 01.
            if (n) b |= 0x80;
            length += static_cast<char>(b);
        } while (n);
        // 0x12 is the tag of field 2 with a length in front of its data: 2 * 8 + 2 = 18.
        bytes = "\x12" + length + bytes;
    }
    return bytes;
}

TEST_F(LuaPbValues, NestingStopsAtTheLibraryLimit) {
    // chain(n) gives a table with n child tables below it, so chain(0) is a single empty table.
    // The definition is local and is therefore put in front of each chunk that calls it.
    const char* chain = "local function chain(n) local t = {} local c = t for i = 1, n do c.child = {} c = c.child end return t end\n";
    // 100 sub-message levels below the top are written and read back.
    const std::string deepest = state.String(std::string(chain) + "return pb.encode('PbTest.Node', chain(100))");
    // Nested builds its bytes without pb, so this checks the tags and lengths of all 100 levels,
    // including those with a length of two bytes.
    EXPECT_EQ(deepest, Nested(100));
    auto parsed = Parse("PbTest.Node", deepest);
    // The library must accept what pb writes at the limit; Parse records a failure by itself if it
    // does not.
    EXPECT_TRUE(parsed);
    // One level more is refused when writing, so pb does not produce bytes that its own decoder
    // would reject.
    EXPECT_NE(state.Error(std::string(chain) + "return pb.encode('PbTest.Node', chain(101))").find(
                  "PbTest.Node.child.child"),
              std::string::npos);
    EXPECT_NE(state.Error(std::string(chain) + "return pb.encode('PbTest.Node', chain(101))").find(
                  "sub-messages nested deeper than 100"),
              std::string::npos);
    // Reading: the library's limit, as nil, err.
    state.SetString("bytes", Nested(100));
    // The loop ends at the deepest table because an unset sub-message is absent there, so n counts
    // exactly the levels that were read.
    state.ExpectTrue("local t = pb.decode('PbTest.Node', bytes) local n = 0\n"
                     "while t.child do t = t.child n = n + 1 end return n == 100");
    state.SetString("bytes", Nested(101));
    state.ExpectTrue("local t, err = pb.decode('PbTest.Node', bytes) return t == nil and type(err) == 'string'");
    // Map entries count as a level, as on the wire: 99 levels below a map value.
    const std::string viaMap = state.String(std::string(chain) + "return pb.encode('PbTest.Scalars', {nodes = {[1] = chain(98)}})");
    // The entry is level 1, the node that is its value is level 2, and chain(98) adds 98 below
    // that, which makes 100. With chain(99) the count is 101, and the call below has to fail.
    EXPECT_TRUE(Parse("PbTest.Scalars", viaMap));
    EXPECT_NE(state.Error(std::string(chain) + "return pb.encode('PbTest.Scalars', {nodes = {[1] = chain(99)}})")
                  .find("nested deeper than 100"),
              std::string::npos);
}

TEST_F(LuaPbValues, TablesThatContainThemselvesGiveErrors) {
    // The cycle runs through a single child, through a list, below a map value and below a oneof
    // member, so each way into a sub-message is covered. In the last case the first list element
    // is an ordinary empty node, and the cycle is in the second.
    const char* cases[] = {
        "local t = {} t.child = t return pb.encode('PbTest.Node', t)",
        "local t = {} t.children = {t} return pb.encode('PbTest.Node', t)",
        "local n = {} n.child = n return pb.encode('PbTest.Scalars', {nodes = {[1] = n}})",
        "local n = {} n.children = {{}, n} return pb.encode('PbTest.Scalars', {choiceNode = n})",
    };
    for (const char* code : cases)
        EXPECT_NE(state.Error(code).find("(does the table contain itself?)"), std::string::npos) << code;
    // Without a recursive type the cycle fails on its first wrong key.
    EXPECT_NE(state.Error("local t = {} t.cellInfo = {t} return pb.encode('TavikGame.PB.S2C_GetMapAreaInfo', t)")
                  .find("unknown field 'cellInfo' in TavikGame.PB.CellInfo"),
              std::string::npos);
    // The state is still usable.
    EXPECT_EQ(Encode("PbTest.Node", "{value = 1}"), "\x08\x01");
}

TEST_F(LuaPbValues, MapsRoundTripWithDecimalKeysFor64Bits) {
    // Keys of a 64-bit map may be given as a number, a decimal string or cdata, and all three
    // forms occur here.
    const std::string bytes = Encode("PbTest.Scalars",
                                     "{counts = {a = 1, b = 2}, nodes = {[5] = {value = 1}, ['-7'] = {value = 2}},"
                                     " flags = {[true] = 'RED', [false] = 2}, names = {[18446744073709551615ULL] = 'max'}}");
    auto parsed = Parse("PbTest.Scalars", bytes);
    ASSERT_TRUE(parsed);
    // For a map field FieldSize is the number of entries; both integer keys must have arrived as
    // separate ones.
    EXPECT_EQ(parsed->GetReflection()->FieldSize(*parsed, parsed->GetDescriptor()->FindFieldByName("nodes")), 2);
    state.SetString("bytes", bytes);
    // 64-bit keys come back as decimal strings, because Lua looks up cdata keys by object and not
    // by value: t.nodes[5LL] would find nothing even if such a key were there. Boolean keys stay
    // booleans, and enumeration values become names as they do outside maps.
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', bytes)\n"
                     "return same(t.counts, {a = 1, b = 2}) == true and t.nodes['5'].value == 1 and t.nodes['-7'].value == 2\n"
                     "  and t.flags[true] == 'RED' and t.flags[false] == 'GREEN' and t.names['18446744073709551615'] == 'max'");
    // Entries are written in key order: the table's insertion order does not show.
    EXPECT_EQ(state.String("local a, b = {}, {}\n"
                           "for i = 1, 60 do a['k' .. i] = i end\n"
                           "for i = 60, 1, -1 do b['k' .. i] = i end\n"
                           "local x, y = pb.encode('PbTest.Scalars', {counts = a}), pb.encode('PbTest.Scalars', {counts = b})\n"
                           "return x == y and 'same' or 'different'"),
              "same");
}

TEST_F(LuaPbValues, PresenceDecidesWhatADecodedTableHolds) {
    // The descriptor comes from the state's pool, as the fixture type has no generated class to
    // ask.
    const gp::Descriptor* scalars = LuaPb::Pool(state.L())->FindMessageTypeByName("PbTest.Scalars");
    ASSERT_TRUE(scalars);
    state.ExpectTrue("return same(pb.decode('PbTest.Scalars', ''), " + DefaultsText(scalars) + ")");
    // Fields that track presence are nil when they were not sent: the optional ones, the oneof
    // members and the sub-message. The others get a default of their usual type, so a script finds
    // uint64_t cdata in u64, a name in color and an empty list in dbs.
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', '')\n"
                     "return t.opt == nil and t.optDb == nil and t.choiceA == nil and t.cell == nil and t.i64 == 0\n"
                     "  and require('ffi').istype('uint64_t', t.u64) and t.color == 'COLOR_NONE' and #t.dbs == 0");
    // The same kinds of field, now set to their default values. They have to survive the trip,
    // since being set is information of its own here. The empty cell comes back as a table with
    // its own defaults filled in.
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', pb.encode('PbTest.Scalars', {opt = 0, choiceA = 0, cell = {}}))\n"
                     "return t.opt == 0 and t.choiceA == 0 and t.choiceB == nil and t.cell.cellId == 0");
    // An empty message is enough to select a oneof member, and the other members stay absent.
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', pb.encode('PbTest.Scalars', {choiceNode = {}}))\n"
                     "return type(t.choiceNode) == 'table' and t.choiceA == nil");
    // proto2: optional fields only when sent; required ones are checked.
    state.ExpectTrue("return same(pb.decode('PbTest2.Strict', pb.encode('PbTest2.Strict', {id = 1})), {id = 1, levels = {}})");
    // These bytes hold no id, the required field of the type.
    state.SetString("bytes", std::string("\x10\x01", 2));
    // The text after the function name is the one pb.encode gives for an empty table, but here it
    // is returned beside nil and not raised.
    state.ExpectTrue("local t, err = pb.decode('PbTest2.Strict', bytes)\n"
                     "return t == nil and err == 'pb.decode: PbTest2.Strict: missing required fields: id'");
}

TEST_F(LuaPbValues, SixtyFourBitHelpers) {
    // The type is tested apart from the value because == between a number and 64-bit cdata
    // compares values only: a plain number could pass the second test in other cases.
    state.ExpectTrue("local ffi = require 'ffi' local v = pb.int64('-9223372036854775808')\n"
                     "return ffi.istype('int64_t', v) and v == -9223372036854775807LL - 1");
    state.ExpectTrue("local ffi = require 'ffi' local v = pb.uint64('18446744073709551615')\n"
                     "return ffi.istype('uint64_t', v) and v == 18446744073709551615ULL");
    // Numbers and cdata of the other signedness are converted as long as the value fits.
    state.ExpectTrue("return pb.int64(5) == 5LL and pb.uint64(7LL) == 7ULL");
    EXPECT_EQ(state.String("return pb.tostring(-9223372036854775807LL - 1)"), "-9223372036854775808");
    EXPECT_EQ(state.String("return pb.tostring(18446744073709551615ULL)"), "18446744073709551615");
    // The digits are given in full. Lua's own tostring keeps 14 significant digits and would give
    // 9.007199254741e+15.
    EXPECT_EQ(state.String("return pb.tostring(2^53)"), "9007199254740992");
    EXPECT_EQ(state.String("return pb.tostring(-1.5)"), "-1.5");
    EXPECT_EQ(state.Error("pb.int64(1.5)"), "test:1: pb.int64: integer expected, got non-integral number 1.5");
    EXPECT_EQ(state.Error("pb.uint64(-1)"), "test:1: pb.uint64: number -1 is out of range for uint64");
    // pb.tostring refuses a string, even one that holds a decimal number, while pb.int64 and
    // pb.uint64 accept such strings.
    EXPECT_EQ(state.Error("pb.tostring('5')"), "test:1: pb.tostring: number or 64-bit integer expected, got string");
}

// Reads the table at argument 1 into a C++ message and returns that message as a decoded table.
// The message is reached through a light userdata in the closure's first upvalue. Lua does not own
// it, so the object has to live for as long as the closure may be called.
int CallToMessage(lua_State* L) {
    auto* message = static_cast<gp::Message*>(lua_touserdata(L, lua_upvalueindex(1)));
    LuaPb::ToMessage(L, 1, *message);
    LuaPb::PushMessage(L, *message);
    return 1;
}

TEST_F(LuaPbValues, GlueHelpersReadAndPushLikeThePbFunctions) {
    EXPECT_EQ(LuaPb::Pool(state.L())->FindMessageTypeByName("TavikGame.PB.CellInfo"), PB::CellInfo::descriptor());
    PB::CellInfo cell;
    lua_pushlightuserdata(state.L(), &cell);
    // Takes the pointer off the stack as the closure's upvalue, and lua_setglobal then takes the
    // closure, so the stack ends as it began.
    lua_pushcclosure(state.L(), &CallToMessage, 1);
    lua_setglobal(state.L(), "convert");
    // npcTroopResetTimestamp was not given and comes back as 0LL, so the pushed table holds
    // defaults just as one from pb.decode does.
    state.ExpectTrue("return same(convert({cellId = 7, scoutTimestamp = 5}), {cellId = 7, scoutTimestamp = 5LL, npcTroopResetTimestamp = 0LL})");
    // The closure wrote into this very object, so the values can be read from C++ after the call.
    EXPECT_EQ(cell.cellid(), 7);
    EXPECT_EQ(cell.scouttimestamp(), 5);
    // convert is replaced by a closure over a fresh message, so the failing call does not touch
    // cell.
    PB::CellInfo other;
    lua_pushlightuserdata(state.L(), &other);
    lua_pushcclosure(state.L(), &CallToMessage, 1);
    lua_setglobal(state.L(), "convert");
    // The error starts with "pb: " and not with a function name, as the conversion was called from
    // C++ code and not through pb.encode. The position in the script and the path to the field are
    // the same as there.
    EXPECT_EQ(state.Error("convert({cellId = 'x'})"), "test:1: pb: TavikGame.PB.CellInfo.cellId: int32 expected, got string");
}

} // namespace
