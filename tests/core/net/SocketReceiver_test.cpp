// Frame reassembly the way the receive thread does it: how bytes arriving in
// any split become packs, the buffer growth rule, the refusal of lengths
// that cannot delimit a frame, and what a waiting batch keeps alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Core/Net/ByteCache.h"
#include "Core/Net/SocketReceiver.h"
#include "tests/core/net/peer/FakeGameServer.h"

namespace {

using NetTest::Wire::Frame;
using NetTest::Wire::Header;
using VornEngine::Core::ByteCache;
using VornEngine::Core::Bytes;
using VornEngine::Core::PackBatch;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::SocketReceiveError;
using VornEngine::Core::SocketReceiver;

// The receive thread's calls (see SocketClient's receive loop), for the
// tests: a read goes where PrepareRead points and the closed batches come
// out after it (TakeReadyBatch); before a read that would wait, everything
// complete comes out (TakeBatch).
class ThreadReads {
public:
    explicit ThreadReads(SocketReceiver& receiver) : m_receiver(receiver) {}

    /// Reads of at most `size` bytes each, until the bytes are used up.
    ThreadReads& Read(const std::uint8_t* bytes, std::size_t count, std::int32_t size = 4096) {
        for (std::size_t at = 0; at < count;) {
            const auto n = static_cast<std::int32_t>(std::min<std::size_t>(count - at, static_cast<std::size_t>(size)));
            std::memcpy(m_receiver.PrepareRead(n), bytes + at, static_cast<std::size_t>(n));
            m_receiver.CommitWrite(n);
            at += static_cast<std::size_t>(n);
            while (auto batch = m_receiver.TakeReadyBatch()) Keep(batch);
        }
        return *this;
    }
    ThreadReads& Read(const Bytes& bytes, std::int32_t size = 4096) { return Read(bytes.data(), bytes.size(), size); }
    /// The socket has nothing more for now.
    ThreadReads& Wait() {
        while (auto batch = m_receiver.TakeBatch()) Keep(batch);
        return *this;
    }

    std::vector<SocketPackPtr> packs;
    std::size_t batches = 0;

private:
    void Keep(const std::shared_ptr<PackBatch>& batch) {
        ASSERT_GE(batch->size(), 1u);
        ASSERT_LE(batch->size(), PackBatch::MAX_PACKS);
        ++batches;
        for (std::size_t i = 0; i < batch->size(); ++i) packs.push_back(PackBatch::Share(batch, i));
    }

    SocketReceiver& m_receiver;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SocketReceiver, OneByteAtATimeGivesOnePackAfterTheLastByte) {
    const Bytes frame = Frame(3001, 7, {1, 2, 3, 4, 5});
    SocketReceiver receiver;
    ThreadReads reads(receiver);
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        reads.Read(&frame[i], 1).Wait();
        EXPECT_TRUE(reads.packs.empty()) << "after byte " << i;
    }
    reads.Read(&frame.back(), 1).Wait();
    ASSERT_EQ(reads.packs.size(), 1u);
    EXPECT_EQ(reads.packs[0]->cmd, 3001);
    EXPECT_EQ(reads.packs[0]->sessionId, 7);
    EXPECT_EQ(*reads.packs[0]->data(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(receiver.held(), 0);
}

TEST(SocketReceiver, SeveralFramesInOneReadComeOutInOrder) {
    Bytes bytes = Concat({Frame(1, 10, {0xAA}), Frame(2, 11, {}), Frame(3, 12, Bytes(300, 0x33))});
    bytes.push_back(0x00);  // the first byte of a fourth frame
    SocketReceiver receiver;
    ThreadReads reads(receiver);
    reads.Read(bytes).Wait();
    ASSERT_EQ(reads.packs.size(), 3u);
    EXPECT_EQ(reads.batches, 1u);
    EXPECT_EQ(reads.packs[0]->cmd, 1);
    EXPECT_EQ(reads.packs[1]->cmd, 2);
    EXPECT_TRUE(reads.packs[1]->data()->empty());
    EXPECT_EQ(reads.packs[2]->data()->size(), 300u);
    EXPECT_TRUE(reads.packs[2]->isReadPack());
    EXPECT_EQ(receiver.held(), 1);
}

TEST(SocketReceiver, APackOfABatchKeepsItsBodyAfterTheRestAreGone) {
    SocketPackPtr middle;
    {
        SocketReceiver receiver;
        ThreadReads reads(receiver);
        reads.Read(Concat({Frame(0, 0, Bytes(10, 1)), Frame(1, 1, Bytes(10, 2)), Frame(2, 2, Bytes(10, 3))})).Wait();
        ASSERT_EQ(reads.packs.size(), 3u);
        middle = reads.packs[1];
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
        ThreadReads reads(receiver);
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % 4096);
            reads.Read(stream.data() + at, n);
            if (random() % 3 == 0) reads.Wait();
            at += n;
        }
        reads.Wait();
        ASSERT_EQ(reads.packs.size(), bodies.size());
        for (std::size_t i = 0; i < reads.packs.size(); ++i) {
            EXPECT_EQ(reads.packs[i]->cmd, static_cast<std::int32_t>(i));
            EXPECT_EQ(*reads.packs[i]->data(), bodies[i]) << "frame " << i;
        }
    }
}

