// Per-type object pools and the plain reference count.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "Core/Pool/ObjectPool.h"
#include "Core/Pool/SimpleRef.h"

namespace {

using namespace VornEngine::Core;

// Minimal pooled object for these tests. Each Tag is a separate type, so Item<0> and Item<7> have
// separate pools and separate `made` counters. Recycle() returns the object through
// shared_from_this(), so it must already be owned by a shared_ptr; otherwise that call throws
// std::bad_weak_ptr.
template <int Tag>
class Item : public IPoolObject, public std::enable_shared_from_this<Item<Tag>> {
public:
    // Counts constructions only and never goes down, so an unchanged value shows that an object
    // was reused rather than built.
    Item() { ++made; }
    bool isRecycled() const override { return m_recycled; }
    void SetRecycled(bool recycled) override { m_recycled = recycled; }
    void Recycle() override { ObjectPool<Item>::Instance()->Recycle(this->shared_from_this()); }
    inline static int made = 0;

private:
    bool m_recycled = false;
};
using Record = Item<0>;

class ObjectPools : public ::testing::Test {
protected:
    // The pool and `made` outlive a single test. Disposing first gives every test an empty pool
    // with the default limit, and zeroing `made` lets tests check absolute numbers.
    void SetUp() override {
        ObjectPool<Record>::Instance()->Dispose();
        Record::made = 0;
    }
    void TearDown() override { ObjectPool<Record>::Instance()->Dispose(); }
    static ObjectPool<Record>* Pool() { return ObjectPool<Record>::Instance(); }
};

TEST_F(ObjectPools, DefaultLimitKeepsTwelveFreeItems) {
    EXPECT_EQ(Pool()->maxCount(), 12);
    std::vector<bool> results;
    // One more than the limit: i = 0 to 11 fill the twelve places and i = 12 is the one turned
    // away.
    for (int i = 0; i < 13; ++i) {
        auto item = std::make_shared<Record>();
        results.push_back(Pool()->Recycle(item));
        if (i == 12) {
            EXPECT_FALSE(item->isRecycled());  // refused: not kept, not marked
        }
    }
    EXPECT_EQ(Pool()->count(), 12);
    EXPECT_EQ(std::count(results.begin(), results.end(), true), 12);
    EXPECT_FALSE(results.back());
}

TEST_F(ObjectPools, DoubleReturnIsRefusedUntilTheItemIsAllocatedAgain) {
    auto item = Pool()->Allocate();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isRecycled());
    EXPECT_TRUE(Pool()->Recycle(item));
    EXPECT_TRUE(item->isRecycled());
    // The item is still marked as recycled, so a second return is refused and the count stays 1.
    // Accepting it would let two callers be handed the same object.
    EXPECT_FALSE(Pool()->Recycle(item));
    EXPECT_EQ(Pool()->count(), 1);
    EXPECT_EQ(Pool()->Allocate(), item);
    EXPECT_FALSE(item->isRecycled());
    item->Recycle();  // the item hands itself back
    EXPECT_TRUE(item->isRecycled());
    EXPECT_FALSE(Pool()->Recycle(nullptr));
}

TEST_F(ObjectPools, MostRecentlyReturnedItemComesOutFirst) {
    auto a = Pool()->Allocate();
    auto b = Pool()->Allocate();
    auto c = Pool()->Allocate();
    EXPECT_EQ(Record::made, 3);
    // Returned as a, c, b, unlike the allocation order a, b, c, so the expected b, c, a can only
    // come from the order of return.
    Pool()->Recycle(a);
    Pool()->Recycle(c);
    Pool()->Recycle(b);
    EXPECT_EQ(Pool()->Allocate(), b);
    EXPECT_EQ(Pool()->Allocate(), c);
    EXPECT_EQ(Pool()->Allocate(), a);
    EXPECT_EQ(Record::made, 3);
    Pool()->Allocate();
    EXPECT_EQ(Record::made, 4);  // none free: a new one
}

// freeAfter is the expected number of free items after Init on an empty pool. A positive maxCount
// caps the fill, so {5, 10} gives 5. Zero or a negative value means no limit, so {-1, 20} gives
// 20, past the default of 12.
struct InitCase {
    int maxCount;
    int initCount;
    int freeAfter;
};

class ObjectPoolInit : public ObjectPools, public ::testing::WithParamInterface<InitCase> {};

