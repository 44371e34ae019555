#pragma once
// The game's static facade of the platform services. Here what the scenes,
// the game root and the session keys call:
//   OnEnterScene(scene)   InitScene: the attribution channel (Kochava) is
//                         initialized; MainScene: the store channel
//                         (Purchasing); other scenes nothing
//   KochavaSend(event)    a named event without parameters to the
//                         attribution channel
//   KochavaSendLink(id)   the attribution identity link {"PeltaId": id}
//                         when that channel is configured
//   Initialize, Relsease, OnLogout, OnLoginSucceed
//                         the platform-callback handlers, the crash-log hook
//                         and the device report, which the account flows add
// Every call does nothing when the platform services are not there.
// Main thread.
#include <functional>
#include <string>

#include "Scripts/Scene/SceneName.h"

namespace TavikGame {

class GameSDK {
public:
    GameSDK() = delete;

    static void Initialize();
    static void Relsease();
    static void OnEnterScene(SceneName sceneName);
    static void OnLogout();
    static void OnLoginSucceed();
    static void KochavaSend(const std::string& eventName);
    static void KochavaSendLink(const std::string& peltaId);

    /// How often Relsease ran (the game root's quit is followed by it).
    static int releaseCount() { return s_releaseCount; }
    /// Test hook: called first in every OnEnterScene, with the scene (an empty
    /// function removes it).
    static void SetEnterSceneHook(std::function<void(SceneName)> hook) { s_enterSceneHook = std::move(hook); }

private:
    inline static int s_releaseCount = 0;
    inline static std::function<void(SceneName)> s_enterSceneHook;
};

} // namespace TavikGame
