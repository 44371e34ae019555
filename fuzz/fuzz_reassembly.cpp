// Arbitrary bytes through the frame reassembler the way the receive thread
// reads: each read goes where PrepareRead points, the closed batches come
// out after it (TakeReadyBatch), and now and then, as before a read that
// would wait, everything complete comes out (TakeBatch). The input chooses
// the read sizes and the waits. Beyond "no crash, no sanitizer report": the
// packs must be exactly the frames a plain reference parser finds in the
// same stream, up to the first length the reassembler refuses, and a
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

using VornEngine::Core::PackBatch;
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

// One pass of the stream through a reassembler, with read sizes up to
// `largest` and a wait before about one read in `waitOne`; traps on any
// pack that is not the next expected frame, or on a wrong refusal.
void Pass(SocketReceiver& receiver, const std::uint8_t* data, std::size_t size, const std::vector<Expected>& expected,
          bool refused, unsigned& step, unsigned largest, unsigned waitOne) {
    std::size_t got = 0;
    bool threw = false;
    const auto take = [&](const std::shared_ptr<PackBatch>& batch) {
        if (batch->size() == 0 || batch->size() > PackBatch::MAX_PACKS) __builtin_trap();
        for (std::size_t i = 0; i < batch->size(); ++i) {
            if (got >= expected.size()) __builtin_trap();
            const Expected& e = expected[got++];
            auto pack = PackBatch::Share(batch, i);
            if (pack->cmd != e.cmd || pack->sessionId != e.sid || *pack->data() != e.body) __builtin_trap();
        }
    };
    std::size_t at = 0;
    try {
        while (at < size) {
            step = step * 1103515245u + 12345u;
            const auto want = static_cast<std::int32_t>(1 + (step >> 8) % largest);
            if ((step >> 4) % waitOne == 0)
                while (auto batch = receiver.TakeBatch()) take(batch);
            std::uint8_t* room = receiver.PrepareRead(want);
            const std::size_t n = std::min<std::size_t>(size - at, static_cast<std::size_t>(want));
            std::memcpy(room, data + at, n);
            receiver.CommitWrite(static_cast<std::int32_t>(n));
            at += n;
            while (auto batch = receiver.TakeReadyBatch()) take(batch);
        }
        while (auto batch = receiver.TakeBatch()) take(batch);
    } catch (const SocketReceiveError&) {
        threw = true;
    }
    if (got != expected.size() || threw != refused) __builtin_trap();
    // A refusal keeps refusing until the reassembler is cleared.
    if (threw) {
        bool again = false;
        try {
            receiver.TakeBatch();
        } catch (const SocketReceiveError&) {
            again = true;
        }
        if (!again) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the read sizes and how often a read waits.
    const unsigned seed = data[0];
    data += 1;
    size -= 1;
    bool refused = false;
    const std::vector<Expected> expected = Reference(data, size, refused);

    unsigned step = seed;
    // Full reads mostly, and dribbles, as the two ends of what a socket gives.
    SocketReceiver receiver(MAX_LENGTH);
    Pass(receiver, data, size, expected, refused, step, seed % 3 ? 4096 : 17, 5);
    SocketReceiver waiting(MAX_LENGTH);
    Pass(waiting, data, size, expected, refused, step, seed % 2 ? 4096 : 100, 1 + seed % 4);

    // After a refusal the reassembler starts afresh once cleared.
    receiver.Clear();
    const std::uint8_t empty[16] = {12, 0, 0, 0, 'T', 'V', 'K', 'G', 1, 0, 0, 0, 2, 0, 0, 0};
    std::memcpy(receiver.PrepareRead(16), empty, 16);
    receiver.CommitWrite(16);
    if (receiver.TakeReadyBatch()) __builtin_trap();  // not closed before a wait
    auto batch = receiver.TakeBatch();
    if (!batch || batch->size() != 1) __builtin_trap();
    auto pack = PackBatch::Share(batch, 0);
    if (pack->cmd != 1 || pack->sessionId != 2 || !pack->data()->empty()) __builtin_trap();
    return 0;
}
