// Frames and packs: the golden header bytes, the process-wide session
// counter, the five kinds of pack and their bodies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "Core/Net/SocketPack.h"
#include "Core/Net/SocketPackHeader.h"
#include "protocol/Messages.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"

namespace {

using VornEngine::Core::Bytes;
using VornEngine::Core::ScriptByteBuffer;
using VornEngine::Core::SocketPack;
using VornEngine::Core::SocketPackError;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::SocketPackHeader;
using VornEngine::Core::SocketPackType;
namespace PB = TavikGame::PB;

// A five-byte body: field 1 (deviceType) = "abc".
std::shared_ptr<PB::C2S_ClientDevice> FiveByteMessage() {
    auto message = std::make_shared<PB::C2S_ClientDevice>();
    message->set_devicetype("abc");
    return message;
}

// In a fresh process (the death-test child runs only this test), the first
// frame carries session id 1 and the second 2.
TEST(SocketPackHeaderDeathTest, FirstFramesOfTheProcessCarryOneAndTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto pack = SocketPackFactory::CreateWriter<PB::C2S_ClientDevice>(906);
            pack->GetMessage<PB::C2S_ClientDevice>()->set_devicetype("abc");
            SocketPackHeader header;
            const Bytes first = header.Write(pack->cmd, *pack->data());
            const Bytes second = header.Write(5, Bytes{});
            const bool golden =
                NetTest::Hex(first) == "11 00 00 00 54 56 4B 47 8A 03 00 00 01 00 00 00 0A 03 61 62 63" &&
                NetTest::Hex(second) == "0C 00 00 00 54 56 4B 47 05 00 00 00 02 00 00 00";
            std::exit(golden ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SocketPackHeader, WritesLengthMagicCommandAndTheNextSessionId) {
    SocketPackHeader header;
    const std::int32_t before = SocketPackHeader::sendSessionId();
    const Bytes frame = header.Write(906, *std::make_shared<SocketPack>(906, FiveByteMessage())->data());
    ASSERT_EQ(frame.size(), 21u);
    EXPECT_EQ(header.packSize, 21);
    EXPECT_EQ(header.sessionId, SocketPackHeader::NextSessionId(before));
    EXPECT_EQ(SocketPackHeader::sendSessionId(), header.sessionId);
    EXPECT_EQ(NetTest::Hex(Bytes(frame.begin(), frame.begin() + 12)), "11 00 00 00 54 56 4B 47 8A 03 00 00");
    EXPECT_EQ(NetTest::Wire::GetLe32(frame.data() + 12), static_cast<std::uint32_t>(header.sessionId));
}

TEST(SocketPackHeader, EmptyBodyIsASixteenByteFrameWithLengthTwelve) {
    SocketPackHeader header;
    const Bytes frame = header.Write(5, Bytes{});
    ASSERT_EQ(frame.size(), 16u);
    EXPECT_EQ(NetTest::Hex(Bytes(frame.begin(), frame.begin() + 12)), "0C 00 00 00 54 56 4B 47 05 00 00 00");
}

TEST(SocketPackHeader, EveryFrameWrittenTakesTheNextId) {
    SocketPackHeader a, b;
    a.Write(1, Bytes{});
    const std::int32_t first = a.sessionId;
    b.Write(2, Bytes{1});
    a.Write(3, Bytes{});
    EXPECT_EQ(b.sessionId, SocketPackHeader::NextSessionId(first));
    EXPECT_EQ(a.sessionId, SocketPackHeader::NextSessionId(b.sessionId));
}

TEST(SocketPackHeader, TheCounterWrapsLikeAnInt32) {
    EXPECT_EQ(SocketPackHeader::NextSessionId(0), 1);
    EXPECT_EQ(SocketPackHeader::NextSessionId(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(SocketPackHeader::NextSessionId(-1), 0);
}

TEST(SocketPackHeader, ReadTakesAnyMagicAndResetForgetsIt) {
    const Bytes bytes = NetTest::Wire::Frame(202, 0, {9}, "XXXX");
    SocketPackHeader header;
    header.Read(bytes);
    EXPECT_TRUE(header.Readed);
    EXPECT_EQ(header.packSize, 13);
    EXPECT_EQ(header.cmd, 202);
    EXPECT_EQ(header.sessionId, 0);
    ASSERT_TRUE(header.reserved.has_value());
    EXPECT_EQ(std::string(header.reserved->begin(), header.reserved->end()), "XXXX");
    header.Reset();
    EXPECT_FALSE(header.Readed);
    EXPECT_FALSE(header.reserved.has_value());
    EXPECT_EQ(header.packSize, 0);
    EXPECT_THROW(header.Read(Bytes(15)), std::out_of_range);
}

TEST(SocketPackKinds, EachConstructorGivesItsKindAndBody) {
    auto stream = SocketPackFactory::CreateWriter(7);
    EXPECT_EQ(stream->packType, SocketPackType::Stream);
    ASSERT_NE(stream->data(), nullptr);
    EXPECT_TRUE(stream->data()->empty());

    auto proto = std::make_shared<SocketPack>(906, FiveByteMessage());
    EXPECT_EQ(proto->packType, SocketPackType::Proto);
    EXPECT_EQ(NetTest::Hex(*proto->data()), "0A 03 61 62 63");
    EXPECT_EQ(proto->dataSize(), 5);

    auto script = SocketPackFactory::CreateWriter(8, ScriptByteBuffer(Bytes{1, 0, 2}));
    EXPECT_EQ(script->packType, SocketPackType::LuaProto);
    EXPECT_EQ(*script->data(), (Bytes{1, 0, 2}));
    EXPECT_EQ(script->luapb().ToBytes(), (Bytes{1, 0, 2}));

    auto received = SocketPackFactory::CreateReader(9, 44, Bytes{5, 6});
    EXPECT_TRUE(received->isReadPack());
    EXPECT_EQ(received->packType, SocketPackType::Proto);  // received packs are Proto packs
    EXPECT_EQ(received->sessionId, 44);
    EXPECT_EQ(*received->data(), (Bytes{5, 6}));
    EXPECT_TRUE(received->valid);

    auto failed = SocketPackFactory::CreateError(3001, 2);
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(failed->errorCode, 2);
    EXPECT_EQ(failed->cmd, 3001);
    EXPECT_EQ(failed->data(), nullptr);
    EXPECT_THROW(failed->dataSize(), SocketPackError);

    auto empty = std::make_shared<SocketPack>(10, std::shared_ptr<google::protobuf::Message>());
    EXPECT_EQ(empty->data(), nullptr);
}

TEST(SocketPackKinds, StreamBodyIsFixedAtTheFirstAccess) {
    auto pack = SocketPackFactory::CreateWriter(1);
    pack->WriteInt(1);
    const Bytes first = pack->data()->ToBytes();
    pack->WriteInt(2);
    EXPECT_EQ(*pack->data(), first);
    EXPECT_EQ(first, (Bytes{1, 0, 0, 0}));
}

TEST(SocketPackKinds, ProtoBodyIsEncodedOnceAndKept) {
    auto pack = SocketPackFactory::CreateWriter<PB::C2S_ClientDevice>(906);
    pack->GetMessage<PB::C2S_ClientDevice>()->set_devicetype("abc");
    const Bytes first = pack->data()->ToBytes();
    pack->GetMessage<PB::C2S_ClientDevice>()->set_devicename("changed later");
    EXPECT_EQ(*pack->data(), first);
}

TEST(SocketPackKinds, GetMessageOnAReceivedPackParsesAFreshMessageEachCall) {
    auto pack = SocketPackFactory::CreateReader(906, 1, Bytes{0x0A, 0x03, 0x61, 0x62, 0x63});
    auto a = pack->GetMessage<PB::C2S_ClientDevice>();
    auto b = pack->GetMessage<PB::C2S_ClientDevice>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->devicetype(), "abc");
    EXPECT_EQ(b->devicetype(), "abc");
    EXPECT_EQ(pack->message().get(), b.get());
}

TEST(SocketPackKinds, EmptyReceivedBodyGivesADefaultMessage) {
    auto pack = SocketPackFactory::CreateReader(906, 1, Bytes{});
    auto message = pack->GetMessage<PB::C2S_ClientDevice>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->devicetype(), "");
}

TEST(SocketPackKinds, MalformedReceivedBodyThrows) {
    // A length-delimited field whose length runs past the end.
    auto pack = SocketPackFactory::CreateReader(906, 1, Bytes{0x0A, 0x7F, 0x61});
    EXPECT_THROW(pack->GetMessage<PB::C2S_ClientDevice>(), SocketPackError);
}

TEST(SocketPackKinds, GetMessageOfAnotherTypeOnAWritePackIsNull) {
    auto pack = SocketPackFactory::CreateWriter<PB::C2S_ClientDevice>(906);
    EXPECT_NE(pack->GetMessage<PB::C2S_ClientDevice>(), nullptr);
    EXPECT_EQ(pack->GetMessage<PB::C2S_KochavaAttribution>(), nullptr);
}

TEST(SocketPackKinds, StreamOperationsNeedTheirWriterOrReader) {
    auto received = SocketPackFactory::CreateReader(1, 1, Bytes{1, 0, 0, 0});
    EXPECT_THROW(received->ReadInt(), SocketPackError);  // received packs have no Stream reader
    EXPECT_THROW(received->WriteInt(1), SocketPackError);
    auto proto = std::make_shared<SocketPack>(906, FiveByteMessage());
    EXPECT_THROW(proto->WriteByte(1), SocketPackError);
    auto stream = SocketPackFactory::CreateWriter(1);
    stream->Release();
    EXPECT_THROW(stream->WriteByte(1), SocketPackError);
    EXPECT_EQ(stream->data(), nullptr);
}

TEST(SocketPackKinds, AReceivedBodyReachesScriptsAsItsOwnBuffer) {
    auto pack = SocketPackFactory::CreateReader(1, 1, Bytes{7, 8, 9});
    ScriptByteBuffer buffer = pack->luapb();
    pack.reset();
    EXPECT_EQ(buffer.ToBytes(), (Bytes{7, 8, 9}));
    EXPECT_TRUE(SocketPackFactory::CreateWriter(2)->luapb().empty());
}

TEST(SocketPackKinds, SendOfAReceivedPackSendsNothing) {
    auto received = SocketPackFactory::CreateReader(1, 1, Bytes{});
    EXPECT_EQ(received->Send(), -1);
}

} // namespace
