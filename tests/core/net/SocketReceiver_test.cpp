// Frame reassembly: how bytes arriving in any split become packs, the buffer
// growth rule, and the refusal of lengths that cannot delimit a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <random>
#include <vector>

#include "Core/Net/ByteCache.h"
#include "Core/Net/SocketReceiver.h"
#include "tests/core/net/peer/FakeGameServer.h"

namespace {

using VornEngine::Core::ByteCache;
using VornEngine::Core::Bytes;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::SocketReceiveError;
using VornEngine::Core::SocketReceiver;
using NetTest::Wire::Frame;
using NetTest::Wire::Header;

std::vector<SocketPackPtr> Drain(SocketReceiver& receiver) {
    std::vector<SocketPackPtr> out;
    while (SocketPackPtr pack = receiver.TryGetPack()) out.push_back(pack);
    return out;
}

void Push(SocketReceiver& receiver, const Bytes& bytes) {
    receiver.Push(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

TEST(SocketReceiver, OneByteAtATimeGivesOnePackAfterTheLastByte) {
    const Bytes frame = Frame(3001, 7, {1, 2, 3, 4, 5});
    SocketReceiver receiver;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        receiver.Push(&frame[i], 1);
        EXPECT_EQ(receiver.TryGetPack(), nullptr) << "after byte " << i;
    }
    receiver.Push(&frame.back(), 1);
    const auto packs = Drain(receiver);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0]->cmd, 3001);
    EXPECT_EQ(packs[0]->sessionId, 7);
    EXPECT_EQ(*packs[0]->data(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(receiver.held(), 0);
}

TEST(SocketReceiver, SeveralFramesInOnePushComeOutInOrder) {
    Bytes bytes = Frame(1, 10, {0xAA});
    const Bytes second = Frame(2, 11, {});
    const Bytes third = Frame(3, 12, Bytes(300, 0x33));
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), third.begin(), third.end());
    bytes.push_back(0x00);  // the first byte of a fourth frame
    SocketReceiver receiver;
    Push(receiver, bytes);
    const auto packs = Drain(receiver);
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0]->cmd, 1);
    EXPECT_EQ(packs[1]->cmd, 2);
    EXPECT_TRUE(packs[1]->data()->empty());
    EXPECT_EQ(packs[2]->data()->size(), 300u);
    EXPECT_EQ(receiver.held(), 1);
}

// The receive thread's way: every complete frame in one batch.
std::vector<SocketPackPtr> TakeAll(SocketReceiver& receiver) {
    std::vector<SocketPackPtr> out;
    while (auto batch = receiver.TakeBatch())
        for (std::size_t i = 0; i < batch->size(); ++i) out.push_back(VornEngine::Core::PackBatch::Share(batch, i));
    return out;
}

TEST(SocketReceiver, ABatchHoldsTheFramesBeforeABadLengthWhichTheNextCallRefuses) {
    Bytes bytes;
    for (int i = 0; i < 20; ++i) {
        const Bytes f = Frame(i, 100 + i, Bytes(static_cast<std::size_t>(i * 150), static_cast<std::uint8_t>(i)));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    const Bytes bad = Header(8, "TVKG", 0, 0);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    SocketReceiver receiver;
    Push(receiver, bytes);
    auto batch = receiver.TakeBatch();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 20u);
    for (int i = 0; i < 20; ++i) {
        auto& pack = (*batch)[static_cast<std::size_t>(i)];
        EXPECT_EQ(pack.cmd, i);
        EXPECT_EQ(pack.sessionId, 100 + i);
        EXPECT_TRUE(pack.isReadPack());
        EXPECT_EQ(*pack.data(), Bytes(static_cast<std::size_t>(i * 150), static_cast<std::uint8_t>(i)));
    }
    EXPECT_THROW(receiver.TakeBatch(), SocketReceiveError);
    EXPECT_THROW(receiver.TakeBatch(), SocketReceiveError);
}

TEST(SocketReceiver, APackOfABatchKeepsItsBodyAfterTheRestAreGone) {
    SocketPackPtr middle;
    {
        SocketReceiver receiver;
        Bytes bytes;
        for (int i = 0; i < 3; ++i) {
            const Bytes f = Frame(i, i, Bytes(10, static_cast<std::uint8_t>(i + 1)));
            bytes.insert(bytes.end(), f.begin(), f.end());
        }
        Push(receiver, bytes);
        auto packs = TakeAll(receiver);
        ASSERT_EQ(packs.size(), 3u);
        middle = packs[1];
        EXPECT_EQ(receiver.TakeBatch(), nullptr);
    }
    EXPECT_EQ(*middle->data(), Bytes(10, 2));
    EXPECT_EQ(middle->luapb().ToBytes(), Bytes(10, 2));
}

