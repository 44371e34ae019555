// Dotted names of the component-singleton stand-ins.
#include "tests/core/singleton/StandIns.h"

#include "host/TypeName.h"

namespace StandIn {

// One entry per class declared through STAND_IN, with the C++ scope written as a dot: StandIn::Lua
// becomes "StandIn.Lua". A change to one list belongs in the other too.
HOST_TYPE_NAME(AudioSystem, "StandIn.AudioSystem");
HOST_TYPE_NAME(DownloadPro, "StandIn.DownloadPro");
HOST_TYPE_NAME(Lua, "StandIn.Lua");
HOST_TYPE_NAME(TCPSession, "StandIn.TCPSession");
HOST_TYPE_NAME(ResCache, "StandIn.ResCache");
HOST_TYPE_NAME(SDKCallback, "StandIn.SDKCallback");
HOST_TYPE_NAME(SequenceFrameAssetCache, "StandIn.SequenceFrameAssetCache");
HOST_TYPE_NAME(HotfixUpdate, "StandIn.HotfixUpdate");

} // namespace StandIn
