#pragma once
// Hands items from producer threads to one consumer thread with as little
// locking as possible on the consumer's side. Producers append to the
// producer side under the lock; the consumer drains its own side without a
// lock and, when it wants more, swaps the two sides (one lock per swap, none
// at all when nothing was produced).
//
// Consumers use one of two patterns, both of which only swap while their side
// is empty, so no item is overtaken:
//   drain all:      Swap(); while (!IsEmpty()) use(Dequeue());
//   one per frame:  if (IsEmpty()) Swap(); if (!IsEmpty()) use(Dequeue());
//
// Threads: Enqueue and EnqueueRange from any thread; Swap, IsEmpty, Dequeue
// from the one consumer thread; Clear from the consumer's owner while the
// consumer is not draining.
#include <atomic>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace VornEngine::Core {

template <class T>
class DoubleQueue {
public:
    /// `capcity` is the initial room of each side, not a limit: both sides grow
    /// as needed and nothing is ever refused or dropped.
    explicit DoubleQueue(int capcity = 16) {
        const std::size_t room = capcity > 0 ? static_cast<std::size_t>(capcity) : 0;
        m_consume.reserve(room);
        m_produce.reserve(room);
    }
    DoubleQueue(const DoubleQueue&) = delete;
    DoubleQueue& operator=(const DoubleQueue&) = delete;

    /// Appends to the producer side. Any thread.
    void Enqueue(T arg) {
        std::lock_guard lock(m_lock);
        m_produce.push_back(std::move(arg));
        m_produceCount.store(m_produce.size(), std::memory_order_release);
    }

    /// Appends a run of items, in order, under one lock (the items are moved
    /// from). Any thread.
    template <class It>
    void EnqueueRange(It first, It last) {
        if (first == last) return;
        std::lock_guard lock(m_lock);
        m_produce.insert(m_produce.end(), std::make_move_iterator(first), std::make_move_iterator(last));
        m_produceCount.store(m_produce.size(), std::memory_order_release);
    }

    /// Exchanges the sides when the producer side holds anything; returns at
    /// once, without the lock, when it holds nothing (a count that is read as
    /// zero just before a producer appends only delays that item to the next
    /// swap). Consumer thread.
    void Swap() {
        if (m_produceCount.load(std::memory_order_acquire) == 0) return;
        std::lock_guard lock(m_lock);
        if (m_head > 0) {
            // Items already taken from the consumer side are not handed back.
            m_consume.erase(m_consume.begin(), m_consume.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        m_consume.swap(m_produce);
        m_produceCount.store(m_produce.size(), std::memory_order_release);
    }

    /// True when the consumer side holds nothing. Consumer thread.
    bool IsEmpty() const { return m_head == m_consume.size(); }

    /// Removes and returns the oldest item of the consumer side. Throws
    /// std::out_of_range when it is empty (test IsEmpty first). Consumer thread.
    T Dequeue() {
        if (IsEmpty()) throw std::out_of_range("DoubleQueue: Dequeue on an empty consumer side");
        T item = std::move(m_consume[m_head++]);
        if (m_head == m_consume.size()) {
            m_consume.clear();  // keeps the room
            m_head = 0;
        }
        return item;
    }

    /// Empties both sides. Called by the consumer's owner, never while the
    /// consumer drains.
    void Clear() {
        std::lock_guard lock(m_lock);
        m_consume.clear();
        m_head = 0;
        m_produce.clear();
        m_produceCount.store(0, std::memory_order_release);
    }

private:
    // The two sides live on cache lines of their own: the consumer moves
    // m_head with every item it takes while producers append, and sharing a
    // line would make every append and every take pull it across cores.
    static constexpr std::size_t LINE = 128;  // a cache line and the neighbour its prefetcher pairs it with

    alignas(LINE) std::vector<T> m_consume;  // consumer side, read from m_head on
    std::size_t m_head = 0;
    alignas(LINE) std::vector<T> m_produce;  // producer side, under m_lock
    std::atomic<std::size_t> m_produceCount{0};
    std::mutex m_lock;
    // (The queue's size is a multiple of LINE, so what follows it in its
    // owner starts on a line of its own as well.)
};

} // namespace VornEngine::Core
