// Arbitrary bytes through the frame reassembler, pushed in chunks whose sizes
// the input chooses, taken out pack by pack (TryGetPack), in batches
// (TakeBatch), and read straight into batch memory as the receive thread
// does (PrepareRead). Beyond "no crash, no sanitizer
// report": both must give exactly the frames a plain reference parser finds
// in the same stream, up to the first length the reassembler refuses, and a
// refusal must be exactly a length below 12 or above the maximum.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/Net/SocketReceiver.h"
#include "host/Log.h"

namespace {

using VornEngine::Core::SocketReceiveError;
using VornEngine::Core::SocketReceiver;

constexpr std::int64_t MAX_LENGTH = 1 << 16;

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Expected {
    std::int32_t cmd;
    std::int32_t sid;
    std::vector<std::uint8_t> body;
};

// The frames of the stream, and whether it ends in a length out of range.
std::vector<Expected> Reference(const std::uint8_t* data, std::size_t size, bool& refused) {
    std::vector<Expected> out;
    refused = false;
    std::size_t at = 0;
    while (size - at >= 16) {
        const auto length = static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(data + at)));
        if (length < 12 || length > MAX_LENGTH) {
            refused = true;
            break;
        }
        const std::size_t frame = static_cast<std::size_t>(length) + 4;
        if (size - at < frame) break;
        out.push_back({static_cast<std::int32_t>(Le32(data + at + 8)), static_cast<std::int32_t>(Le32(data + at + 12)),
                       std::vector<std::uint8_t>(data + at + 16, data + at + frame)});
        at += frame;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the chunk sizes (1 .. 4096, varying).
    const unsigned seed = data[0];
    data += 1;
    size -= 1;
    bool refused = false;
    const std::vector<Expected> expected = Reference(data, size, refused);

    SocketReceiver receiver(MAX_LENGTH);
    std::size_t got = 0;
    bool threw = false;
    std::size_t at = 0;
    unsigned step = seed;
    while (at < size && !threw) {
        step = step * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + (step >> 8) % (seed % 2 ? 4096 : 17));
        receiver.Push(data + at, static_cast<std::int32_t>(n));
        at += n;
        try {
            while (auto pack = receiver.TryGetPack()) {
                if (got >= expected.size()) __builtin_trap();
                const Expected& e = expected[got++];
                if (pack->cmd != e.cmd || pack->sessionId != e.sid || *pack->data() != e.body) __builtin_trap();
            }
        } catch (const SocketReceiveError&) {
            threw = true;
        }
    }
    if (got != expected.size()) __builtin_trap();
    if (threw != refused) __builtin_trap();

    // The receive thread's batches give the same packs.
    SocketReceiver batched(MAX_LENGTH);
    std::size_t inBatches = 0;
    bool batchThrew = false;
    at = 0;
    while (at < size && !batchThrew) {
        step = step * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + (step >> 8) % 4096);
        batched.Push(data + at, static_cast<std::int32_t>(n));
        at += n;
        try {
            while (auto batch = batched.TakeBatch()) {
                for (std::size_t i = 0; i < batch->size(); ++i) {
                    if (inBatches >= expected.size()) __builtin_trap();
                    const Expected& e = expected[inBatches++];
                    auto pack = VornEngine::Core::PackBatch::Share(batch, i);
                    if (pack->cmd != e.cmd || pack->sessionId != e.sid || *pack->data() != e.body) __builtin_trap();
                }
            }
        } catch (const SocketReceiveError&) {
            batchThrew = true;
        }
    }
    if (inBatches != expected.size() || batchThrew != refused) __builtin_trap();
    // The receive thread's reads straight into batch memory, with a wait
    // (everything taken) now and then, give the same packs again.
    SocketReceiver direct(MAX_LENGTH);
    std::size_t inDirect = 0;
    bool directThrew = false;
    const auto takeAll = [&](std::shared_ptr<VornEngine::Core::PackBatch> batch) {
        for (std::size_t i = 0; i < batch->size(); ++i) {
            if (inDirect >= expected.size()) __builtin_trap();
            const Expected& e = expected[inDirect++];
            auto pack = VornEngine::Core::PackBatch::Share(batch, i);
            if (pack->cmd != e.cmd || pack->sessionId != e.sid || *pack->data() != e.body) __builtin_trap();
        }
    };
    at = 0;
    while (at < size && !directThrew) {
        step = step * 1103515245u + 12345u;
        const auto want = static_cast<std::int32_t>(1 + (step >> 8) % (seed % 3 ? 4096 : 100));
        try {
            if ((step >> 4) % 5 == 0)
                while (auto batch = direct.TakeBatch()) takeAll(batch);
            std::uint8_t* room = direct.PrepareRead(want);
            const std::size_t n = std::min<std::size_t>(size - at, static_cast<std::size_t>(want));
            std::memcpy(room, data + at, n);
            direct.CommitWrite(static_cast<std::int32_t>(n));
            at += n;
            while (auto batch = direct.TakeReadyBatch()) takeAll(batch);
        } catch (const SocketReceiveError&) {
            directThrew = true;
        }
    }
    try {
        while (auto batch = direct.TakeBatch()) takeAll(batch);
    } catch (const SocketReceiveError&) {
        directThrew = true;
    }
    if (inDirect != expected.size() || directThrew != refused) __builtin_trap();
    // After a refusal the reassembler starts afresh once cleared.
    receiver.Clear();
    const std::uint8_t empty[16] = {12, 0, 0, 0, 'T', 'V', 'K', 'G', 1, 0, 0, 0, 2, 0, 0, 0};
    receiver.Push(empty, 16);
    auto pack = receiver.TryGetPack();
    if (!pack || pack->cmd != 1 || !pack->data()->empty()) __builtin_trap();
    return 0;
}
