#include "Scripts/ComponentTypes.h"

#include "Core/App/Launch.h"
#include "Core/Console/VornConsole.h"
#include "Core/Pool/SceneObjectPool.h"
#include "Core/Routine/RoutineExample.h"
#include "Core/SequenceFrame/SequenceFrameUVController.h"
#include "Scripts/MainGame.h"
#include "Scripts/Scene/Launch.h"
#include "host/RenderComponents.h"
#include "host/audio/Audio.h"
#include "host/scene/ComponentFactory.h"

namespace TavikGame {

void RegisterComponentTypes() {
    // The host: cameras, renderers, colliders, input, video, animation, basic UI; audio.
    Host::RegisterRenderComponents();
    Host::ComponentFactory::Register<Host::AudioSource>(Host::AudioSource::kTypeName);
    Host::ComponentFactory::Register<Host::AudioListener>(Host::AudioListener::kTypeName);
    // The framework: its start component and examples, the sprite-sheet
    // animation, the debug console, pooled scene objects.
    VornEngine::RegisterAppComponents();
    VornEngine::Core::RegisterSequenceFrameComponents();
    Host::ComponentFactory::Register<VornEngine::Example::RoutineExample>(VornEngine::Example::RoutineExample::kTypeName);
    Host::ComponentFactory::Register<VornConsole::VornConsole>(VornConsole::VornConsole::kTypeName);
    Host::ComponentFactory::Register<VornEngine::Core::PooledSceneObject>(VornEngine::Core::PooledSceneObject::kTypeName);
    Host::ComponentFactory::Register<MainGame>("MainGame");
    RegisterLaunchComponent();
}

} // namespace TavikGame
