#pragma once
// A sample of the session facade; nothing in the client uses it. When it
// starts it reconnects to the last stored server and listens to command 1001
// (the listener does nothing); each frame, while `isSend` is false, it reads
// whether the session is connected.
#include "Core/Net/SocketPack.h"
#include "host/scene/Component.h"

namespace VornEngine::Example {

class TCPSessionExample : public Host::ScriptBehaviour {
    HOST_COMPONENT(TCPSessionExample, "VornEngine.Example.TCPSessionExample")

    TCPSessionExample();

    bool isSend = false;

    /// The command the sample listens to.
    static constexpr int EXAMPLE_CMD = 1001;

protected:
    void Start() override;
    void Update() override;

private:
    static void OnExamplePack(const Core::SocketPackPtr& pack);
};

} // namespace VornEngine::Example
