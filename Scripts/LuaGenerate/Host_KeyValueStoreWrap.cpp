#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/KeyValueStore.h"

using Host::Lua::Defaults;

void Host_KeyValueStoreWrap::Register(Host::Lua::LuaState& L) {
    using Host::PlayerPrefs;
    auto c = L.BeginClass<PlayerPrefs>("KeyValueStore");
    c.Static("HasKey", [](const std::string& key) { return PlayerPrefs::HasKey(key); });
    c.Static("DeleteKey", [](const std::string& key) { PlayerPrefs::DeleteKey(key); });
    c.Static("DeleteAll", [] { PlayerPrefs::DeleteAll(); });
    c.Static("GetInt", [](const std::string& key, int d) { return PlayerPrefs::GetInt(key, d); }, Defaults(0));
    c.Static("GetFloat", [](const std::string& key, float d) { return PlayerPrefs::GetFloat(key, d); }, Defaults(0.0f));
    c.Static("GetString", [](const std::string& key, const std::string& d) { return PlayerPrefs::GetString(key, d); },
             Defaults(std::string()));
    c.Static("SetInt", [](const std::string& key, int v) { PlayerPrefs::SetInt(key, v); });
    c.Static("SetFloat", [](const std::string& key, float v) { PlayerPrefs::SetFloat(key, v); });
    c.Static("SetString", [](const std::string& key, const std::string& v) { PlayerPrefs::SetString(key, v); });
    c.Static("Save", [] { return PlayerPrefs::Save(); });
    c.ToString();
    c.End();
}
