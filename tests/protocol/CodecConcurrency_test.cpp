// The codec from several threads at once, first use included: descriptors,
// the double-field cache and the library log route are shared state.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/MessageOps.h"
#include "protocol/Messages.h"
#include "protocol/Reflection.h"

namespace {

namespace PB = TavikGame::PB;

// Four threads run 200 rounds each of encode, failed decode, good decode and compare. Nothing is
// asserted inside the threads: each check that fails leaves a line in failures, and the main
// thread asserts on that list after the joins.
TEST(WireCodecConcurrency, ThreadsEncodeDecodeAndCompare) {
    std::mutex mutex;
    std::vector<std::string> failures;  // which check failed, on which thread and round
    auto fail = [&](int t, int i, const char* check) {
        std::lock_guard lock(mutex);
        failures.push_back("thread " + std::to_string(t) + " round " + std::to_string(i) + ": " + check);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // still run. The reference to fail stays valid because all threads are joined before the
        // test returns.
        threads.emplace_back([t, &fail] {
            for (int i = 0; i < 200; ++i) {
                PB::Push_NPCReward309 push;
                push.set_cellid(t * 1000 + i);
                auto* equipment = push.mutable_reward()->add_equipmentreward();
                // Odd rounds store -0.0 and even rounds 1.5, so threads meet in Encode with and
                // without a zero to clear.
                equipment->set_attack(i % 2 ? -0.0 : 1.5);
                const std::string bytes = PB::Encode(push);
                // The input is field 1 with length 1 and the byte FF, which UTF-8 never contains,
                // so each round also takes the failure path and its logging.
                if (PB::Decode<PB::Push_ChatUnreadCount502>(std::string("\x0A\x01\xFF", 3), 502))
                    fail(t, i, "a truncated message decoded");
                if (PB::ServerPushReflection::Descriptor()->message_type_count() != 62)
                    fail(t, i, "the push descriptor does not list 62 messages");
                const auto back = PB::Decode<PB::Push_NPCReward309>(bytes, 309);
                if (!back) {
                    fail(t, i, "the encoded message did not decode");
                    continue;
                }
                // With fewer than 1000 rounds the ids never overlap between threads: thread 3 in
                // round 199 expects 3199. Data leaking from another thread would show here.
                if (back->cellid() != t * 1000 + i) fail(t, i, "the decoded cell id differs");
                if (PB::ToDiagnosticString(*back).empty()) fail(t, i, "the diagnostic text is empty");
                if (!PB::Equals(*back, *back)) fail(t, i, "a message does not equal itself");
                if (PB::Hash(*back) != PB::Hash(PB::Push_NPCReward309(*back))) fail(t, i, "a copy hashes differently");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed checks, first: " << failures.front();
}

} // namespace
