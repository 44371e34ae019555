// The double queue: order across swaps, what Swap leaves alone, and many
// producers against one consumer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Core/Net/DoubleQueue.h"

namespace {

using VornEngine::Core::DoubleQueue;

TEST(DoubleQueue, KeepsProductionOrderAcrossSwaps) {
    DoubleQueue<std::string> queue;
    queue.Enqueue("A");
    queue.Enqueue("B");
    queue.Swap();
    queue.Enqueue("C");
    std::vector<std::string> out;
    out.push_back(queue.Dequeue());
    out.push_back(queue.Dequeue());
    EXPECT_TRUE(queue.IsEmpty());
    queue.Swap();
    out.push_back(queue.Dequeue());
    EXPECT_EQ(out, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(DoubleQueue, SwapWithNothingProducedLeavesTheConsumerSide) {
    DoubleQueue<int> queue;
    queue.Enqueue(1);
    queue.Enqueue(2);
    queue.Swap();
    EXPECT_EQ(queue.Dequeue(), 1);
    queue.Swap();  // nothing produced: no change
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(queue.Dequeue(), 2);
}

TEST(DoubleQueue, SwapOverAnUndrainedSideDoesNotRepeatTakenItems) {
    DoubleQueue<int> queue;
    queue.Enqueue(1);
    queue.Enqueue(2);
    queue.Swap();
    EXPECT_EQ(queue.Dequeue(), 1);
    queue.Enqueue(3);
    queue.Swap();  // a consumer that swaps early: 3 comes first, 2 afterwards
    EXPECT_EQ(queue.Dequeue(), 3);
    EXPECT_TRUE(queue.IsEmpty());
    queue.Swap();
    EXPECT_EQ(queue.Dequeue(), 2);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(DoubleQueue, CapacityIsNoLimit) {
    DoubleQueue<int> queue(16);
    for (int i = 0; i < 200; ++i) queue.Enqueue(i);
    queue.Swap();
    int expected = 0;
    while (!queue.IsEmpty()) EXPECT_EQ(queue.Dequeue(), expected++);
    EXPECT_EQ(expected, 200);
}

TEST(DoubleQueue, DequeueOnAnEmptySideIsAnError) {
    DoubleQueue<int> queue;
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_THROW(queue.Dequeue(), std::out_of_range);
}

TEST(DoubleQueue, ClearBeforeTheSwapLosesTheItem) {
    DoubleQueue<int> queue;
    queue.Enqueue(1);
    queue.Clear();
    queue.Swap();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(DoubleQueue, EnqueueRangeKeepsOrder) {
    DoubleQueue<int> queue;
    std::vector<int> run{1, 2, 3};
    queue.Enqueue(0);
    queue.EnqueueRange(run.begin(), run.end());
    queue.Swap();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(queue.Dequeue(), i);
}

TEST(DoubleQueueConcurrency, EveryItemOfEveryProducerArrivesInItsOrder) {
    constexpr int producers = 4;
    constexpr int perProducer = 20000;
    DoubleQueue<std::pair<int, int>> queue(128);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            ++started;
            for (int i = 0; i < perProducer; ++i) {
                if (i % 3 == 0) {
                    std::vector<std::pair<int, int>> run{{p, i}};
                    queue.EnqueueRange(run.begin(), run.end());
                } else {
                    queue.Enqueue({p, i});
                }
            }
        });
    }
    std::vector<int> next(producers, 0);
    int received = 0;
    while (received < producers * perProducer) {
        queue.Swap();
        while (!queue.IsEmpty()) {
            const auto [p, i] = queue.Dequeue();
            ASSERT_EQ(i, next[p]) << "producer " << p;
            ++next[p];
            ++received;
        }
        std::this_thread::yield();
    }
    for (auto& t : threads) t.join();
    queue.Swap();
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
