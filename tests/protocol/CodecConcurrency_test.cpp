// The codec from several threads at once, first use included: descriptors,
// the double-field cache and the library log route are shared state.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/MessageOps.h"
#include "protocol/Messages.h"
#include "protocol/Reflection.h"

namespace {

namespace PB = TavikGame::PB;

TEST(WireCodecConcurrency, ThreadsEncodeDecodeAndCompare) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                PB::Push_NPCReward309 push;
                push.set_cellid(t * 1000 + i);
                auto* equipment = push.mutable_reward()->add_equipmentreward();
                equipment->set_attack(i % 2 ? -0.0 : 1.5);
                const std::string bytes = PB::Encode(push);
                const auto back = PB::Decode<PB::Push_NPCReward309>(bytes, 309);
                if (!back || back->cellid() != t * 1000 + i) ++failures;
                if (PB::Decode<PB::Push_ChatUnreadCount502>(std::string("\x0A\x01\xFF", 3), 502)) ++failures;
                if (PB::ServerPushReflection::Descriptor()->message_type_count() != 62) ++failures;
                if (PB::ToDiagnosticString(*back).empty()) ++failures;
                if (!PB::Equals(*back, *back) || PB::Hash(*back) != PB::Hash(PB::Push_NPCReward309(*back))) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