// Streams of frames of the given body sizes, read in chunks of the given
// sizes (cycled), with a wait before every `waitEvery`-th read: many empty
// frames per read (more than one batch holds), small ones, bodies just
// inside and just outside the shared buffer's limit, bodies longer than a
// read, and mixes of them.
struct ReadCase {
    const char* name;
    std::vector<std::size_t> bodies;  // cycled over `frames` frames
    int frames;
    std::vector<std::int32_t> reads;  // cycled; each at most 4096
    int waitEvery;
};

class SocketReceiverReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SocketReceiverReads, GiveEveryFrameInOrderWhateverTheReadsAndFrameSizes) {
    const ReadCase& c = GetParam();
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
    ThreadReads reads(receiver);
    std::size_t at = 0;
    bool usedBatch = false;
    for (int read = 0; at < stream.size(); ++read) {
        if (c.waitEvery > 0 && read % c.waitEvery == 0) reads.Wait();
        const std::int32_t want = c.reads[static_cast<std::size_t>(read) % c.reads.size()];
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(want), stream.size() - at);
        reads.Read(stream.data() + at, n, want);
        usedBatch = usedBatch || receiver.readsIntoBatch();
        at += n;
    }
    reads.Wait();
    ASSERT_EQ(reads.packs.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        ASSERT_EQ(reads.packs[i]->cmd, static_cast<std::int32_t>(i));
        ASSERT_EQ(reads.packs[i]->sessionId, static_cast<std::int32_t>(3 * i));
        ASSERT_EQ(*reads.packs[i]->data(), bodies[i]) << "frame " << i;
    }
    EXPECT_EQ(receiver.held(), 0);
    EXPECT_TRUE(usedBatch);
    EXPECT_EQ(receiver.TakeBatch(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SocketReceiverReads,
    ::testing::Values(ReadCase{"SixtyFourInFullReads", {64}, 3000, {4096}, 0},
                      ReadCase{"SixtyFourWaitingOften", {64}, 3000, {4096}, 3},
                      ReadCase{"SixtyFourWaitingEveryRead", {64}, 2000, {4096}, 1},
                      ReadCase{"EmptyFramesBeyondTheBatchsPacks", {0}, 5000, {4096}, 0},
                      ReadCase{"EmptyFramesWaitingEveryRead", {0}, 2000, {4096}, 1},
                      ReadCase{"DribbledBytes", {5, 64}, 100, {1, 2, 3, 7}, 5},
                      ReadCase{"AtTheSmallLimit", {1024}, 300, {4096, 1000}, 4},
                      ReadCase{"AtTheSmallLimitWaitingEveryRead", {1024}, 200, {4096}, 1},
                      ReadCase{"JustAboveTheSmallLimitWaitingEveryRead", {1025}, 200, {4096}, 1},
                      ReadCase{"LargeAmongSmall", {64, 1025, 0, 5000, 64, 70000}, 120, {4096, 333}, 2},
                      ReadCase{"LargeOnly", {20000}, 20, {4096}, 0},
                      ReadCase{"LongerThanAReadWaitingEveryRead", {5000}, 40, {4096}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReceiver, ABatchOfReadsIsNotGivenBeforeItIsFullOrTaken) {
    const Bytes f = Frame(1, 1, Bytes(64, 1));
    SocketReceiver receiver;
    std::uint8_t* room = receiver.PrepareRead(4096);
    std::memcpy(room, f.data(), f.size());
    receiver.CommitWrite(static_cast<std::int32_t>(f.size()));
    EXPECT_EQ(receiver.TakeReadyBatch(), nullptr);
    EXPECT_TRUE(receiver.HasOpenFrames());
    auto batch = receiver.TakeBatch();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->size(), 1u);
    EXPECT_FALSE(receiver.HasOpenFrames());
    EXPECT_EQ(receiver.TakeBatch(), nullptr);
}

TEST(SocketReceiver, AnyMagicIsAccepted) {
    SocketReceiver receiver;
    ThreadReads reads(receiver);
    reads.Read(Frame(202, 0, {1}, "XXXX")).Wait();
    ASSERT_EQ(reads.packs.size(), 1u);
    EXPECT_EQ(reads.packs[0]->cmd, 202);
}

// ---- lengths that cannot delimit a frame -------------------------------------

struct BadLength {
    const char* name;
    std::uint32_t length;
};

// Where the bad header stands: what comes before it, and how it is read.
struct Placement {
    const char* name;
    Bytes before;           // good frames ahead of the bad header
    std::int32_t readSize;  // reads of at most this size
};

constexpr std::int64_t MAX_LENGTH = 1 << 20;

class SocketReceiverRefuses : public ::testing::TestWithParam<std::tuple<BadLength, Placement>> {};

TEST_P(SocketReceiverRefuses, TheLengthAfterTheFramesBeforeItAndKeepsRefusing) {
    const BadLength& bad = std::get<0>(GetParam());
    const Placement& where = std::get<1>(GetParam());
    // The frames ahead, as a plain parser sees them.
    std::vector<Bytes> bodies;
    for (std::size_t at = 0; at < where.before.size();) {
        const std::uint32_t length = NetTest::Wire::GetLe32(where.before.data() + at);
        bodies.emplace_back(where.before.begin() + static_cast<std::ptrdiff_t>(at + 16),
                            where.before.begin() + static_cast<std::ptrdiff_t>(at + length + 4));
        at += length + 4;
    }
    Bytes bytes = Concat({where.before, Header(bad.length, "TVKG", 1, 1)});
    bytes.resize(bytes.size() + 64, 0);  // enough bytes that a bad length would seem complete

    SocketReceiver receiver(MAX_LENGTH);
    ThreadReads reads(receiver);
    EXPECT_THROW(reads.Read(bytes, where.readSize).Wait(), SocketReceiveError);
    // Every frame before it came out first, intact and in order.
    ASSERT_EQ(reads.packs.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(*reads.packs[i]->data(), bodies[i]) << "frame " << i;
    EXPECT_THROW(receiver.TakeBatch(), SocketReceiveError);
    EXPECT_THROW(receiver.TakeReadyBatch(), SocketReceiveError);
    // No buffer was grown for the announced length.
    EXPECT_LT(receiver.capacity(), 64u * 1024);
    receiver.Clear();
    ThreadReads after(receiver);
    after.Read(Frame(5, 6, {})).Wait();
    ASSERT_EQ(after.packs.size(), 1u);
    EXPECT_EQ(after.packs[0]->cmd, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SocketReceiverRefuses,
    ::testing::Combine(
        ::testing::Values(BadLength{"Zero", 0}, BadLength{"Eight", 8}, BadLength{"Eleven", 11},
                          BadLength{"Negative", 0xFFFFFFF0u}, BadLength{"NearInt32Max", 0x7FFFFFF0u},
                          BadLength{"AboveTheMaximum", static_cast<std::uint32_t>(MAX_LENGTH) + 1}),
        ::testing::Values(Placement{"First", {}, 4096},
                          Placement{"AfterSmallFrames", Concat({Frame(1, 1, {7}), Frame(2, 2, Bytes(64, 2))}), 4096},
                          Placement{"AfterLargeFrames", Concat({Frame(3, 3, Bytes(5000, 3)), Frame(4, 4, Bytes(1025, 4))}),
                                    4096},
                          Placement{"InOneByteReads", Frame(5, 5, {5}), 1},
                          Placement{"HeaderAcrossTwoReads", Frame(6, 6, Bytes(4096 - 16 - 8, 6)), 4096})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST(SocketReceiver, TheMaximumLengthItselfIsAccepted) {
    for (const std::int64_t max : {std::int64_t{1000}, std::int64_t{1} << 20}) {
        SocketReceiver receiver(max);
        ThreadReads reads(receiver);
        reads.Read(Frame(1, 1, Bytes(static_cast<std::size_t>(max - 12), 0x5A))).Wait();
        ASSERT_EQ(reads.packs.size(), 1u) << max;
        EXPECT_EQ(reads.packs[0]->data()->size(), static_cast<std::size_t>(max - 12));
    }
}

TEST(SocketReceiver, ClearForgetsAHalfFrame) {
    for (const std::size_t body : {std::size_t{100}, std::size_t{20000}}) {
        SocketReceiver receiver;
        ThreadReads reads(receiver);
        const Bytes big = Frame(1, 1, Bytes(body, 1));
        reads.Read(big.data(), big.size() / 2).Wait();  // header read, body unfinished
        EXPECT_TRUE(reads.packs.empty());
        receiver.Clear();
        EXPECT_EQ(receiver.held(), 0);
        reads.Read(Frame(2, 2, {9})).Wait();
        ASSERT_EQ(reads.packs.size(), 1u) << body;
        EXPECT_EQ(reads.packs[0]->cmd, 2);
        EXPECT_EQ(*reads.packs[0]->data(), Bytes{9});
    }
}

// ---- what a waiting batch keeps alive --------------------------------------

TEST(SocketReceiver, ABatchOfFewBytesKeepsNoWholeBlockAlive) {
    // A slow peer: one small frame per read, each handed over on its own.
    SocketReceiver receiver;
    const Bytes small = Frame(1, 1, Bytes(64, 1));
    std::uint8_t* room = receiver.PrepareRead(4096);
    std::memcpy(room, small.data(), small.size());
    receiver.CommitWrite(static_cast<std::int32_t>(small.size()));
    auto one = receiver.TakeBatch();
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_LT(one->footprint(), 1024u);
    EXPECT_EQ(*(*one)[0].data(), Bytes(64, 1));

    // A full batch is kept as it is.
    Bytes many;
    for (int i = 0; i < 1000; ++i) many = Concat({many, Frame(3, i, Bytes(64, 3))});
    SocketReceiver flooded;
    room = flooded.PrepareRead(4096);
    std::size_t at = 0;
    std::shared_ptr<PackBatch> full;
    while (!full && at < many.size()) {
        const std::size_t n = std::min<std::size_t>(4096, many.size() - at);
        std::memcpy(room, many.data() + at, n);
        flooded.CommitWrite(static_cast<std::int32_t>(n));
        at += n;
        full = flooded.TakeReadyBatch();
        if (!full) room = flooded.PrepareRead(4096);
    }
    ASSERT_TRUE(full);
    EXPECT_GT(full->bytesUsed(), PackBatch::COMPACT_BYTES);
    EXPECT_GE(full->footprint(), PackBatch::BODY_BYTES);
}

TEST(SocketReceiver, AWaitingLargeFrameCostsItsBodyAndLittleMore) {
    SocketReceiver receiver;
    const Bytes frame = Frame(2, 2, Bytes(20000, 2));
    std::shared_ptr<PackBatch> batch;
    for (std::size_t at = 0; at < frame.size() && !batch; at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, frame.size() - at);
        std::memcpy(receiver.PrepareRead(static_cast<std::int32_t>(n)), frame.data() + at, n);
        receiver.CommitWrite(static_cast<std::int32_t>(n));
        batch = receiver.TakeReadyBatch();
    }
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 1u);
    EXPECT_LT(batch->footprint(), 20000u + 1024u);
    EXPECT_EQ(*(*batch)[0].data(), Bytes(20000, 2));
}

// ---- growth ----------------------------------------------------------------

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

    // A large frame's first 4096 bytes move to the growing buffer, which
    // grows from empty to 8192.
    SocketReceiver receiver;
    const Bytes frame = Frame(1, 1, Bytes(5000, 1));
    std::memcpy(receiver.PrepareRead(4096), frame.data(), 4096);
    receiver.CommitWrite(4096);
    EXPECT_EQ(receiver.TakeReadyBatch(), nullptr);
    EXPECT_EQ(receiver.capacity(), 0u);
    receiver.PrepareRead(4096);
    EXPECT_FALSE(receiver.readsIntoBatch());
    EXPECT_EQ(receiver.capacity(), 8192u);
}

TEST(GrowthRule, ConsumedFramesFreeRoomWithoutGrowing) {
    // A long run of large frames in 4096-byte reads never grows past the
    // growth of its first frames.
    SocketReceiver receiver;
    ThreadReads reads(receiver);
    Bytes stream;
    for (int i = 0; i < 1000; ++i) stream = Concat({stream, Frame(i, i, Bytes(2000, 1))});
    const std::size_t first = 10 * (2000 + 16);
    reads.Read(stream.data(), first);
    const std::size_t grown = receiver.capacity();
    EXPECT_GT(grown, 0u);
    reads.Read(stream.data() + first, stream.size() - first).Wait();
    EXPECT_EQ(reads.packs.size(), 1000u);
    EXPECT_EQ(receiver.capacity(), grown);
    EXPECT_LE(grown, 16384u);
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
