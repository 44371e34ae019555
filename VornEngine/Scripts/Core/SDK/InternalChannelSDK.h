#pragma once
// The maker's own account channel. It has no client-side sign-in (the account
// id comes from the game shell's portal requests), so a login through it is
// refused with the error "unsupported channel" instead of waiting for ever.
#include "Core/SDK/SDKChannel.h"

namespace VornEngine::Core {

class InternalChannelSDK : public SDKChannel {
public:
    static constexpr const char* UNSUPPORTED = "unsupported channel";

    explicit InternalChannelSDK(SDKChannelInfo info);

protected:
    void OnInitialize() override;
    void OnLogin() override;
};

} // namespace VornEngine::Core
