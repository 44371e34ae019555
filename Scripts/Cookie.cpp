#include "Scripts/Cookie.h"

#include "Core/App/App.h"
#include "Core/Utils/AppUtils.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/KeyValueStore.h"

namespace TavikGame {

using Host::PlayerPrefs;

std::string Cookie::GetPeltaId() { return PlayerPrefs::GetString(PELTAID); }

void Cookie::SetPeltaId(const std::string& id) {
    PlayerPrefs::SetString(PELTAID, id);
    GameSDK::KochavaSendLink(id);
}

bool Cookie::HasPeltaId() { return !GetPeltaId().empty(); }

std::string Cookie::GetServerKey() { return PlayerPrefs::GetString(PELTASERVERKEY); }
void Cookie::SetServerKey(const std::string& key) { PlayerPrefs::SetString(PELTASERVERKEY, key); }
std::string Cookie::GetLastServerKey() { return PlayerPrefs::GetString(LASTPELTASERVERKEY); }
void Cookie::SetLastServerKey(const std::string& key) { PlayerPrefs::SetString(LASTPELTASERVERKEY, key); }
std::string Cookie::GetServerIP() { return PlayerPrefs::GetString(PELTASERVERIP); }
void Cookie::SetServerIP(const std::string& ip) { PlayerPrefs::SetString(PELTASERVERIP, ip); }
int Cookie::GetServerPort() { return PlayerPrefs::GetInt(PELTASERVERPORT); }
void Cookie::SetServerPort(int port) { PlayerPrefs::SetInt(PELTASERVERPORT, port); }
std::string Cookie::GetUserId() { return PlayerPrefs::GetString(PELTA_USER_ID); }
void Cookie::SetUserId(const std::string& id) { PlayerPrefs::SetString(PELTA_USER_ID, id); }

std::string Cookie::GetDeviceUniqueIdentifier() {
    if (VornEngine::App::runModel == VornEngine::AppRunModel::Release)
        return VornEngine::AppUtils::MD5(ClientInfo::DeviceIdentifier() + "|" + ClientInfo::Channel());
    return PlayerPrefs::GetString(PELTA_DEVICEID);
}

void Cookie::SetDeviceUniqueIdentifier(const std::string& id) { PlayerPrefs::SetString(PELTA_DEVICEID, id); }

} // namespace TavikGame
