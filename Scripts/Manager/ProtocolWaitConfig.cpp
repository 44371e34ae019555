/*
 * Reads and writes the white list under one JSON key, so written output can be read back.
 */
#include "Scripts/Manager/ProtocolWaitConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(TavikGame::ProtocolWaitConfig, "TavikGame.ProtocolWaitConfig");

namespace TavikGame {

void ProtocolWaitConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    VornEngine::Core::ConfigJson::FieldReader{object, where}("whiteCmds", whiteCmds);
}

nlohmann::json ProtocolWaitConfig::ToJson() const {
    VornEngine::Core::ConfigJson::FieldWriter writer;
    writer("whiteCmds", whiteCmds);
    // A member of a local variable is not moved implicitly; a plain return would copy it.
    return std::move(writer.json);
}

} // namespace TavikGame
