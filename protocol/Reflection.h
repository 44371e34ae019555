#pragma once
// One holder per wire schema file of its file descriptor. The descriptor is
// built once, on first use, with its imports first (Common before
// CoreClient2Server and ServerPush); a message's descriptor is entry i of its
// file's message list, i being its declaration position counted from 0.
#include <google/protobuf/descriptor.h>

namespace TavikGame::PB {

class CommonReflection {
public:
    static const google::protobuf::FileDescriptor* Descriptor();
};

class CoreClient2ServerReflection {
public:
    static const google::protobuf::FileDescriptor* Descriptor();
};

class MapClient2ServerReflection {
public:
    static const google::protobuf::FileDescriptor* Descriptor();
};

class ServerPushReflection {
public:
    static const google::protobuf::FileDescriptor* Descriptor();
};

class TestClient2ServerReflection {
public:
    static const google::protobuf::FileDescriptor* Descriptor();
};

} // namespace TavikGame::PB
