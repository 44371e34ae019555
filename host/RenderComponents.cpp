#include "host/RenderComponents.h"

#include "host/anim/Animation.h"
#include "host/gui/BasicUI.h"
#include "host/input/TouchCamera.h"
#include "host/media/VideoPlayer.h"
#include "host/render/Camera.h"
#include "host/render/Physics.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentFactory.h"

namespace Host {

void RegisterRenderComponents() {
    ComponentFactory::Register<Camera>(Camera::kTypeName);
    ComponentFactory::Register<MeshFilter>(MeshFilter::kTypeName);
    ComponentFactory::Register<MeshRenderer>(MeshRenderer::kTypeName);
    ComponentFactory::Register<LineRenderer>(LineRenderer::kTypeName);
    ComponentFactory::Register<Polyline>(Polyline::kTypeName);
    ComponentFactory::Register<WorldPanel>(WorldPanel::kTypeName);
    ComponentFactory::Register<BoxCollider>(BoxCollider::kTypeName);
    ComponentFactory::Register<MeshCollider>(MeshCollider::kTypeName);
    ComponentFactory::Register<PlaneCollider>(PlaneCollider::kTypeName);
    ComponentFactory::Register<TouchInputController>(TouchInputController::kTypeName);
    ComponentFactory::Register<TouchCamera>(TouchCamera::kTypeName);
    ComponentFactory::Register<VideoPlayer>(VideoPlayer::kTypeName);
    ComponentFactory::Register<Animator>(Animator::kTypeName);
    ComponentFactory::Register<ParticleSystem>(ParticleSystem::kTypeName);
    ComponentFactory::Register<Text>(Text::kTypeName);
    ComponentFactory::Register<Slider>(Slider::kTypeName);
}

} // namespace Host
