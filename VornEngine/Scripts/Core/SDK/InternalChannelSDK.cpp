#include "Core/SDK/InternalChannelSDK.h"

namespace VornEngine::Core {

InternalChannelSDK::InternalChannelSDK(SDKChannelInfo info) : SDKChannel(std::move(info)) {}

// Without these two a login would start an initialisation that never ends:
// the channel would stay blocked for the process and the caller's wait
// window would never close.
void InternalChannelSDK::OnInitialize() { OnInitializeSucceed(); }

void InternalChannelSDK::OnLogin() { OnLoginError(UNSUPPORTED); }

} // namespace VornEngine::Core
