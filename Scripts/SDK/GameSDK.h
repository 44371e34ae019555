#pragma once
// The game's static facade over the platform services. Only the attribution
// account link is here so far. Main thread.
#include <string>

namespace TavikGame {

class GameSDK {
public:
    GameSDK() = delete;

    /// Links the account id on the attribution channel: when the DNA service
    /// has a Kochava channel of the attribution class, its SetPeltaId;
    /// otherwise nothing.
    static void KochavaSendLink(const std::string& peltaId);
};

} // namespace TavikGame
