#pragma once
// The protocol-wait overlay's white list: command ids whose requests never
// show the overlay. Read from the data directory as
// "config/ProtocolWaitConfig.json", {"whiteCmds": [1099, ...]}; a missing
// file or member gives an empty list.
#include <vector>

#include "Core/Config/Config.h"

namespace TavikGame {

class ProtocolWaitConfig : public VornEngine::Core::ConfigObject {
public:
    std::vector<int> whiteCmds;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;
};

} // namespace TavikGame
