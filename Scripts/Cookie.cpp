/*
 * Passes the server address and port straight to Host::PlayerPrefs and keeps no copy, so a getter
 * and its setter must use the same key to see each other's value.
 */
#include "Scripts/Cookie.h"

#include "host/KeyValueStore.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::Cookie, "TavikGame.Cookie");

namespace TavikGame {

std::string Cookie::GetServerIP() { return Host::PlayerPrefs::GetString(SERVER_IP_KEY, ""); }
void Cookie::SetServerIP(const std::string& ip) { Host::PlayerPrefs::SetString(SERVER_IP_KEY, ip); }
int Cookie::GetServerPort() { return Host::PlayerPrefs::GetInt(SERVER_PORT_KEY, 0); }
void Cookie::SetServerPort(int port) { Host::PlayerPrefs::SetInt(SERVER_PORT_KEY, port); }

} // namespace TavikGame
