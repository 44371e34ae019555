// The command ids the client's own code uses, tied to their messages.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "protocol/CommandIds.h"
#include "protocol/Reflection.h"

namespace {

namespace PB = TavikGame::PB;
using PB::CommandDirection;

// These checks run at compile time, so a changed id stops the build before any test runs. A
// request and its reply resolve to the same id, which is why the id alone does not name a message.
static_assert(PB::CommandIdOf<PB::C2S_GetMapAreaInfo> == 3001 && PB::CommandIdOf<PB::S2C_GetMapAreaInfo> == 3001);
static_assert(PB::CommandIdOf<PB::C2S_GetMoveTroopDetail> == 3003 && PB::CommandIdOf<PB::S2C_GetMoveTroopDetail> == 3003);
static_assert(PB::CommandIdOf<PB::C2S_CancelFocus> == 3004);
static_assert(PB::CommandIdOf<PB::S2C_ReceiveCellOccupyReward> == 3007);
static_assert(PB::CommandIdOf<PB::S2C_GetMapMarkList> == 3011);
static_assert(PB::CommandIdOf<PB::C2S_Scout> == 8016);
static_assert(PB::CommandIdOf<PB::C2S_ClientDevice> == 906 && PB::CommandIdOf<PB::C2S_KochavaAttribution> == 907);
static_assert(PB::CommandIdOf<PB::Push_KickOffline202> == 202 && PB::CommandIdOf<PB::Push_Relogin204> == 204);
static_assert(PB::CommandIdOf<PB::Push_WoghTroop311> == 311 && PB::CommandIdOf<PB::Push_AllianceFavorite413> == 413);

// One expected table entry. The id, direction and name are compared together, because 3001, for
// example, stands once for a request and once for a reply.
struct Row {
    int id;
    CommandDirection direction;
    const char* message;
};

// The client's own command ids, written out as the protocol defines them.
const Row kExpected[] = {
    {3001, CommandDirection::Request, "C2S_GetMapAreaInfo"},
    {3001, CommandDirection::Reply, "S2C_GetMapAreaInfo"},
    {3003, CommandDirection::Request, "C2S_GetMoveTroopDetail"},
    {3003, CommandDirection::Reply, "S2C_GetMoveTroopDetail"},
    {3004, CommandDirection::Request, "C2S_CancelFocus"},
    {3007, CommandDirection::Request, "C2S_ReceiveCellOccupyReward"},
    {3007, CommandDirection::Reply, "S2C_ReceiveCellOccupyReward"},
    {3011, CommandDirection::Reply, "S2C_GetMapMarkList"},
    {8016, CommandDirection::Request, "C2S_Scout"},
    {8016, CommandDirection::Reply, "S2C_Scout"},
    {906, CommandDirection::Request, "C2S_ClientDevice"},
    {907, CommandDirection::Request, "C2S_KochavaAttribution"},
    {202, CommandDirection::Push, "Push_KickOffline202"},
    {204, CommandDirection::Push, "Push_Relogin204"},
    {301, CommandDirection::Push, "Push_MapTroopInfo301"},
    {302, CommandDirection::Push, "Push_MapTroopMiss302"},
    {303, CommandDirection::Push, "Push_MapView303"},
    {304, CommandDirection::Push, "Push_MapViewChange304"},
    {305, CommandDirection::Push, "Push_BattleStart305"},
    {306, CommandDirection::Push, "Push_BattleResult306"},
    {307, CommandDirection::Push, "Push_BuildingDestroy307"},
    {310, CommandDirection::Push, "Push_MapRefresh310"},
    {311, CommandDirection::Push, "Push_WoghTroop311"},
    {312, CommandDirection::Push, "Push_ClearWoghTroop312"},
    {313, CommandDirection::Push, "Push_LostTroopFocus313"},
    {413, CommandDirection::Push, "Push_AllianceFavorite413"},
};

// Both tables are turned into sets, so their order does not matter, and a missing, extra or
// altered entry shows up as a difference. Adding a client command therefore means adding a row
// above as well.
TEST(WireCommands, ClientTableIsComplete) {
    std::set<std::tuple<int, int, std::string>> expected;
    for (const Row& row : kExpected) expected.emplace(row.id, static_cast<int>(row.direction), row.message);
    std::set<std::tuple<int, int, std::string>> actual;
    for (const PB::ClientCommand& command : PB::ClientCommands())
        actual.emplace(command.id, static_cast<int>(command.direction), command.message->name());
    EXPECT_EQ(actual, expected);
    // A set swallows duplicates, so the comparison above would miss an entry listed twice. The
    // plain count catches it.
    EXPECT_EQ(PB::ClientCommands().size(), std::size(kExpected));
}

// Ids are collected without their direction. For 8016, which has a request and a reply, the result
// says that at least one of the two is not read, but not which.
TEST(WireCommands, BodiesThatAreNotRead) {
    std::set<int> notRead;
    for (const PB::ClientCommand& command : PB::ClientCommands())
        if (!command.bodyRead) notRead.insert(command.id);
    EXPECT_EQ(notRead, (std::set<int>{202, 204, 310, 312, 313, 3004, 8016}));
}

// A push travels under the id that ends its name; every push of the schema
// has one, and the six records of the file have none.
TEST(WireCommands, PushNamesCarryTheirIds) {
    const auto* file = PB::ServerPushReflection::Descriptor();
    // regex_match needs the whole name to fit: letters only, then exactly three digits, so
    // "Push_MapTroopInfo301" gives 301. A name of any other shape lands in records and fails the
    // comparison with the six names below.
    const std::regex push("Push_[A-Za-z]+?([0-9]{3})");
    std::set<int> ids;
    std::set<std::string> records;
    for (int i = 0; i < file->message_type_count(); ++i) {
        const std::string& name = file->message_type(i)->name();
        std::smatch match;
        if (std::regex_match(name, match, push)) {
            // insert reports false for an id already seen, so two pushes that end in the same
            // number fail here with the name of the second.
            EXPECT_TRUE(ids.insert(std::stoi(match[1])).second) << name;
        } else {
            records.insert(name);
        }
    }
    // 56 pushes and the six records make up the 62 messages of the schema. A new push changes this
    // number as well as the total that the concurrency test expects.
    EXPECT_EQ(ids.size(), 56u);
    EXPECT_EQ(records, (std::set<std::string>{"MapTroopInfo", "MarchLineInfo", "CellTroopDetail", "TaskStatusItem",
                                              "AllianceFavorite", "AlarmNotification"}));
    for (const PB::ClientCommand& command : PB::ClientCommands()) {
        if (command.direction != CommandDirection::Push) continue;
        const std::string& name = command.message->name();
        // The last three characters are compared as text, "202" for Push_KickOffline202, which
        // relies on push ids having three digits.
        EXPECT_EQ(name.substr(name.size() - 3), std::to_string(command.id)) << name;
    }
}

// A reply answers under its request's id; names mirror each other.
TEST(WireCommands, RepliesPairWithTheirRequests) {
    // For each reply the prefix is swapped, S2C_Scout to C2S_Scout, and that request is looked up
    // twice: in the schema, where it must exist, and in the client table, where it may be absent.
    for (const PB::ClientCommand& reply : PB::ClientCommands()) {
        if (reply.direction != CommandDirection::Reply) continue;
        // The next line cuts off four characters, which gives a useful name only if the prefix is
        // as expected. Another prefix ends the test.
        ASSERT_EQ(reply.message->name().substr(0, 4), "S2C_");
        const std::string request = "C2S_" + reply.message->name().substr(4);
        // The lookup covers the file that declares the reply, so a request has to be declared
        // beside it.
        EXPECT_NE(reply.message->file()->FindMessageTypeByName(request), nullptr) << request;
        for (const PB::ClientCommand& other : PB::ClientCommands())
            if (other.message->name() == request) {
                // This runs only for requests the client table lists. S2C_GetMapMarkList has no
                // request row there, so for it the loop finds nothing to compare and the schema
                // lookup is the only check.
                EXPECT_EQ(other.id, reply.id) << request;
            }
    }
}

// Expands the index sequence into one static descriptor() call per tuple element, so no message is
// created. Generated types each have a single descriptor, which makes comparing pointers enough to
// compare types.
template <class Tuple, std::size_t... I>
std::set<const google::protobuf::Descriptor*> TupleDescriptors(std::index_sequence<I...>) {
    return {std::tuple_element_t<I, Tuple>::descriptor()...};
}

// The compile-time list of inbound messages and the runtime table must name the same types.
// Everything that is not a request counts as inbound, replies and pushes alike, so a new row of
// either kind also needs its type in ClientInboundMessages.
TEST(WireCommands, InboundListMatchesTheTable) {
    using Inbound = PB::ClientInboundMessages;
    const auto listed = TupleDescriptors<Inbound>(std::make_index_sequence<std::tuple_size_v<Inbound>>{});
    std::set<const google::protobuf::Descriptor*> fromTable;
    for (const PB::ClientCommand& command : PB::ClientCommands())
        if (command.direction != CommandDirection::Request) fromTable.insert(command.message);
    EXPECT_EQ(listed, fromTable);
}

} // namespace