TEST_P(ObjectPoolInit, FillsUpToTheLowerOfTheCounts) {
    const InitCase c = GetParam();
    Pool()->Init(c.maxCount, c.initCount);
    EXPECT_EQ(Pool()->count(), c.freeAfter);
    EXPECT_EQ(Pool()->maxCount(), c.maxCount);
    Pool()->Init(c.maxCount, c.initCount);  // already that many: nothing new
    // `made` started at 0, so equality here means the second Init built nothing.
    EXPECT_EQ(Record::made, c.freeAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectPoolInit,
                         ::testing::Values(InitCase{5, 10, 5}, InitCase{0, 3, 3}, InitCase{-1, 20, 20},
                                           InitCase{12, 0, 0}));

TEST_F(ObjectPools, NoLimitKeepsEverything) {
    Pool()->Init(0, 3);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Pool()->Recycle(std::make_shared<Record>()));
    // 3 from Init plus 30 returned.
    EXPECT_EQ(Pool()->count(), 33);
}

TEST_F(ObjectPools, LoweringTheLimitDropsTheSurplus) {
    // Weak pointers observe without owning. Each `item` goes out of scope at the end of its pass,
    // leaving the pool as sole owner, so expired() tells whether the pool let go of it.
    std::vector<std::weak_ptr<Record>> watch;
    for (int i = 0; i < 5; ++i) {
        auto item = std::make_shared<Record>();
        watch.push_back(item);
        Pool()->Recycle(item);
    }
    Pool()->SetMaxCount(2);
    EXPECT_EQ(Pool()->count(), 2);
    // The two kept are the first returned (the bottom of the stack); the rest are freed.
    EXPECT_FALSE(watch[0].expired());
    EXPECT_FALSE(watch[1].expired());
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(watch[i].expired());
    Pool()->SetMaxCount(0);  // no limit: nothing dropped
    EXPECT_EQ(Pool()->count(), 2);
}

TEST_F(ObjectPools, DisposeGivesANewEmptyPoolNextTime) {
    ObjectPool<Record>* first = Pool();
    first->Init(4, 4);
    first->Dispose();
    ObjectPool<Record>* second = Pool();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->count(), 0);
    // The limit of 4 set on the first pool does not carry over.
    EXPECT_EQ(second->maxCount(), 12);
}

// Creation of a pool is the one part shared between threads.
TEST(ObjectPoolConcurrency, InstanceIsCreatedOnceForAllThreads) {
    using Shared = Item<7>;
    // Sized up front so that each thread writes only its own element and no lock is needed; the
    // joins make the results visible here.
    std::vector<ObjectPool<Shared>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = ObjectPool<Shared>::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::set<ObjectPool<Shared>*>(seen.begin(), seen.end()).size(), 1u);
    // Eight null pointers would also form a set of size one, so this check is needed too.
    EXPECT_NE(seen[0], nullptr);
    seen[0]->Dispose();
}

// ---- SimpleRef ---------------------------------------------------------------

class CountedRef : public VornEngine::Ref::SimpleRef {
public:
    int zeroHooks = 0;

protected:
    void OnZeroRef() override { ++zeroHooks; }
};

TEST(SimpleRefCount, ZeroHookRunsOnlyWhenTheCountDropsFromOneToZero) {
    // One operation and the state expected right after it; `hooks` is a running total.
    struct Step {
        char op;  // '+' Retain, '-' Release
        int count;
        int hooks;
        bool zero;
    };
    // The steps build on each other on one object. Releasing at 0 goes to -1 without the hook, and
    // retaining from -1 reaches 0, where isRefZero() is true but the hook still stays silent. Only
    // the two drops from 1 to 0 count, giving 2 at the end.
    const std::vector<Step> steps{{'+', 1, 0, false}, {'+', 2, 0, false}, {'-', 1, 0, false}, {'-', 0, 1, true},
                                  {'-', -1, 1, false}, {'+', 0, 1, true},  {'+', 1, 1, false}, {'-', 0, 2, true}};
    CountedRef ref;
    EXPECT_EQ(ref.refCount(), 0);
    EXPECT_TRUE(ref.isRefZero());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].op == '+') ref.Retain();
        else ref.Release();
        EXPECT_EQ(ref.refCount(), steps[i].count);
        EXPECT_EQ(ref.zeroHooks, steps[i].hooks);
        EXPECT_EQ(ref.isRefZero(), steps[i].zero);
    }
}

} // namespace