TEST(SocketReceiver, AnySplitOfAStreamGivesTheSamePacks) {
    std::mt19937 random(1234);
    Bytes stream;
    std::vector<Bytes> bodies;
    for (int i = 0; i < 200; ++i) {
        Bytes body(random() % 5000, static_cast<std::uint8_t>(i));
        const Bytes frame = Frame(i, i + 1, body);
        stream.insert(stream.end(), frame.begin(), frame.end());
        bodies.push_back(body);
    }
    for (int round = 0; round < 5; ++round) {
        SocketReceiver receiver;
        std::vector<SocketPackPtr> packs;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % 4096);
            receiver.Push(stream.data() + at, static_cast<std::int32_t>(n));
            at += n;
            for (auto& pack : round % 2 == 0 ? Drain(receiver) : TakeAll(receiver)) packs.push_back(pack);
        }
        ASSERT_EQ(packs.size(), bodies.size());
        for (std::size_t i = 0; i < packs.size(); ++i) {
            EXPECT_EQ(packs[i]->cmd, static_cast<std::int32_t>(i));
            EXPECT_EQ(*packs[i]->data(), bodies[i]) << "frame " << i;
        }
    }
}

// Batches of every frame size the receive thread meets: many empty frames per
// read (more than one batch holds), small ones, bodies just inside and just
// outside the shared buffer's limit, and bodies longer than a read.
struct BatchSizes {
    const char* name;
    std::size_t body;
    int frames;
};

class SocketReceiverBatches : public ::testing::TestWithParam<BatchSizes> {};

