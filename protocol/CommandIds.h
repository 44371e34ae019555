#pragma once
// The command ids that the client's own code sends or listens to, and the
// message each one carries. The schemas carry no command ids: a request and
// its reply travel under the request's id, a push under the id that ends its
// name (Push_<Name><id>). Every other id is the scripts' choice.
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>

#include "protocol/Messages.h"

namespace TavikGame::PB {

namespace CommandId {
// Requests and replies of the world map.
inline constexpr int32_t GET_MAP_AREA_INFO = 3001;          // C2S_GetMapAreaInfo / S2C_GetMapAreaInfo
inline constexpr int32_t GET_MOVE_TROOP_DETAIL = 3003;      // C2S_GetMoveTroopDetail / S2C_GetMoveTroopDetail
inline constexpr int32_t CANCEL_FOCUS = 3004;               // C2S_CancelFocus (always an empty body), no reply
inline constexpr int32_t RECEIVE_CELL_OCCUPY_REWARD = 3007; // C2S_ReceiveCellOccupyReward / S2C_ReceiveCellOccupyReward
inline constexpr int32_t GET_MAP_MARK_LIST = 3011;          // S2C_GetMapMarkList (the scripts send the request)
inline constexpr int32_t SCOUT = 8016;                      // C2S_Scout; the reply's body is not read
// Requests of the platform services.
inline constexpr int32_t CLIENT_DEVICE = 906;               // C2S_ClientDevice
inline constexpr int32_t KOCHAVA_ATTRIBUTION = 907;         // C2S_KochavaAttribution
// Pushes.
inline constexpr int32_t KICK_OFFLINE = 202;                // Push_KickOffline202, body not read
inline constexpr int32_t RELOGIN = 204;                     // Push_Relogin204, body not read
inline constexpr int32_t MAP_TROOP_INFO = 301;              // Push_MapTroopInfo301
inline constexpr int32_t MAP_TROOP_MISS = 302;              // Push_MapTroopMiss302
inline constexpr int32_t MAP_VIEW = 303;                    // Push_MapView303
inline constexpr int32_t MAP_VIEW_CHANGE = 304;             // Push_MapViewChange304
inline constexpr int32_t BATTLE_START = 305;                // Push_BattleStart305
inline constexpr int32_t BATTLE_RESULT = 306;               // Push_BattleResult306
inline constexpr int32_t BUILDING_DESTROY = 307;            // Push_BuildingDestroy307
inline constexpr int32_t MAP_REFRESH = 310;                 // Push_MapRefresh310, body not read
inline constexpr int32_t WOGH_TROOP = 311;                  // Push_WoghTroop311
inline constexpr int32_t CLEAR_WOGH_TROOP = 312;            // Push_ClearWoghTroop312, body not read
inline constexpr int32_t LOST_TROOP_FOCUS = 313;            // Push_LostTroopFocus313, body not read
inline constexpr int32_t ALLIANCE_FAVORITE = 413;           // Push_AllianceFavorite413
} // namespace CommandId

/// CommandOf<T>::value is the command id under which the client's own code
/// sends or reads message T; undefined for messages the client leaves to the
/// scripts, so a mismatch fails to compile.
template <class T>
struct CommandOf;

#define TAVIK_PB_COMMAND(Type, Id) \
    template <>                    \
    struct CommandOf<Type> : std::integral_constant<int32_t, CommandId::Id> {}

TAVIK_PB_COMMAND(C2S_GetMapAreaInfo, GET_MAP_AREA_INFO);
TAVIK_PB_COMMAND(S2C_GetMapAreaInfo, GET_MAP_AREA_INFO);
TAVIK_PB_COMMAND(C2S_GetMoveTroopDetail, GET_MOVE_TROOP_DETAIL);
TAVIK_PB_COMMAND(S2C_GetMoveTroopDetail, GET_MOVE_TROOP_DETAIL);
TAVIK_PB_COMMAND(C2S_CancelFocus, CANCEL_FOCUS);
TAVIK_PB_COMMAND(C2S_ReceiveCellOccupyReward, RECEIVE_CELL_OCCUPY_REWARD);
TAVIK_PB_COMMAND(S2C_ReceiveCellOccupyReward, RECEIVE_CELL_OCCUPY_REWARD);
TAVIK_PB_COMMAND(S2C_GetMapMarkList, GET_MAP_MARK_LIST);
TAVIK_PB_COMMAND(C2S_Scout, SCOUT);
TAVIK_PB_COMMAND(S2C_Scout, SCOUT);
TAVIK_PB_COMMAND(C2S_ClientDevice, CLIENT_DEVICE);
TAVIK_PB_COMMAND(C2S_KochavaAttribution, KOCHAVA_ATTRIBUTION);
TAVIK_PB_COMMAND(Push_KickOffline202, KICK_OFFLINE);
TAVIK_PB_COMMAND(Push_Relogin204, RELOGIN);
TAVIK_PB_COMMAND(Push_MapTroopInfo301, MAP_TROOP_INFO);
TAVIK_PB_COMMAND(Push_MapTroopMiss302, MAP_TROOP_MISS);
TAVIK_PB_COMMAND(Push_MapView303, MAP_VIEW);
TAVIK_PB_COMMAND(Push_MapViewChange304, MAP_VIEW_CHANGE);
TAVIK_PB_COMMAND(Push_BattleStart305, BATTLE_START);
TAVIK_PB_COMMAND(Push_BattleResult306, BATTLE_RESULT);
TAVIK_PB_COMMAND(Push_BuildingDestroy307, BUILDING_DESTROY);
TAVIK_PB_COMMAND(Push_MapRefresh310, MAP_REFRESH);
TAVIK_PB_COMMAND(Push_WoghTroop311, WOGH_TROOP);
TAVIK_PB_COMMAND(Push_ClearWoghTroop312, CLEAR_WOGH_TROOP);
TAVIK_PB_COMMAND(Push_LostTroopFocus313, LOST_TROOP_FOCUS);
TAVIK_PB_COMMAND(Push_AllianceFavorite413, ALLIANCE_FAVORITE);

#undef TAVIK_PB_COMMAND

template <class T>
inline constexpr int32_t CommandIdOf = CommandOf<T>::value;

/// The messages the client receives under its own command ids: the replies
/// it listens to and the pushes (also those whose body it does not read).
using ClientInboundMessages =
    std::tuple<S2C_GetMapAreaInfo, S2C_GetMoveTroopDetail, S2C_ReceiveCellOccupyReward, S2C_GetMapMarkList,
               S2C_Scout, Push_KickOffline202, Push_Relogin204, Push_MapTroopInfo301, Push_MapTroopMiss302,
               Push_MapView303, Push_MapViewChange304, Push_BattleStart305, Push_BattleResult306,
               Push_BuildingDestroy307, Push_MapRefresh310, Push_WoghTroop311, Push_ClearWoghTroop312,
               Push_LostTroopFocus313, Push_AllianceFavorite413>;

enum class CommandDirection { Request, Reply, Push };

struct ClientCommand {
    int32_t id;
    CommandDirection direction;
    const google::protobuf::Descriptor* message;
    bool bodyRead; // false: only the arrival (or the empty body) counts
};

/// Every (id, direction, message) the client's own code uses, in id order
/// within each direction.
std::span<const ClientCommand> ClientCommands();

} // namespace TavikGame::PB
