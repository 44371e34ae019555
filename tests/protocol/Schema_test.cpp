// The five wire schemas as the client carries them: every file, message and
// field, in declaration order, with numbers, types and labels. The expected
// structure below is written out on its own, not read from the .proto files,
// so a slip in either shows here.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Messages.h"
#include "protocol/MessageOps.h"
#include "protocol/Reflection.h"

namespace {

namespace gp = google::protobuf;
using namespace TavikGame::PB;

// One entry per message in declaration order: "Name: field=number:type ...".
// Types: i32, i64, bool, f64, str, or a message or enumeration name; a
// leading * marks a repeated field.
// Common: 15 messages, 119 fields.
const char* const kCommon[] = {
    "TroopDetail: troopId=1:i64 officerProId=2:i32 armyClass=3:i32 armyAmount=4:i32 armyAmountMax=5:i32"
    " status=6:i32 marchMission=7:i32 cellId=8:i32 action=9:i32 actionFinishTime=10:i64 speed=11:i64"
    " marchFinishTime=12:i64 morale=13:i32 moraleMax=14:i32 vigor=15:i32 vigorMax=16:i32 vigorMin=17:i32"
    " startCellId=18:i32 startRegion=19:i32 endCellId=20:i32 endRegion=21:i32 isWound=22:bool"
    " conscriptFinishTime=23:i64 belongCityId=24:i64 woundArmyAmount=25:i32",
    "OtherTroopDetail: playerId=1:i64 playerName=2:str status=3:i32 marchMission=4:i32 action=5:i32"
    " startCellId=6:i32 startRegion=7:i32 endCellId=8:i32 endRegion=9:i32 troopId=10:i64 cellId=11:i32"
    " relation=12:i32 actionFinishTime=13:i64 marchFinishTime=14:i64",
    "Transfer: target=1:str tab=2:str content=3:str cityId=4:i64",
    "CommonReward: type=1:i32 proId=2:i32 amount=3:i32",
    "EquipmentReward: proId=1:i32 attack=2:f64 intelligence=3:f64 leadership=4:f64 speed=5:f64"
    " politics=6:f64 charisma=7:f64 firstSkillId=8:i32 secondSkillId=9:i32 thirdSkillId=10:i32",
    "RewardInfo: equipmentReward=1:*EquipmentReward itemReward=2:*CommonReward"
    " messageReward=3:*CommonReward",
    "MsgItem: playerInfo=1:ChatPlayerInfo timestamp=2:i64 type=3:i32 content=4:str"
    " occupyText=5:CommonText shareTroop=6:ShareTroopInfo shareReport=7:ShareReportInfo"
    " systemText=8:CommonText",
    "ShareTroopInfo: troopShareId=1:i64 officerInfo=2:*ShareOfficerInfo",
    "ShareReportInfo: reportId=1:i64 side=2:i32 leftPlayerName=3:str leftOfficerInfo=4:ShareOfficerInfo"
    " rightPlayerName=5:str rightOfficerInfo=6:ShareOfficerInfo",
    "ShareOfficerInfo: proId=1:i32 quality=2:i32 level=3:i32 starLevel=4:i32 position=5:i32",
    "ChatPlayerInfo: playerId=1:i64 name=2:str avatar=3:i32 region=4:i32 allianceName=5:str"
    " alliancePosition=6:i32",
    "ViewAppointOfficer: officerId=1:i64 officerProId=2:i32 politics=3:f64 charisma=4:f64 skillId1=5:i32"
    " skillLevel1=6:i32 skillId2=7:i32 skillLevel2=8:i32 skillId3=9:i32 skillLevel3=10:i32"
    " additionValue1=11:f64 additionValue2=12:f64 additionValue3=13:f64",
    "CommonText: textKey=1:i32 params=2:*CommonTextParam",
    "CommonTextParam: type=1:CommonTextParamType value=2:str",
    "TroopInfoList: troopId=1:i64 sort=2:i32 faction=3:i32 proId=4:i32 isAwaken=5:bool quality=6:i32"
    " starLevel=7:i32 level=8:i32 armyClass=10:i32 armyAmount=11:i32 twoOfficerProId=14:i32"
    " threeOfficerProId=15:i32 isTroopExp=16:bool conscriptFinishTime=17:i64 woundFinishTime=18:i64"
    " vigorEnoughTime=19:i64",
};

// CoreClient2Server: 18 messages, 36 fields.
const char* const kCoreClient2Server[] = {
    "C2S_Heartbeat",
    "S2C_Heartbeat",
    "C2S_GetGameProgressList",
    "S2C_GetGameProgressList: items=1:*GameProgressItem",
    "GameProgressItem: id=1:i32 status=2:i32",
    "C2S_GetGameProgressInfo: id=1:i32",
    "S2C_GetGameProgressInfo: endTimestamp=1:i64 currentTime=2:i32 targetTime=3:i32"
    " isAllianceProgress=4:bool finishAlliance=5:*FinishAllianceInfo reward=6:*CommonReward"
    " isReward=7:bool isCanReciveReward=8:bool",
    "FinishAllianceInfo: allianceId=1:i64 allianceName=2:str finishTimestamp=3:i64",
    "C2S_ReciveGameProgressReward: id=1:i32",
    "S2C_ReciveGameProgressReward: reward=1:RewardInfo",
    "C2S_GetSeasonInfo",
    "S2C_GetSeasonInfo: settlementTime=1:i64 newSeasonStartTime=2:i64 avatar=3:i32 cityLevel=4:i32"
    " allianceId=5:i64 allianceName=6:str alliancePosition=7:i32 occupyingTownCount=8:i32"
    " isOccupyingCenterTown=9:bool throughOfficerPoolId=10:i32 fragmentingOfficerPoolId=11:i32"
    " progressOfficerPoolId=12:i32",
    "C2S_ClientDevice: deviceType=1:str deviceName=2:str clientVersion=3:str operatingSystem=4:str"
    " operatingSystemVersion=5:str",
    "S2C_ClientDevice",
    "C2S_KochavaAttribution: attribution=1:str",
    "S2C_KochavaAttribution",
    "C2S_BindAccount: thirdPartyAccount=1:str",
    "S2C_BindAccount",
};

// TestClient2Server: 12 messages, 5 fields.
const char* const kTestClient2Server[] = {
    "C2S_OccupyFieldTest: cellId=1:i32",
    "S2C_OccupyFieldTest",
    "C2S_ModifyResourceTest: targetAmount=1:i32",
    "S2C_ModifyResourceTest",
    "C2S_DiscardFieldTest: targetCellId=1:i32",
    "S2C_DiscardFieldTest",
    "C2S_FinishPeaceTimeTest: targetCellId=1:i32",
    "S2C_FinishPeaceTimeTest",
    "C2S_FinishBuildingConstructionTest: buildingId=1:i64",
    "S2C_FinishBuildingConstructionTest",
    "C2S_FinishTaskChapterTest",
    "S2C_FinishTaskChapterTest",
};

// ServerPush: 62 messages, 132 fields.
const char* const kServerPush[] = {
    "Push_ErrorMessage201: msg=1:str cmdId=2:i32",
    "Push_KickOffline202: msg=1:str",
    "Push_DiamondShortage203: cmdId=1:i32",
    "Push_Relogin204",
    "Push_CmdTooFast205: cmdId=1:i32",
    "Push_GetServerInfo206: serverTime=1:i64 timezone=2:str serverName=3:str serverKey=4:str"
    " serverVersion=5:str",
    "Push_MapTroopInfo301: serverTime=1:i64 mapTroopList=2:*MapTroopInfo",
    "MapTroopInfo: troopId=1:i64 relation=2:i32 armyId=3:i32 artResourceId=4:i32 armyIsBase=5:bool"
    " status=6:i32 action=7:i32 mission=8:i32 lastUpdateTime=9:i64 troopName=10:str"
    " actionStartTime=11:i64 actionEndTime=12:i64 morale=13:i32 moraleMax=14:i32 currentMapId=15:i32"
    " rivalArtResourceId=16:i32 troopOfficerProId=17:i32 marchLineInfo=18:MarchLineInfo isProtect=19:bool",
    "MarchLineInfo: nextMapId=1:i32 endMapId=2:i32 speed=3:i64 moveActionEndTime=4:i64",
    "Push_MapTroopMiss302: trooopIds=1:*i64",
    "Push_MapView303: cellId=1:*i32",
    "Push_MapViewChange304: addCellId=1:*i32 lostCellId=2:*i32",
    "Push_BattleStart305: cellId=1:i32",
    "Push_BattleResult306: cellId=1:i32 result=2:i32 isUpgrade=3:bool deadArmyAmount=4:i32",
    "Push_BuildingDestroy307: cellId=1:i32",
    "Push_CellTroopDetail308: cellTroopDetail=1:*CellTroopDetail",
    "CellTroopDetail: troopType=1:i32 selfTroopDetail=2:TroopDetail otherTroopDetail=3:OtherTroopDetail",
    "Push_NPCReward309: cellId=1:i32 armyCount=2:i32 resType=3:i32 resCount=4:i32 reward=5:RewardInfo",
    "Push_MapRefresh310",
    "Push_WoghTroop311: cellId=1:i32 eventProId=2:i32 eventLevel=3:i32 marchSpeed=4:i32"
    " nextStepTime=5:i64 nextStep=6:i32 troopsCount=7:i32 troopArmyCount=8:i32 finishTime=9:i64"
    " marchSteps=10:str",
    "Push_ClearWoghTroop312",
    "Push_LostTroopFocus313",
    "Push_ReportReadCount401: readCount=1:i32",
    "Push_AllianceInvite402: isHaveInvite=1:bool",
    "Push_AllianceApply403: isHaveApply=1:bool",
    "Push_MailUnprocessedCount404: count=1:i32",
    "Push_AchievementTaskFinish405: type=1:i32",
    "Push_TaskStatus406: isMainFinish=1:bool isBranchFinish=2:bool status=3:i32 taskItem=4:TaskStatusItem",
    "TaskStatusItem: taskName=1:str targetValue=2:i32 currentValue=3:i32 isBranch=4:bool",
    "Push_CampaignCountdown407: remainingTime=1:i32 campaignId=2:i32",
    "Push_CampaignHint408: campaignId=1:i32",
    "Push_LoginReward409: day=1:i32 reward=2:RewardInfo",
    "Push_HireOfficer410: isFree=1:bool isNew=2:bool",
    "Push_GameProgressReward411: progressId=1:i32",
    "Push_GameProgressFinish412: progressId=1:i32",
    "Push_AllianceFavorite413: favorites=1:*AllianceFavorite",
    "AllianceFavorite: cellId=1:i32 createTime=2:i64",
    "Push_FreeTexes414: isFree=1:bool",
    "Push_CanReceiveWelfare415: isReceiveAll=1:bool isCanReceive=2:bool",
    "Push_PayMonth416: isBuy=1:bool isReceive=2:bool",
    "Push_ProtectReturnRes417: res1=1:i32 res2=2:i32 res4=3:i32",
    "Push_HuntSelectLevel418",
    "Push_IsReceiveDayReward419: isReceiveRecharge=1:bool isReceiveGrow=2:bool",
    "Push_AllianceAllyApply420: isHaveApply=1:bool",
    "Push_IsHanveHorse421: isHave=1:bool",
    "Push_IsHanveDiscoverCount422: isHave=1:bool",
    "Push_IsHanveAppointOfficerCount423: isHave=1:bool",
    "Push_AppointOfficerCanAddAttribute424: isHave=1:bool",
    "Push_ChannelChatItem501: channel=1:i32 item=2:MsgItem",
    "Push_ChatUnreadCount502: chatId=1:str unreadCount=2:i32",
    "Push_ChatLimitInfo503: remainTime=1:i32 totalTime=2:i32",
    "Push_ChannelChatUnread504: channel=1:i32 isHaveUnread=2:bool",
    "Push_ChatInvite505: isGroupInvite=1:bool",
    "Push_CommonNotification506: type=1:i32 commonText=2:CommonText transfer=3:Transfer timestamp=4:i64",
    "Push_AlarmNotifications507: AlarmNotification=1:*AlarmNotification",
    "Push_IncreaseAlarmNotification508: AlarmNotification=1:AlarmNotification",
    "Push_DecreaseAlarmNotification509: level=1:i32 troopId=2:i64",
    "AlarmNotification: level=1:i32 troopId=2:i64 commonText=3:CommonText transfer=4:Transfer",
    "Push_RansomPlayerNotice510: msg=1:str",
    "Push_RansomCityNotice511: msg=1:str",
    "Push_SystemMarquee512: commonText=1:CommonText",
    "Push_PlayerAllianceInfo513: allianceId=1:i64 alliancePosition=2:i32 allianceGroup=3:i64"
    " allianceGroupName=4:str",
};

// MapClient2Server: 54 messages, 208 fields.
const char* const kMapClient2Server[] = {
    "C2S_GetMapAreaInfo: centerCellId=1:i32 radius=2:i32",
    "S2C_GetMapAreaInfo: colletCellId=1:*i32 cellInfo=2:*CellInfo cellCoverInfo=3:*CellCoverInfo"
    " cityMapInfo=4:*CityMapInfo townMapInfo=5:*TownMapInfo strongholdMapInfo=6:*StrongholdMapInfo"
    " buildingMapInfo=7:*BuildingMapInfo npcEventMapInfo=8:*NpcEventMapInfo cellIds=9:*i32",
    "CellInfo: cellId=1:i32 scoutTimestamp=2:i64 npcTroopResetTimestamp=3:i64",
    "CellCoverInfo: cellId=1:i32 coverType=2:i32 coverId=3:i64 relationType=4:i32 isPeace=5:bool"
    " discardEndTime=6:i64 resourceType=7:i32 garrisonNum=8:i32 isBorrow=9:bool",
    "CityMapInfo: cellId=1:i32 cityId=2:i64 cityLevel=3:i32 cityName=4:str radius=5:i32"
    " isOwnerCaptured=6:bool isOccupied=7:bool isClosed=8:bool isMain=9:bool isPeace=10:bool"
    " haveEvent=11:bool discardEndTime=12:i64 constructionEndTime=13:i64",
    "TownMapInfo: cellId=1:i32 townId=2:i64 radius=3:i32 type=4:i32 level=5:i32 isPeace=6:bool"
    " dispatchNum=7:i32",
    "StrongholdMapInfo: cellId=1:i32 strongholdId=2:i64 isOwnerCaptured=3:bool radius=4:i32"
    " isPeace=5:bool discardEndTime=6:i64 dispatchNum=7:i32",
    "BuildingMapInfo: cellId=1:i32 buildingId=2:i64 radius=3:i32 buildingName=4:str buildingProId=5:i32"
    " buildingLevel=6:i32 isOwnerCaptured=7:bool isPeace=8:bool discardEndTime=9:i64"
    " constructionEndTime=10:i64 dispatchNum=11:i32",
    "NpcEventMapInfo: cellId=1:i32 eventProId=2:i32 eventLevel=3:i32 eventType=4:i32",
    "C2S_GetMapCellDetail: targetCellId=1:i32",
    "S2C_GetMapCellInfo: cellDetail=1:CellDetail cellCoverDetail=2:CellCoverDetail"
    " npcEventDetail=3:NpcEventDetail",
    "CellDetail: resourceType=1:i32 resourceOutput=2:i32 defendTroopsCount=3:i32"
    " defendTroopArmyCount=4:i32 garrisonTroopInfos=5:*GarrisonTroopInfo",
    "GarrisonTroopInfo: officerProId=1:i32 level=2:i32 armyAmount=3:i32 armyId=44:i32 layer=6:i32",
    "CellOwnerDetail: ownerId=1:i64 ownerName=2:str ownerAllianceName=3:str"
    " allianceRelation=4:AllianceRelation captiveAllianceName=5:str occupyAllianceName=6:str",
    "CellCoverDetail: coverType=1:i32 peaseTimestamp=2:i64 cityCoverDetail=3:CityCoverDetail"
    " fieldCoverDetail=4:FieldCoverDetail strongholdCoverDetail=5:StrongholdCoverDetail"
    " townCoverDetail=6:TownCoverDetail buildingCoverDetail=7:BuildingCoverDetail",
    "CityCoverDetail: name=1:str durability=2:i32 durabilityMax=3:i32 relationType=4:i32"
    " cellOwnerDetail=5:CellOwnerDetail peaceEndTime=6:i64 occupyTimes=7:i32",
    "FieldCoverDetail: type=1:i32 level=2:i32 resourceType=3:i32 resourceOutput=4:i32"
    " defendTroopsCount=5:i32 defendTroopArmyCount=6:i32 cellOwnerDetail=7:CellOwnerDetail"
    " garrisonTroopInfos=8:*GarrisonTroopInfo",
    "StrongholdCoverDetail: durability=1:i32 durabilityMax=2:i32"
    " strongholdTroopInfo=3:StrongholdTroopInfo cellOwnerDetail=4:CellOwnerDetail guardRecoverTime=5:i64",
    "StrongholdTroopInfo: defendTroopsCount=1:i32 defendTroopArmyCount=2:i32 guardTroopsCount=3:i32"
    " guardTroopArmyCount=4:i32",
    "TownCoverDetail: proId=1:i32 durability=2:i32 durabilityMax=3:i32 defendTroopsCount=4:i32"
    " defendTroopArmyCount=5:i32 guardTroopsCount=6:i32 guardTroopArmyCount=7:i32 allianceMemberMax=8:i32"
    " isOccupied=9:bool peaceEndTime=10:i64 guardRecoverTime=11:i64"
    " unoccupiedTownDetail=12:UnoccupiedTownDetail occupiedTownDetail=13:OccupiedTownDetail",
    "BuildingCoverDetail: durability=1:i32 durabilityMax=2:i32 defendTroopsCount=3:i32"
    " defendTroopArmyCount=4:i32 cellOwnerDetail=5:CellOwnerDetail guardRecoverTime=6:i64",
    "UnoccupiedTownDetail: firstOccupyRes1Rewords=1:i32 firstOccupyRes2Rewords=2:i32"
    " firstOccupyRes3Rewords=3:i32 firstOccupyRes4Rewords=4:i32 firstOccupyCrystalRewords=5:i32"
    " firstOccupyKillRes5Rewords=6:i32 firstOccupySiegeRes5Rewords=7:i32",
    "OccupiedTownDetail: firstOccupyAllianceName=1:str killTopInfo=2:*TopInfo siegeTopInfo=3:*TopInfo"
    " ownerAllianceChiefName=4:str ownerAllianceChiefId=5:i64 ownerAllianceName=6:str"
    " allianceRelation=7:AllianceRelation",
    "TopInfo: rank=1:i32 PlayerName=2:str score=3:i32",
    "NpcEventDetail: troopsCount=1:i32 troopArmyCount=2:i32 finishTime=3:i64",
    "C2S_GetMoveTroopDetail: troopId=1:i64",
    "S2C_GetMoveTroopDetail: troopId=1:i64 steps=2:str",
    "C2S_CancelFocus",
    "C2S_DiscardField: targetCellId=1:i32",
    "S2C_DiscardField",
    "C2S_CancelDiscardField: targetCellId=1:i32",
    "S2C_CancelDiscardField",
    "C2S_ReceiveCellOccupyReward: cellId=1:i32",
    "S2C_ReceiveCellOccupyReward: cellId=1:i32 count=2:i32 resourceType=3:i32",
    "C2S_AddMapFavorite: cellId=1:i32 markName=2:str",
    "S2C_AddMapFavorite",
    "C2S_RemoveMapFavorite: cellId=1:i32",
    "S2C_RemoveMapFavorite",
    "C2S_GetMapMarkList",
    "S2C_GetMapMarkList: mapMark=1:*MapMark mapFavorite=2:*MapFavorite",
    "MapMark: cellId=1:i32 level=2:i32 type=3:i32 name=4:str troopCount=5:i32 troopMax=6:i32"
    " constructionTimeCast=7:i32 constructionEndTime=8:i64 destructionEndTime=9:i64",
    "MapFavorite: cellId=1:i32 name=2:str",
    "C2S_GetGlobalMapInfo",
    "S2C_GetGlobalMapInfo: globalMapCity=1:*GlobalMapCity globalMapTown=2:*GlobalMapTown"
    " globalMapField=3:*GlobalMapField",
    "GlobalMapCity: cellId=1:i32",
    "GlobalMapField: cellId=1:i32",
    "GlobalMapTown: townId=1:i32 relation=2:i32 troopCount=3:i32 troopMax=4:i32",
    "C2S_GetCellTroopInfo: cellId=1:i32",
    "S2C_GetCellTroopInfo: cellTroopInfos=1:*CellTroopInfo",
    "CellTroopInfo: armyId=1:i32 layer=2:i32 cellOfficerInfos=3:*CellOfficerInfo",
    "CellOfficerInfo: position=1:i32 proId=2:i32 quality=3:i32 level=4:i32 faction=5:i32 starLevel=6:i32"
    " armyAmount=7:i32 armyAmountMax=8:i32 isAwaken=9:bool cellSkillInfos=10:*CellSkillInfo",
    "CellSkillInfo: skillId=1:i32 position=2:i32 level=3:i32",
    "C2S_Scout: targetCellId=1:i32",
    "S2C_Scout",
};
// Read by ParseEnum; order, spelling and number of each entry must match the schema. The values
// run from 0 to 24 without a gap. Each continued literal begins with a space because the compiler
// joins the pieces: without it "BUFF_ID=7" and "TOWN_ID=8" would become one token, read as the
// value 7, and TOWN_ID would be lost.
const char* const kCommonTextParamType =
    "COMMON=0 BATTLE_OFFICER_INFO=1 TECH_ID=2 SKILL_ID=3 FACTION=4 ARMY_ID=5 OFFICER_ATTRIBUTE=6 BUFF_ID=7"
    " TOWN_ID=8 TOWN_TYPE=9 ALLIANCE_POSITION=10 REGION=11 CELL_ID=12 OFFICER_ID=13 NPC_INFO=14 ITEM_ID=15"
    " OFFICER_ID_COLOR=16 BUFF_ATTRIBUTE_TYPE=17 RESOURCE_TYPE=18 EQUIPMENT_PRO_ID=19 GENDER=20 BUFF_TYPE=21"
    " ARMY_CLASS=22 MATERIAL_ID=23 BUILDING_ID=24";
// Zero comes first, as proto3 demands of an enumeration, and is what a reader sees when
// allianceRelation is not on the wire: HOME.
const char* const kAllianceRelation = "HOME=0 NEUTRAL=1 FRIENDLY=2 HOSTILE=3";

// One field entry taken apart by ParseMessages. "params=2:*CommonTextParam" becomes name params,
// number 2, type CommonTextParam and repeated true.
struct ExpectedField {
    std::string name;
    int number;
    // A short code such as i32, or the bare name of a message or enumeration. The star is gone by
    // the time the tests read it, so ScalarType and IsEnumName can compare whole strings.
    std::string type;
    bool repeated;
};
struct ExpectedMessage {
    std::string name;
    // In declaration order, since the test compares position by position. Empty for messages such
    // as C2S_Heartbeat.
    std::vector<ExpectedField> fields;
};
struct ExpectedEnum {
    std::string name;
    // Pairs rather than a map, so that declaration order is kept and can be checked.
    std::vector<std::pair<std::string, int>> values;
};
// What one schema file should contain, beside the function that hands out the descriptor actually
// compiled in. The tests walk a list of these and set one half against the other.
struct ExpectedFile {
    std::string name;
    // Pointer to the generated static function, called by each test when it needs the descriptor.
    // The descriptor belongs to the protobuf library and is not freed here.
    const gp::FileDescriptor* (*descriptor)();
    std::vector<std::string> imports;
    std::vector<ExpectedEnum> enums;
    std::vector<ExpectedMessage> messages;
};

// Turns table lines into structures, one message per line, in the same order. The first colon ends
// the message name; later ones separate number from type within a token. "GameProgressItem:
// id=1:i32 status=2:i32" gives the name GameProgressItem and two i32 fields, id 1 and status 2.
// The tables are not validated here: a typing slip shows as a mismatch in the test, or as an
// exception from stoi where no number can be read.
std::vector<ExpectedMessage> ParseMessages(const char* const* lines, std::size_t count) {
    std::vector<ExpectedMessage> messages;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = lines[i];
        ExpectedMessage message;
        const auto colon = line.find(':');
        // Without a colon, find returns npos and substr takes the whole line, so "C2S_Heartbeat"
        // is a message with no fields.
        message.name = line.substr(0, colon);
        if (colon != std::string::npos) {
            std::istringstream tokens(line.substr(colon + 1));
            std::string token;
            // Reading by white space drops the blank after the message's colon and those between
            // fields. A table entry therefore must not contain a space of its own.
            while (tokens >> token) {
                const auto eq = token.find('=');
                // The search starts at the equals sign. For "reward=6:*CommonReward" eq is 6 and
                // sep is 8, so the number is the one character between them, 6, and the type is
                // the rest, "*CommonReward".
                const auto sep = token.find(':', eq);
                ExpectedField field;
                field.name = token.substr(0, eq);
                field.number = std::stoi(token.substr(eq + 1, sep - eq - 1));
                field.type = token.substr(sep + 1);
                // The star is a mark of the table, not part of the type name. It is recorded in
                // repeated and then cut off, so that "*i64" is looked up as "i64".
                field.repeated = !field.type.empty() && field.type[0] == '*';
                if (field.repeated) field.type.erase(0, 1);
                message.fields.push_back(field);
            }
        }
        messages.push_back(message);
    }
    return messages;
}