TEST_P(SocketReceiverBatches, GiveEveryFrameInOrderAndNoBatchBeyondItsLimit) {
    Bytes stream;
    for (int i = 0; i < GetParam().frames; ++i) {
        const Bytes f = Frame(i, 7 * i, Bytes(GetParam().body, static_cast<std::uint8_t>(i)));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    SocketReceiver receiver;
    int next = 0;
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
        receiver.Push(stream.data() + at, static_cast<std::int32_t>(std::min<std::size_t>(4096, stream.size() - at)));
        while (auto batch = receiver.TakeBatch()) {
            ASSERT_GE(batch->size(), 1u);
            ASSERT_LE(batch->size(), VornEngine::Core::PackBatch::MAX_PACKS);
            for (std::size_t i = 0; i < batch->size(); ++i, ++next) {
                const auto pack = VornEngine::Core::PackBatch::Share(batch, i);
                ASSERT_EQ(pack->cmd, next);
                ASSERT_EQ(pack->sessionId, 7 * next);
                ASSERT_EQ(*pack->data(), Bytes(GetParam().body, static_cast<std::uint8_t>(next)));
            }
        }
    }
    EXPECT_EQ(next, GetParam().frames);
    EXPECT_EQ(receiver.held(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SocketReceiverBatches,
                         ::testing::Values(BatchSizes{"Empty", 0, 2000}, BatchSizes{"SixtyFour", 64, 2000},
                                           BatchSizes{"AtTheSmallLimit", 1024, 200},
                                           BatchSizes{"JustAboveTheSmallLimit", 1025, 200},
                                           BatchSizes{"LongerThanARead", 5000, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receive thread's own way: reads go straight into the next batch's
// memory (PrepareRead), closed batches come out after each read
// (TakeReadyBatch), and everything before a read that would wait (TakeBatch).
// Stream of frames of the given body sizes, read in chunks of the given sizes
// (cycled), with a wait before every `waitEvery`-th read.
struct DirectCase {
    const char* name;
    std::vector<std::size_t> bodies;  // cycled over `frames` frames
    int frames;
    std::vector<std::int32_t> reads;  // cycled; each at most 4096
    int waitEvery;
};

class SocketReceiverDirect : public ::testing::TestWithParam<DirectCase> {};

TEST_P(SocketReceiverDirect, GivesEveryFrameInOrderWhateverTheReadsAndFrameSizes) {
    const DirectCase& c = GetParam();
    Bytes stream;
    std::vector<Bytes> bodies;
    for (int i = 0; i < c.frames; ++i) {
        Bytes body(c.bodies[static_cast<std::size_t>(i) % c.bodies.size()], static_cast<std::uint8_t>(i * 7));
        if (!body.empty()) body.back() = static_cast<std::uint8_t>(i);
        const Bytes f = Frame(i, 3 * i, body);
        stream.insert(stream.end(), f.begin(), f.end());
        bodies.push_back(std::move(body));
    }
    SocketReceiver receiver;
    std::size_t next = 0;
    const auto take = [&](const std::shared_ptr<VornEngine::Core::PackBatch>& batch) {
        ASSERT_GE(batch->size(), 1u);
        ASSERT_LE(batch->size(), VornEngine::Core::PackBatch::MAX_PACKS);
        for (std::size_t i = 0; i < batch->size(); ++i, ++next) {
            const auto pack = VornEngine::Core::PackBatch::Share(batch, i);
            ASSERT_LT(next, bodies.size());
            ASSERT_EQ(pack->cmd, static_cast<std::int32_t>(next));
            ASSERT_EQ(pack->sessionId, static_cast<std::int32_t>(3 * next));
            ASSERT_EQ(*pack->data(), bodies[next]) << "frame " << next;
        }
    };
    std::size_t at = 0;
    bool usedBatch = false;
    for (int read = 0; at < stream.size(); ++read) {
        if (c.waitEvery > 0 && read % c.waitEvery == 0)
            while (auto batch = receiver.TakeBatch()) take(batch);
        const std::int32_t want = c.reads[static_cast<std::size_t>(read) % c.reads.size()];
        std::uint8_t* room = receiver.PrepareRead(want);
        usedBatch = usedBatch || receiver.readsIntoBatch();
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(want), stream.size() - at));
        std::memcpy(room, stream.data() + at, static_cast<std::size_t>(n));
        receiver.CommitWrite(n);
        at += static_cast<std::size_t>(n);
        while (auto batch = receiver.TakeReadyBatch()) take(batch);
    }
    while (auto batch = receiver.TakeBatch()) take(batch);
    EXPECT_EQ(next, bodies.size());
    EXPECT_EQ(receiver.held(), 0);
    EXPECT_TRUE(usedBatch);
    EXPECT_EQ(receiver.TakeBatch(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SocketReceiverDirect,
    ::testing::Values(DirectCase{"SixtyFourInFullReads", {64}, 3000, {4096}, 0},
                      DirectCase{"SixtyFourWaitingOften", {64}, 3000, {4096}, 3},
                      DirectCase{"EmptyFramesBeyondTheBatchsPacks", {0}, 5000, {4096}, 0},
                      DirectCase{"DribbledBytes", {5, 64}, 100, {1, 2, 3, 7}, 5},
                      DirectCase{"AtTheSmallLimit", {1024}, 300, {4096, 1000}, 4},
                      DirectCase{"LargeAmongSmall", {64, 1025, 0, 5000, 64, 70000}, 120, {4096, 333}, 2},
                      DirectCase{"LargeOnly", {20000}, 20, {4096}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReceiver, ReadsIntoBatchesRefuseABadLengthAfterTheFramesBeforeIt) {
    Bytes bytes;
    for (int i = 0; i < 30; ++i) {
        const Bytes f = Frame(i, i, Bytes(64, static_cast<std::uint8_t>(i)));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    const Bytes bad = Header(8, "TVKG", 0, 0);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    bytes.resize(bytes.size() + 40, 0);
    SocketReceiver receiver;
    std::uint8_t* room = receiver.PrepareRead(4096);
    ASSERT_TRUE(receiver.readsIntoBatch());
    std::memcpy(room, bytes.data(), bytes.size());
    receiver.CommitWrite(static_cast<std::int32_t>(bytes.size()));
    // Refused at once, not only when the batch would be full: first the frames before it.
    auto batch = receiver.TakeReadyBatch();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->size(), 30u);
    EXPECT_EQ(*(*batch)[29].data(), Bytes(64, 29));
    EXPECT_THROW(receiver.TakeReadyBatch(), SocketReceiveError);
    EXPECT_THROW(receiver.TakeBatch(), SocketReceiveError);
    receiver.Clear();
    Push(receiver, Frame(5, 6, {}));
    ASSERT_EQ(Drain(receiver).size(), 1u);
}

TEST(SocketReceiver, ABatchOfReadsIsNotGivenBeforeItIsFullOrTaken) {
    const Bytes f = Frame(1, 1, Bytes(64, 1));
    SocketReceiver receiver;
    std::uint8_t* room = receiver.PrepareRead(4096);
    std::memcpy(room, f.data(), f.size());
    receiver.CommitWrite(static_cast<std::int32_t>(f.size()));
    EXPECT_EQ(receiver.TakeReadyBatch(), nullptr);
    EXPECT_TRUE(receiver.HasOpenFrames());
    // A pack taker of the old kind must not overtake it.
    EXPECT_THROW(receiver.TryGetPack(), std::logic_error);
    auto batch = receiver.TakeBatch();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->size(), 1u);
    EXPECT_FALSE(receiver.HasOpenFrames());
    EXPECT_EQ(receiver.TakeBatch(), nullptr);
}

TEST(SocketReceiver, AnyMagicIsAccepted) {
    SocketReceiver receiver;
    Push(receiver, Frame(202, 0, {1}, "XXXX"));
    const auto packs = Drain(receiver);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0]->cmd, 202);
}

struct BadLength {
    const char* name;
    std::uint32_t length;
};

class SocketReceiverRefuses : public ::testing::TestWithParam<BadLength> {};

TEST_P(SocketReceiverRefuses, TheLengthAndKeepsRefusing) {
    SocketReceiver receiver(1 << 20);
    Bytes bytes = Header(GetParam().length, "TVKG", 1, 1);
    bytes.resize(64, 0);  // enough bytes that a bad length would seem complete
    Push(receiver, bytes);
    EXPECT_THROW(receiver.TryGetPack(), SocketReceiveError);
    EXPECT_THROW(receiver.TryGetPack(), SocketReceiveError);
    // The buffer was not grown for the announced length.
    EXPECT_LT(receiver.capacity(), 4096u);
    receiver.Clear();
    Push(receiver, Frame(5, 6, {}));
    ASSERT_EQ(Drain(receiver).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, SocketReceiverRefuses,
                         ::testing::Values(BadLength{"Zero", 0}, BadLength{"Eight", 8}, BadLength{"Eleven", 11},
                                           BadLength{"Negative", 0xFFFFFFF0u}, BadLength{"NearInt32Max", 0x7FFFFFF0u},
                                           BadLength{"AboveTheMaximum", (1u << 20) + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReceiver, TheMaximumLengthItselfIsAccepted) {
    SocketReceiver receiver(1000);
    Push(receiver, Frame(1, 1, Bytes(1000 - 12, 0x5A)));
    const auto packs = Drain(receiver);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0]->data()->size(), 988u);
}

TEST(SocketReceiver, ClearForgetsAHalfFrameAndItsParsedHeader) {
    SocketReceiver receiver;
    const Bytes big = Frame(1, 1, Bytes(100, 1));
    receiver.Push(big.data(), 40);  // header parsed, body unfinished
    EXPECT_EQ(receiver.TryGetPack(), nullptr);
    receiver.Clear();
    Push(receiver, Frame(2, 2, {9}));
    const auto packs = Drain(receiver);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0]->cmd, 2);
    EXPECT_EQ(*packs[0]->data(), Bytes{9});
}

TEST(GrowthRule, MatchesTheWorkedExamples) {
    // An empty buffer that receives 4096 bytes grows to 8192.
    EXPECT_EQ(ByteCache::GrownCapacity(0, 0, 4096), 8192u);
    // 256 bytes holding 200, receiving 100: 512.
    EXPECT_EQ(ByteCache::GrownCapacity(256, 200, 100), 512u);
    // Fits: unchanged.
    EXPECT_EQ(ByteCache::GrownCapacity(256, 200, 56), 256u);
    // Doubling is not enough: twice the power of two of everything held.
    EXPECT_EQ(ByteCache::GrownCapacity(256, 200, 1000), 4096u);
    EXPECT_EQ(ByteCache::GrownCapacity(0, 0, 1), 2u);

    SocketReceiver receiver;
    Bytes chunk(4096, 0);
    Push(receiver, chunk);
    EXPECT_EQ(receiver.capacity(), 8192u);
}

TEST(GrowthRule, ConsumedFramesFreeRoomWithoutGrowing) {
    // A long run of whole frames in 4096-byte reads never grows past the first growth.
    SocketReceiver receiver;
    Bytes stream;
    for (int i = 0; i < 1000; ++i) {
        const Bytes frame = Frame(i, i, Bytes(64, 1));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    std::size_t packs = 0;
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, stream.size() - at);
        receiver.Push(stream.data() + at, static_cast<std::int32_t>(n));
        packs += Drain(receiver).size();
    }
    EXPECT_EQ(packs, 1000u);
    EXPECT_EQ(receiver.capacity(), 8192u);
}

TEST(ByteCache, WritesReadsAndClears) {
    ByteCache cache;
    EXPECT_EQ(cache.capacity(), 256u);
    Bytes a(200, 1), b(100, 2);
    cache.Write(a.data(), 200);
    cache.Write(b.data(), 100);
    EXPECT_EQ(cache.capacity(), 512u);
    EXPECT_EQ(cache.size(), 300);
    bool ok = true;
    EXPECT_TRUE(cache.Read(301, ok).empty());
    EXPECT_FALSE(ok);
    const Bytes all = cache.Read(300, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all[199], 1);
    EXPECT_EQ(all[200], 2);
    EXPECT_EQ(cache.size(), 0);
    cache.Write(a.data(), 10);
    cache.Clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.capacity(), 512u);
}

} // namespace
