/*
 * Lists the commands used by the client's own code as a read-only table, pairing each id with its
 * direction, its message descriptor and whether the body is read. The ids come from CommandIdOf,
 * so the table shares one mapping with the code that sends or reads those messages.
 */
#include "protocol/CommandIds.h"

#include <vector>

namespace TavikGame::PB {

// An id alone does not identify a row: 3001 stands once as a request and once as a reply, so a
// lookup needs the direction too.
std::span<const ClientCommand> ClientCommands() {
    using D = CommandDirection;
    // Built on the first call, with initialisation that is thread-safe by the language. Nothing
    // sorts the rows, so a new one must be placed by hand in id order within its direction. A
    // message without a CommandOf specialisation fails to compile here.
    static const std::vector<ClientCommand> table = {
        {CommandIdOf<C2S_ClientDevice>, D::Request, C2S_ClientDevice::descriptor(), true},
        {CommandIdOf<C2S_KochavaAttribution>, D::Request, C2S_KochavaAttribution::descriptor(), true},
        {CommandIdOf<C2S_GetMapAreaInfo>, D::Request, C2S_GetMapAreaInfo::descriptor(), true},
        {CommandIdOf<C2S_GetMoveTroopDetail>, D::Request, C2S_GetMoveTroopDetail::descriptor(), true},
        {CommandIdOf<C2S_CancelFocus>, D::Request, C2S_CancelFocus::descriptor(), false},
        {CommandIdOf<C2S_ReceiveCellOccupyReward>, D::Request, C2S_ReceiveCellOccupyReward::descriptor(), true},
        {CommandIdOf<C2S_Scout>, D::Request, C2S_Scout::descriptor(), true},
        {CommandIdOf<S2C_GetMapAreaInfo>, D::Reply, S2C_GetMapAreaInfo::descriptor(), true},
        {CommandIdOf<S2C_GetMoveTroopDetail>, D::Reply, S2C_GetMoveTroopDetail::descriptor(), true},
        {CommandIdOf<S2C_ReceiveCellOccupyReward>, D::Reply, S2C_ReceiveCellOccupyReward::descriptor(), true},
        {CommandIdOf<S2C_GetMapMarkList>, D::Reply, S2C_GetMapMarkList::descriptor(), true},
        {CommandIdOf<S2C_Scout>, D::Reply, S2C_Scout::descriptor(), false},
        {CommandIdOf<Push_KickOffline202>, D::Push, Push_KickOffline202::descriptor(), false},
        {CommandIdOf<Push_Relogin204>, D::Push, Push_Relogin204::descriptor(), false},
        {CommandIdOf<Push_MapTroopInfo301>, D::Push, Push_MapTroopInfo301::descriptor(), true},
        {CommandIdOf<Push_MapTroopMiss302>, D::Push, Push_MapTroopMiss302::descriptor(), true},
        {CommandIdOf<Push_MapView303>, D::Push, Push_MapView303::descriptor(), true},
        {CommandIdOf<Push_MapViewChange304>, D::Push, Push_MapViewChange304::descriptor(), true},
        {CommandIdOf<Push_BattleStart305>, D::Push, Push_BattleStart305::descriptor(), true},
        {CommandIdOf<Push_BattleResult306>, D::Push, Push_BattleResult306::descriptor(), true},
        {CommandIdOf<Push_BuildingDestroy307>, D::Push, Push_BuildingDestroy307::descriptor(), true},
        {CommandIdOf<Push_MapRefresh310>, D::Push, Push_MapRefresh310::descriptor(), false},
        {CommandIdOf<Push_WoghTroop311>, D::Push, Push_WoghTroop311::descriptor(), true},
        {CommandIdOf<Push_ClearWoghTroop312>, D::Push, Push_ClearWoghTroop312::descriptor(), false},
        {CommandIdOf<Push_LostTroopFocus313>, D::Push, Push_LostTroopFocus313::descriptor(), false},
        {CommandIdOf<Push_AllianceFavorite413>, D::Push, Push_AllianceFavorite413::descriptor(), true},
    };
    // The span points into the static vector, which is const, so it stays valid after the call
    // returns.
    return table;
}

} // namespace TavikGame::PB