// Uses the token form of the message tables without the type: "HOME=0 NEUTRAL=1" gives the pairs
// HOME, 0 and NEUTRAL, 1. stoi throws where no number follows the equals sign.
ExpectedEnum ParseEnum(const std::string& name, const char* text) {
    ExpectedEnum e{name, {}};
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        const auto eq = token.find('=');
        e.values.emplace_back(token.substr(0, eq), std::stoi(token.substr(eq + 1)));
    }
    return e;
}

// Takes the array by reference so that N is deduced from it. A line added to a table needs no
// count changed here, though the totals in the tests do have to follow. The call inside passes two
// arguments and so goes to the overload above, not back to this one.
template <std::size_t N>
std::vector<ExpectedMessage> ParseMessages(const char* const (&lines)[N]) {
    return ParseMessages(lines, N);
}

// Pairs each table with its compiled descriptor, imports and enumerations. The core and push
// messages use types from Common.proto, such as CommonReward, so those two files import it; the
// other three import nothing. The tables are parsed anew on each call and the result is returned
// by value, which a range-for loop keeps alive while it runs. The order of the files has no
// bearing on the tests, which take each by its own descriptor or name.
std::vector<ExpectedFile> ExpectedFiles() {
    return {
        {"Common.proto", &CommonReflection::Descriptor, {}, {ParseEnum("CommonTextParamType", kCommonTextParamType)},
         ParseMessages(kCommon)},
        {"CoreClient2Server.proto", &CoreClient2ServerReflection::Descriptor, {"Common.proto"}, {},
         ParseMessages(kCoreClient2Server)},
        {"TestClient2Server.proto", &TestClient2ServerReflection::Descriptor, {}, {}, ParseMessages(kTestClient2Server)},
        {"ServerPush.proto", &ServerPushReflection::Descriptor, {"Common.proto"}, {}, ParseMessages(kServerPush)},
        {"MapClient2Server.proto", &MapClient2ServerReflection::Descriptor, {},
         {ParseEnum("AllianceRelation", kAllianceRelation)}, ParseMessages(kMapClient2Server)},
    };
}

