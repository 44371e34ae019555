#include "Scripts/Scene/Launch.h"

#include "host/scene/ComponentFactory.h"

namespace TavikGame {

Launch::Launch() : m_alive(std::make_shared<Launch*>(this)) {}
Launch::~Launch() { *m_alive = nullptr; }

void Launch::ReadFields(const Host::SceneFields& fields) { (void)fields; }
void Launch::Awake() {}
void Launch::Start() {}
void Launch::OnDestroy() {}

void Launch::OnProgress(int progress) { (void)progress; }
void Launch::OnSuccess() {}
void Launch::OnFailed() {}
void Launch::OnPause(bool pause) { (void)pause; }
void Launch::OnAbort() {}
void Launch::OnError(int errorCode) { (void)errorCode; }

std::string Launch::ProgressText(int progress) { return std::string(TEXT_DOWNLOADING) + "(" + std::to_string(progress) + "%)"; }
std::string Launch::ErrorText(int errorCode) { return std::string(TEXT_ERROR_PREFIX) + std::to_string(errorCode) + "]"; }

void Launch::OnMainThread(void (Launch::*apply)(int), int value) { (this->*apply)(value); }
void Launch::ApplyProgress(int) {}
void Launch::ApplySuccess(int) {}
void Launch::ApplyFailed(int) {}
void Launch::ApplyAbort(int) {}
void Launch::ApplyError(int) {}
void Launch::ShowText(const std::string&) {}

void RegisterLaunchComponent() { Host::ComponentFactory::Register<Launch>(Launch::COMPONENT_NAME); }

} // namespace TavikGame
