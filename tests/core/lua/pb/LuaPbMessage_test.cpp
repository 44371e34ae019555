// pb.message and pb.totable in a script host state: a message value made
// from a table holds what pb.encode would write, and gives back what
// pb.decode would read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Lua/pb/LuaPb.h"
#include "host/lua/LuaState.h"
#include "host/lua/MessageTraits.h"
#include "protocol/Messages.h"

namespace {

// Each test gets its own script state with pb opened and the message functions added. The Lua
// chunk comes last in the constructor because its require needs pb to be registered. What it
// defines is global, so the chunks of the tests can use pb, same and roundTrips by name.
class LuaPbMessage : public ::testing::Test {
protected:
    LuaPbMessage() {
        state.OpenLib("pb", &luaopen_pb);
        VornEngine::Core::LuaPb::AddMessageFunctions(state);
        // same() needs both loops: the first finds keys of a that b lacks or holds with another
        // value, the second finds keys that only b has. So {x = 1} and {x = 1, y = 2} differ
        // whichever comes first.
        state.DoString(R"(
            pb = require "pb"
            -- Deep equality of decoded tables (64-bit values compare with ==).
            function same(a, b)
                if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end
                for k, v in pairs(a) do if not same(v, b[k]) then return false end end
                for k in pairs(b) do if a[k] == nil then return false end end
                return true
            end
            function roundTrips(typeName, t)
                return same(pb.totable(pb.message(typeName, t)), pb.decode(typeName, pb.encode(typeName, t)))
            end
        )");
    }
    // A chunk that raises nothing gives 'ok', so a test that looks for an error text fails with a
    // clear value. The chunk is pasted into a function body, and pcall catches what it raises.
    std::string Err(const std::string& chunk) {
        return state.Eval<std::string>("local ok, e = pcall(function() " + chunk + " end) return ok and 'ok' or e");
    }
    Host::Lua::LuaState state;
};

TEST_F(LuaPbMessage, TotableOfAMessageEqualsDecodeOfItsBytes) {
    EXPECT_TRUE(state.Eval<bool>(R"(return roundTrips("TavikGame.PB.S2C_GetMapAreaInfo", {
        colletCellId = {1, 2, 3},
        cellInfo = {{cellId = 5, scoutTimestamp = 9007199254740993LL}, {cellId = 6, npcTroopResetTimestamp = -7LL}},
        cellCoverInfo = {{cellId = 1, coverId = 4611686018427387904LL, isPeace = true}},
        cellIds = {}}))"));
    EXPECT_TRUE(state.Eval<bool>(R"(return roundTrips("TavikGame.PB.MapTroopInfo", {
        troopId = 9223372036854775807LL, troopName = "march", armyIsBase = true,
        marchLineInfo = {nextMapId = 3, endMapId = 9, speed = 12LL, moveActionEndTime = 1700000000123LL}}))"));
    // An empty table still compares something: the defaults that both ways give.
    EXPECT_TRUE(state.Eval<bool>(R"(return roundTrips("TavikGame.PB.MapTroopInfo", {}))"));
    // The 64-bit id survives exactly.
    EXPECT_TRUE(state.Eval<bool>(R"(return pb.totable(pb.message("TavikGame.PB.CellInfo",
        {scoutTimestamp = 9007199254740993LL})).scoutTimestamp == 9007199254740993LL)"));
}

TEST_F(LuaPbMessage, TheValueIsTheTypedMessageOfTheScriptApi) {
    state.DoString(R"(m = pb.message("TavikGame.PB.MapTroopInfo", {troopId = 42LL, marchLineInfo = {endMapId = 8}}))");
    EXPECT_EQ(state.Eval<std::string>("return tostring(m)"), "TavikGame.PB.MapTroopInfo");
    auto troop = state.Eval<std::shared_ptr<TavikGame::PB::MapTroopInfo>>("return m");
    // This has to stop the test on null, since the reads below go through the pointer.
    ASSERT_NE(troop, nullptr);
    EXPECT_EQ(troop->troopid(), 42);
    EXPECT_EQ(troop->marchlineinfo().endmapid(), 8);
}

TEST_F(LuaPbMessage, ABadFieldGivesTheEncodeErrorText) {
    const std::string bad = R"(("TavikGame.PB.MapTroopInfo", {marchLineInfo = {speed = "fast"}}))";
    std::string encodeError = Err("pb.encode" + bad);
    std::string messageError = Err("pb.message" + bad);
    ASSERT_NE(encodeError.find("pb.encode: "), std::string::npos) << encodeError;
    // Only the function name may differ between the two errors. The count 11 is the length of
    // "pb.encode: ", and the assertion above keeps find from giving npos, which would make replace
    // throw.
    std::string expected = encodeError;
    expected.replace(expected.find("pb.encode: "), 11, "pb.message: ");
    EXPECT_EQ(messageError, expected);
    EXPECT_NE(Err(R"(pb.message("TavikGame.PB.MapTroopInfo", {nope = 1}))").find("nope"), std::string::npos);
    EXPECT_NE(Err(R"(pb.message("TavikGame.PB.NoSuchType", {}))").find("pb.message: unknown message type"),
              std::string::npos);
}

TEST_F(LuaPbMessage, TotableRefusesWhatIsNoMessage) {
    // A plain table is refused too, even an empty one, which pb.message would take as input.
    for (const char* value : {"nil", "{}", "'bytes'", "5"})
        EXPECT_NE(Err(std::string("pb.totable(") + value + ")").find("pb.totable: message expected, got "),
                  std::string::npos)
            << value;
}

} // namespace