gp::FieldDescriptor::Type ScalarType(const std::string& type) {
    if (type == "i32") return gp::FieldDescriptor::TYPE_INT32;
    if (type == "i64") return gp::FieldDescriptor::TYPE_INT64;
    if (type == "bool") return gp::FieldDescriptor::TYPE_BOOL;
    if (type == "f64") return gp::FieldDescriptor::TYPE_DOUBLE;
    if (type == "str") return gp::FieldDescriptor::TYPE_STRING;
    // Field types are numbered from 1, so 0 cannot be taken for a real one. It tells the caller
    // that the name is an enumeration or a message.
    return static_cast<gp::FieldDescriptor::Type>(0);
}

// Has to list every enumeration the tables use as a field type. One left out would be treated as a
// message, and the test would fail at the check for TYPE_MESSAGE.
bool IsEnumName(const std::string& type) { return type == "CommonTextParamType" || type == "AllianceRelation"; }

// Walks the compiled descriptors and the parsed tables side by side, by position, so a moved
// declaration fails just as a wrong name does. Counts are checked with ASSERT before each indexed
// loop, which keeps the indexes inside both lists; most single properties use EXPECT, so one run
// can report several slips. The nested SCOPED_TRACE calls put file, message and field into a
// failure's output.
TEST(WireSchema, EveryFileMessageAndFieldIsAsSpecified) {
    // Both totals are counted as the loops visit the descriptors, so the check at the end also
    // shows that nothing was passed over.
    int messages = 0;
    int fields = 0;
    for (const ExpectedFile& expected : ExpectedFiles()) {
        SCOPED_TRACE(expected.name);
        const gp::FileDescriptor* file = expected.descriptor();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->name(), expected.name);
        EXPECT_EQ(file->package(), "TavikGame.PB");
        EXPECT_EQ(file->syntax(), gp::FileDescriptor::SYNTAX_PROTO3);
        // The size must match first, because dependency(i) below is valid only for an index within
        // range.
        ASSERT_EQ(file->dependency_count(), static_cast<int>(expected.imports.size()));
        for (std::size_t i = 0; i < expected.imports.size(); ++i)
            EXPECT_EQ(file->dependency(static_cast<int>(i))->name(), expected.imports[i]);
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);

        ASSERT_EQ(file->enum_type_count(), static_cast<int>(expected.enums.size()));
        for (std::size_t e = 0; e < expected.enums.size(); ++e) {
            const gp::EnumDescriptor* actual = file->enum_type(static_cast<int>(e));
            EXPECT_EQ(actual->name(), expected.enums[e].name);
            ASSERT_EQ(actual->value_count(), static_cast<int>(expected.enums[e].values.size()));
            for (int v = 0; v < actual->value_count(); ++v) {
                EXPECT_EQ(actual->value(v)->name(), expected.enums[e].values[v].first);
                EXPECT_EQ(actual->value(v)->number(), expected.enums[e].values[v].second);
            }
        }

        ASSERT_EQ(file->message_type_count(), static_cast<int>(expected.messages.size()));
        for (int m = 0; m < file->message_type_count(); ++m) {
            const gp::Descriptor* actual = file->message_type(m);
            const ExpectedMessage& want = expected.messages[m];
            SCOPED_TRACE(want.name);
            ++messages;
            EXPECT_EQ(actual->name(), want.name) << "at position " << m;
            EXPECT_EQ(actual->index(), m);
            // No nested types also means no map fields, since protobuf declares a nested entry
            // type for each map.
            EXPECT_EQ(actual->nested_type_count(), 0);
            EXPECT_EQ(actual->enum_type_count(), 0);
            // A proto3 field marked optional gets a oneof of its own in the descriptor, so this
            // rules those out as well as written ones.
            EXPECT_EQ(actual->oneof_decl_count(), 0);
            EXPECT_EQ(actual->extension_range_count(), 0);
            EXPECT_EQ(actual->reserved_range_count(), 0);
            // An option that is set takes up bytes when encoded, so size 0 means that the message
            // sets none.
            EXPECT_EQ(actual->options().ByteSizeLong(), 0u);
            ASSERT_EQ(actual->field_count(), static_cast<int>(want.fields.size()));
            for (int f = 0; f < actual->field_count(); ++f) {
                const gp::FieldDescriptor* field = actual->field(f);
                const ExpectedField& wf = want.fields[f];
                SCOPED_TRACE(wf.name);
                ++fields;
                EXPECT_EQ(field->name(), wf.name) << "at declaration position " << f;
                EXPECT_EQ(field->number(), wf.number);
                EXPECT_EQ(field->is_repeated(), wf.repeated);
                // True only where the schema gives json_name itself; the name derived from the
                // field name does not count.
                EXPECT_FALSE(field->has_json_name());
                EXPECT_FALSE(field->has_default_value());
                EXPECT_FALSE(field->has_optional_keyword());
                // An explicit packed setting would be an option too, so packing in these schemas
                // rests on the proto3 default checked below.
                EXPECT_EQ(field->options().ByteSizeLong(), 0u);
                // Three cases: a scalar code, an enumeration name, or else a message name. For
                // "i64" the field type says it all; for the other two the full name of the target
                // is compared as well.
                if (const auto scalar = ScalarType(wf.type); scalar != 0) {
                    EXPECT_EQ(field->type(), scalar);
                    if (wf.repeated) {
                        // proto3 packs repeated numbers by default. Strings cannot be packed, so a
                        // repeated str added to a table would fail here; the repeated scalars in
                        // the tables are i32 and i64 alone.
                        EXPECT_TRUE(field->is_packed());
                    }
                } else if (IsEnumName(wf.type)) {
                    // Fatal because enum_type() is null for a field of another type, and the next
                    // line dereferences it.
                    ASSERT_EQ(field->type(), gp::FieldDescriptor::TYPE_ENUM);
                    EXPECT_EQ(field->enum_type()->full_name(), "TavikGame.PB." + wf.type);
                } else {
                    // The same guard for message_type(). The full name shows that a name such as
                    // CommonText resolves to the type in this package, even where an imported file
                    // declares it.
                    ASSERT_EQ(field->type(), gp::FieldDescriptor::TYPE_MESSAGE);
                    EXPECT_EQ(field->message_type()->full_name(), "TavikGame.PB." + wf.type);
                }
            }
        }
    }
    // The sums are 15 + 18 + 12 + 62 + 54 messages and 119 + 36 + 5 + 132 + 208 fields. A field
    // added to a schema has to change this total, the table line and the map in FileSizesAsTabled.
    EXPECT_EQ(messages, 161);
    EXPECT_EQ(fields, 500);
}

