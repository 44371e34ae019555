#include "protocol/Reflection.h"

#include "protocol/Codec.h"
#include "protocol/Messages.h"

namespace TavikGame::PB {

// Asking the first message of a file for its descriptor makes the runtime
// build that file's descriptor (and its imports') from the serialized form
// compiled into the generated code.

const google::protobuf::FileDescriptor* CommonReflection::Descriptor() {
    InstallLibraryLogRoute();
    return TroopDetail::descriptor()->file();
}

const google::protobuf::FileDescriptor* CoreClient2ServerReflection::Descriptor() {
    InstallLibraryLogRoute();
    return C2S_Heartbeat::descriptor()->file();
}

const google::protobuf::FileDescriptor* MapClient2ServerReflection::Descriptor() {
    InstallLibraryLogRoute();
    return C2S_GetMapAreaInfo::descriptor()->file();
}

const google::protobuf::FileDescriptor* ServerPushReflection::Descriptor() {
    InstallLibraryLogRoute();
    return Push_ErrorMessage201::descriptor()->file();
}

const google::protobuf::FileDescriptor* TestClient2ServerReflection::Descriptor() {
    InstallLibraryLogRoute();
    return C2S_OccupyFieldTest::descriptor()->file();
}

} // namespace TavikGame::PB
