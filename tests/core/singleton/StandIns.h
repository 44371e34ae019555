#pragma once
// Stand-ins for the framework's component singletons that do not exist yet:
// each carries the path its real class will live at, so the shape of the
// persistent "VornEngine" tree can be checked now.
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace StandIn {

#define STAND_IN(Class, Path)                                                                   \
    class Class : public VornEngine::ComponentSingleton<Class> {                                \
    public:                                                                                     \
        static constexpr VornEngine::ComponentSingletonPath componentSingletonPath{Path};       \
    }

STAND_IN(AudioSystem, "VornEngine/AudioSystem");
STAND_IN(DownloadPro, "VornEngine/DownloadPro");
STAND_IN(Lua, "VornEngine/Lua");
STAND_IN(TCPSession, "VornEngine/TCPSession");
STAND_IN(ResCache, "VornEngine/ResLoader/ResCache");
STAND_IN(SDKCallback, "VornEngine/SDKCallback");
STAND_IN(SequenceFrameAssetCache, "VornEngine/SequenceFrameAssetCache");
STAND_IN(HotfixUpdate, "VornEngine/HotfixUpdate");

#undef STAND_IN

} // namespace StandIn