// Counts the descriptors alone, without the parsed tables. Were a message dropped from both a
// schema and its table, the comparison by position would still agree, and these fixed numbers
// would name the file that shrank. Each pair holds the message count first and the field count
// second.
TEST(WireSchema, FileSizesAsTabled) {
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"Common.proto", {15, 119}},          {"CoreClient2Server.proto", {18, 36}},
        {"TestClient2Server.proto", {12, 5}}, {"ServerPush.proto", {62, 132}},
        {"MapClient2Server.proto", {54, 208}},
    };
    for (const ExpectedFile& expected : ExpectedFiles()) {
        const gp::FileDescriptor* file = expected.descriptor();
        int fields = 0;
        for (int m = 0; m < file->message_type_count(); ++m) fields += file->message_type(m)->field_count();
        // at() throws for a file name that is not in the map. Comparing pairs reports both counts
        // in one failure.
        EXPECT_EQ(std::make_pair(file->message_type_count(), fields), sizes.at(file->name())) << file->name();
    }
}

// Every message has a generated class whose descriptor is its file's entry
// at its declaration position.
TEST(WireSchema, EveryMessageHasItsClassAtItsPosition) {
    for (const ExpectedFile& expected : ExpectedFiles()) {
        const gp::FileDescriptor* file = expected.descriptor();
        for (int m = 0; m < file->message_type_count(); ++m) {
            // The generated factory returns null for a type with no compiled-in class. The
            // prototype stays the factory's property; only what New() returns has to be freed
            // here, hence the unique_ptr.
            const gp::Message* prototype = gp::MessageFactory::generated_factory()->GetPrototype(file->message_type(m));
            ASSERT_NE(prototype, nullptr) << file->message_type(m)->full_name();
            // Compares addresses: the class must use this very descriptor, not an equal copy.
            EXPECT_EQ(prototype->GetDescriptor(), file->message_type(m));
            std::unique_ptr<gp::Message> fresh(prototype->New());
            // proto3 leaves out fields at their default values, and a new message holds nothing
            // else.
            EXPECT_EQ(fresh->ByteSizeLong(), 0u) << "a new message encodes to nothing";
        }
    }
    // Fixed positions, counted from 0: CommonText is the thirteenth line of kCommon, so its index
    // is 12. The last two are the ends of their files, index 61 of 62 messages and 11 of 12. These
    // go through each class's own descriptor(), where the loop above goes through the factory.
    EXPECT_EQ(CommonText::descriptor(), CommonReflection::Descriptor()->message_type(12));
    EXPECT_EQ(MapTroopInfo::descriptor(), ServerPushReflection::Descriptor()->message_type(7));
    EXPECT_EQ(MarchLineInfo::descriptor(), ServerPushReflection::Descriptor()->message_type(8));
    EXPECT_EQ(S2C_ClientDevice::descriptor(), CoreClient2ServerReflection::Descriptor()->message_type(13));
    EXPECT_EQ(NpcEventMapInfo::descriptor(), MapClient2ServerReflection::Descriptor()->message_type(8));
    EXPECT_EQ(OccupiedTownDetail::descriptor(), MapClient2ServerReflection::Descriptor()->message_type(22));
    EXPECT_EQ(MapFavorite::descriptor(), MapClient2ServerReflection::Descriptor()->message_type(41));
    EXPECT_EQ(Push_PlayerAllianceInfo513::descriptor(), ServerPushReflection::Descriptor()->message_type(61));
    EXPECT_EQ(S2C_FinishTaskChapterTest::descriptor(), TestClient2ServerReflection::Descriptor()->message_type(11));
    // Imports are the very descriptor of the imported file.
    EXPECT_EQ(ServerPushReflection::Descriptor()->dependency(0), CommonReflection::Descriptor());
    EXPECT_EQ(CoreClient2ServerReflection::Descriptor()->dependency(0), CommonReflection::Descriptor());
}

