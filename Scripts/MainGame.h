#pragma once
// The game root. For now only its start: creating it (the first Instance())
// runs the framework's start-up, App::AppRun on App::Instance(); and of its
// frame update, the UI package registry's unloading of parked packages. Its
// managers, scenes, server time, session status and log-out are not part of
// it yet. Main thread.
#include "Core/Singleton/ComponentSingletonProperty.h"

namespace TavikGame {

class WindowManager;

class MainGame : public VornEngine::ComponentSingletonProperty<MainGame> {
public:
    MainGame();

    /// The game root's initialization: the framework's start-up. A missing or
    /// unreadable built-in AppConfig leaves it with that error.
    void InitializeSingleton() override;

    /// The window manager through which the shell addresses script windows
    /// (stateless; one for the process).
    static TavikGame::WindowManager* WindowManager();

protected:
    /// Every frame: UIPackageRegistry::OnUpdate.
    void Update() override;
};

} // namespace TavikGame