// The descriptor set written at build time (read by the script codec) holds
// the same five files as the compiled-in descriptors.
TEST(WireSchema, BuildDescriptorSetMatchesCompiledDescriptors) {
    // Binary mode matters because the set is in wire format, where a byte that looks like a line
    // end must not be translated.
    std::ifstream in(TAVIK_PROTOCOL_DESCRIPTOR_SET, std::ios::binary);
    ASSERT_TRUE(in) << TAVIK_PROTOCOL_DESCRIPTOR_SET;
    gp::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromIstream(&in));
    // Holds pointers into set, which therefore has to stay alive and unchanged until the end of
    // the test.
    std::map<std::string, const gp::FileDescriptorProto*> byName;
    for (const auto& file : set.file()) byName[file.name()] = &file;
    // A name that occurs twice takes one slot, so five entries mean five distinct file names.
    ASSERT_EQ(byName.size(), 5u);
    for (const ExpectedFile& expected : ExpectedFiles()) {
        // Checked first because operator[] below would add a null entry for a missing name, which
        // is then dereferenced.
        ASSERT_TRUE(byName.count(expected.name)) << expected.name;
        gp::FileDescriptorProto compiled;
        expected.descriptor()->CopyTo(&compiled);
        // CopyTo leaves the JSON names out, while protoc writes them into a descriptor set.
        // Without this call the fields would lack json_name on the compiled side and the two would
        // differ.
        expected.descriptor()->CopyJsonNameTo(&compiled);
        gp::FileDescriptorProto written = *byName[expected.name];
        // Source positions and comments are present only if protoc was asked to write them, and
        // the compiled side has none. Clearing them leaves the schema proper. This is done on a
        // copy because byName points to const messages.
        written.clear_source_code_info();
        EXPECT_TRUE(Equals(compiled, written)) << expected.name;
    }
}

// The generated names: protoc's lower-case accessors and k<Name>FieldNumber
// constants; enumeration values keep the schema's names.
TEST(WireSchema, GeneratedNamesKeepTheSchemaLetters) {
    // Checked while compiling, so a renumbered or renamed field stops the build before a test
    // runs. The names keep the schema's spelling, the three o's in trooopIds included.
    static_assert(TroopDetail::kTroopIdFieldNumber == 1);
    static_assert(TroopDetail::kWoundArmyAmountFieldNumber == 25);
    static_assert(TroopInfoList::kVigorEnoughTimeFieldNumber == 19);
    static_assert(CommonText::kTextKeyFieldNumber == 1 && CommonText::kParamsFieldNumber == 2);
    static_assert(MapTroopInfo::kIsProtectFieldNumber == 19);
    static_assert(Push_MapTroopMiss302::kTrooopIdsFieldNumber == 1);
    // The digit in the name is not the field number: res4 is number 3, as the message has no res3.
    static_assert(Push_ProtectReturnRes417::kRes4FieldNumber == 3);
    static_assert(Push_AlarmNotifications507::kAlarmNotificationFieldNumber == 1);
    static_assert(S2C_GetMapAreaInfo::kCellIdsFieldNumber == 9);
    // Numbers need be neither dense nor ascending: this message goes 1, 2, 3, 44, 6 in declaration
    // order.
    static_assert(GarrisonTroopInfo::kArmyIdFieldNumber == 44);
    static_assert(TopInfo::kPlayerNameFieldNumber == 2);
    static_assert(S2C_GetMoveTroopDetail::kStepsFieldNumber == 2);
    static_assert(CellOfficerInfo::kCellSkillInfosFieldNumber == 10);
    // Enumeration values are plain names in TavikGame::PB, reached through the using directive
    // above.
    static_assert(ITEM_ID == 15 && BATTLE_OFFICER_INFO == 1 && BUILDING_ID == 24);
    static_assert(HOME == 0 && NEUTRAL == 1 && FRIENDLY == 2 && HOSTILE == 3);

    // Accessors put the whole field name in lower case where the constants capitalise its first
    // letter: trooopIds gives add_trooopids and kTrooopIdsFieldNumber. A spelling changed in a
    // schema therefore breaks its callers at compile time.
    Push_MapTroopMiss302 miss;
    miss.add_trooopids(7);
    CellCoverDetail cover;
    cover.set_peasetimestamp(3);
    TopInfo top;
    top.set_playername("abc");
    S2C_GetMapAreaInfo area;
    area.add_colletcellid(1);
    Push_IncreaseAlarmNotification508 alarm;
    // The mutable_ call creates the submessage if it is absent, and that alone sets its presence,
    // so has_alarmnotification() turns true.
    alarm.mutable_alarmnotification()->set_level(1);
    EXPECT_EQ(miss.trooopids(0), 7);
    EXPECT_EQ(cover.peasetimestamp(), 3);
    EXPECT_EQ(top.playername(), "abc");
    EXPECT_EQ(area.colletcellid_size(), 1);
    EXPECT_TRUE(alarm.has_alarmnotification());
    EXPECT_EQ(CommonTextParamType_Name(ITEM_ID), "ITEM_ID");
    EXPECT_EQ(AllianceRelation_Name(HOSTILE), "HOSTILE");
}

} // namespace
