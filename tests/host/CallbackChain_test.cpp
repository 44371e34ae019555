/*
 * Exercises callbacks at three levels: a single callback and what makes two of them equal, a typed
 * chain of callbacks sharing one signature, and the type-erased forms that check the signature at
 * run time. Equality underlies the rest, because removing from a chain and searching it both work
 * by comparing entries. Most tests bind small recording objects or lambdas, run the chain and
 * compare a log, so both the order and the number of calls are checked. Raw bindings and lambdas
 * here refer to locals of the test, which therefore have to outlive the chain's last call. The
 * final test invokes one shared chain from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/CallbackChain.h"
#include "host/TypeName.h"

namespace {

using Host::AnyCallback;
using Host::AnyChain;
using Host::Callback;
using Host::CallbackChain;
using Host::CallbackKind;
using Host::CallbackKindMismatch;

// Does not own the log, which has to outlive it. Hit and Other share a signature but write ":" and
// "!", so an entry shows which member ran as well as on which object and with what value.
struct Counter {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Hit(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "!" + std::to_string(v)); }
    // Const, so that binding through a pointer to const can be tested.
    int Twice(int v) const { return 2 * v; }
};

int g_freeSum = 0;
void FreeHit(int v) { g_freeSum += v; }
// Differs from FreeHit in its body on purpose of the table below: a linker that folds identical
// functions could otherwise give both one address, and they would compare equal.
void FreeOther(int v) { g_freeSum -= v; }

// A second base at a non-zero offset: bindings through either base pointer
// name the same object.
struct Left {
    virtual ~Left() = default;
    int left = 1;
};
struct Right {
    virtual ~Right() = default;
    virtual void Ping(int) {}
    int right = 2;
};
// Left holds data, so the Right part of a Both starts at another address than the Both itself.
// Comparing the raw pointers would wrongly call the two bindings different.
struct Both : Left, Right {
    void Ping(int) override {}
};

using IntCallback = Callback<void(int)>;
using IntChain = CallbackChain<void(int)>;

TEST(CallbackIdentity, EqualityRules) {
    std::vector<std::string> log;
    Counter a{&log, "a"}, b{&log, "b"};
    // Kept in a variable so that the same lambda can be wrapped more than once. Each wrapping gets
    // an identity of its own, while copies of an already wrapped callback keep the identity they
    // were copied from.
    auto lambda = [](int) {};
    IntCallback fromLambda(lambda);
    IntCallback copyOfLambda = fromLambda;
    Both both;
    auto shared = std::make_shared<Counter>(Counter{&log, "s"});

    struct Row {
        const char* what;
        IntCallback x, y;
        bool equal;
    };
    // Bindings are equal when object and member match, however the object is held: raw, shared or
    // weak. A std::function cannot be compared, so two wrappings differ even around the same
    // function. A key replaces the identity of the callable: the same lambda wrapped twice is
    // equal under equal keys, and a change in the scope pointer or a number makes it unequal. The
    // four ways to build an empty callback all count as null.
    const std::vector<Row> rows = {
        {"same object and member, bound twice", IntCallback::Bind(&a, &Counter::Hit), IntCallback::Bind(&a, &Counter::Hit), true},
        {"different objects", IntCallback::Bind(&a, &Counter::Hit), IntCallback::Bind(&b, &Counter::Hit), false},
        {"different members", IntCallback::Bind(&a, &Counter::Hit), IntCallback::Bind(&a, &Counter::Other), false},
        {"same free function", IntCallback(&FreeHit), IntCallback(FreeHit), true},
        {"different free functions", IntCallback(&FreeHit), IntCallback(&FreeOther), false},
        {"copies of one lambda callback", fromLambda, copyOfLambda, true},
        {"same lambda wrapped twice", IntCallback(lambda), IntCallback(lambda), false},
        {"lambda calling a member vs the member", IntCallback([&a](int v) { a.Hit(v); }), IntCallback::Bind(&a, &Counter::Hit), false},
        {"std::function wrapped twice", IntCallback(std::function<void(int)>(FreeHit)), IntCallback(std::function<void(int)>(FreeHit)), false},
        {"equal keys", IntCallback::Keyed(lambda, {&log, 1, 2}), IntCallback::Keyed(lambda, {&log, 1, 2}), true},
        {"different keys", IntCallback::Keyed(lambda, {&log, 1, 2}), IntCallback::Keyed(lambda, {&log, 1, 3}), false},
        {"key vs other scope", IntCallback::Keyed(lambda, {&log, 1, 2}), IntCallback::Keyed(lambda, {&a, 1, 2}), false},
        {"through either base of one object", IntCallback::Bind(static_cast<Right*>(&both), &Right::Ping), IntCallback::Bind(&both, &Right::Ping), true},
        {"shared and weak binding of one object", IntCallback::Bind(shared, &Counter::Hit), IntCallback::BindWeak(shared, &Counter::Hit), true},
        {"shared and raw binding of one object", IntCallback::Bind(shared, &Counter::Hit), IntCallback::Bind(shared.get(), &Counter::Hit), true},
        {"null and null", IntCallback(), IntCallback(nullptr), true},
        {"null and bound", IntCallback(), IntCallback::Bind(&a, &Counter::Hit), false},
        {"null function pointer is null", IntCallback(static_cast<void (*)(int)>(nullptr)), IntCallback(), true},
        {"empty std::function is null", IntCallback(std::function<void(int)>()), IntCallback(), true},
    };
    // Compares with == inside the macro, since some rows expect a match and others expect none.
    for (const auto& row : rows) EXPECT_EQ(row.x == row.y, row.equal) << row.what;
}

TEST(CallbackIdentity, BoundMembersCallTheirObject) {
    std::vector<std::string> log;
    Counter a{&log, "a"};
    IntCallback::Bind(&a, &Counter::Hit)(3);
    const Counter& constA = a;
    EXPECT_EQ(Callback<int(int)>::Bind(&constA, &Counter::Twice)(21), 42);
    EXPECT_EQ(log, std::vector<std::string>{"a:3"});
    // A null object is refused while binding, before there is a callback to call. Calling a null
    // callback throws as well, unlike a null chain, which does nothing.
    EXPECT_THROW(IntCallback::Bind(static_cast<Counter*>(nullptr), &Counter::Hit), std::invalid_argument);
    EXPECT_THROW(IntCallback()(1), std::bad_function_call);
}

// The local pointer is the only owner, so resetting it destroys the object. A binding that shared
// ownership would keep it alive and the log would also hold "w:2".
TEST(CallbackIdentity, WeakBindingDoesNothingOnceTheObjectIsGone) {
    std::vector<std::string> log;
    auto owner = std::make_shared<Counter>(Counter{&log, "w"});
    IntChain chain;
    chain += IntCallback::BindWeak(owner, &Counter::Hit);
    chain(1);
    owner.reset();
    chain(2);
    EXPECT_EQ(log, std::vector<std::string>{"w:1"});
}

// Equal entries are not merged: the object bound twice is called twice, each time at its own place
// in the order.
TEST(CallbackChain, RunsInBindingOrderAndTwiceWhenAddedTwice) {
    std::vector<std::string> log;
    Counter a{&log, "a"}, b{&log, "b"};
    IntChain chain;
    chain += IntCallback::Bind(&a, &Counter::Hit);
    chain += IntCallback::Bind(&b, &Counter::Hit);
    chain += IntCallback::Bind(&a, &Counter::Hit);
    chain(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
    EXPECT_EQ(chain.Count(), 3u);
}

// Which match is removed shows in the order that is left. From A, B, A, taking the last A leaves
// A, B, while taking the first would leave B, A.
TEST(CallbackChain, RemoveTakesOutTheLastMatchingEntry) {
    std::vector<std::string> log;
    Counter a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    auto A = IntCallback::Bind(&a, &Counter::Hit);
    auto B = IntCallback::Bind(&b, &Counter::Hit);
    auto C = IntCallback::Bind(&c, &Counter::Hit);

    IntChain chain = A + B;
    chain += A;
    // A fresh binding of the same object and member removes the last A.
    EXPECT_TRUE(chain.Remove(IntCallback::Bind(&a, &Counter::Hit)));
    EXPECT_EQ(chain, A + B);

    // A chain is removed as the last run of its entries.
    IntChain longer = A + B;
    // The chain is now A, B, C, A, B. Subtracting A + B drops the final pair and leaves A, B, C;
    // dropping the first pair would leave C, A, B.
    longer += C;
    longer += A + B;
    EXPECT_EQ((longer - (A + B)).GetInvocationList(), (A + B + C).GetInvocationList());
    // Entries that are not next to each other do not form a run.
    IntChain unchanged = longer - (A + C);
    EXPECT_EQ(unchanged, longer);
    EXPECT_FALSE(unchanged.Remove(A + C));
    // Not there: nothing changes.
    IntChain one(B);
    EXPECT_FALSE(one.Remove(C));
    EXPECT_EQ(one.Count(), 1u);
}

// A chain has no state between filled and null: losing its last entry makes it equal to nullptr
// and to a new chain, and calling it is a no-op.
TEST(CallbackChain, EmptiedChainIsNullAndInvokingItDoesNothing) {
    std::vector<std::string> log;
    Counter a{&log, "a"};
    auto A = IntCallback::Bind(&a, &Counter::Hit);
    IntChain chain(A);
    EXPECT_FALSE(chain.IsNull());
    chain -= A;
    EXPECT_TRUE(chain.IsNull());
    EXPECT_TRUE(chain == nullptr);
    EXPECT_EQ(chain, IntChain());
    EXPECT_EQ(chain.Count(), 0u);
    chain(1);
    EXPECT_TRUE(log.empty());

    // Adding a null callback changes nothing; Clear makes a chain null.
    chain += IntCallback();
    EXPECT_TRUE(chain.IsNull());
    chain += A;
    EXPECT_TRUE(chain.Contains(IntCallback::Bind(&a, &Counter::Hit)));
    chain.Clear();
    EXPECT_TRUE(chain.IsNull());
    EXPECT_FALSE(chain.Contains(A));
}

TEST(CallbackChain, InvocationRunsOverASnapshot) {
    std::vector<std::string> log;
    IntChain chain;
    // Made before the callback that uses them, because that one captures both by reference.
    IntCallback late([&](int v) { log.push_back("late:" + std::to_string(v)); });
    IntCallback removed([&](int v) { log.push_back("removed:" + std::to_string(v)); });
    IntCallback first([&](int v) {
        log.push_back("first:" + std::to_string(v));
        // Only the first run edits the chain; without this check the second would add "late"
        // again. Run 1 goes over first and removed as they stood at the start, run 2 over first
        // and late.
        if (v == 1) {
            chain += late;       // joins from the next invocation on
            chain -= removed;    // still runs in this one
        }
    });
    chain += first;
    chain += removed;
    chain(1);
    chain(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "removed:1", "first:2", "late:2"}));
}

// Clear drops the chain's entries while the first of them is still running. The invocation holds
// its own list, so the running lambda stays alive and the second one is still called; the chain
// itself is null afterwards.
TEST(CallbackChain, ClearingTheChainFromInsideIsSafe) {
    std::vector<std::string> log;
    auto chain = std::make_unique<IntChain>();
    *chain += IntCallback([&](int) {
        log.push_back("one");
        chain->Clear();
    });
    *chain += IntCallback([&](int) { log.push_back("two"); });
    (*chain)(0);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(chain->IsNull());
}

// Nothing is caught between callbacks: the first exception ends the run and reaches the caller,
// and later entries are not called.
TEST(CallbackChain, ExceptionStopsTheRunAndPropagates) {
    std::vector<std::string> log;
    IntChain chain;
    chain += IntCallback([&](int) { log.push_back("before"); });
    chain += IntCallback([](int) { throw std::runtime_error("boom"); });
    chain += IntCallback([&](int) { log.push_back("after"); });
    EXPECT_THROW(chain(0), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"before"});
}

TEST(CallbackChain, ValueArgumentsReachEveryCallbackIntact) {
    std::vector<std::string> seen;
    CallbackChain<void(std::string)> chain;
    // Each callback moves the text out of its parameter. If the chain moved its argument into the
    // first call, the second would receive an emptied string, so every callback needs a copy. At
    // 100 characters the text is too long for the usual small-string buffer, where a move might go
    // unnoticed.
    chain += Callback<void(std::string)>([&](std::string s) { seen.push_back(std::move(s)); });
    chain += Callback<void(std::string)>([&](std::string s) { seen.push_back(std::move(s)); });
    chain(std::string(100, 'x'));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::string(100, 'x'));
}

// The result is optional because an empty chain has none to give. Each callback gets the original
// argument, not the previous result: 4 gives 5, which is dropped, then 40. Feeding one into the
// next would give 50.
TEST(CallbackChain, ResultIsTheLastCallbacksResult) {
    CallbackChain<int(int)> chain;
    EXPECT_FALSE(chain(1).has_value());
    chain += Callback<int(int)>([](int v) { return v + 1; });
    chain += Callback<int(int)>([](int v) { return v * 10; });
    EXPECT_EQ(chain(4), 40);
}

// An argument type for a kind that is given a name in the next test. The type after it must stay
// unregistered, since another test expects its placeholder text.
struct RegisteredTag {};
struct UnregisteredArg {};
using NamedKind = void(RegisteredTag);

TEST(AnyChain, AddingAnotherKindIsRefusedAndLeavesTheChainUnchanged) {
    // Two registrations with separate effects: the one for the callback type supplies Name and
    // ShortName, the one for the tag supplies the argument text in Signature. Both come before any
    // name is asked for.
    Host::TypeName::Register<Callback<NamedKind>>("Tests.Util.TagCallback`1[Tests.Util.RegisteredTag]");
    Host::TypeName::Register<RegisteredTag>("Tests.Util.RegisteredTag");
    int hits = 0;
    AnyChain chain;
    chain.Add(Callback<void()>([&] { ++hits; }));
    ASSERT_TRUE(chain.Kind().has_value());
    EXPECT_EQ(*chain.Kind(), CallbackKind::Of<void()>());

    // Caught by hand instead of with EXPECT_THROW, because the exception's contents are checked:
    // the kind the chain holds and the kind it was offered. ShortName drops the namespace and the
    // bracketed arguments, and falls back to the signature for a kind with no registered name.
    try {
        chain.Add(Callback<NamedKind>([](RegisteredTag) {}));
        FAIL() << "no refusal";
    } catch (const CallbackKindMismatch& e) {
        EXPECT_EQ(e.expected(), CallbackKind::Of<void()>());
        EXPECT_EQ(e.given(), CallbackKind::Of<NamedKind>());
        EXPECT_EQ(e.expected().ShortName(), "Callback<void()>");
        EXPECT_EQ(e.given().ShortName(), "TagCallback`1");
        EXPECT_EQ(e.given().Name(), "Tests.Util.TagCallback`1[Tests.Util.RegisteredTag]");
        EXPECT_EQ(e.given().Signature(), "Callback<void(Tests.Util.RegisteredTag)>");
    }
    // The refused callback was not added, and the chain still runs the one it had.
    EXPECT_EQ(chain.Count(), 1u);
    chain.Invoke<void()>();
    EXPECT_EQ(hits, 1);
}

// Without a registration the name is built from the signature. Constness, references and pointers
// are kept, std::string is written as "string", and an unknown argument type gets a placeholder.
TEST(AnyChain, UnregisteredKindsAreNamedBySignature) {
    EXPECT_EQ(CallbackKind::Of<void(int, const std::string&)>().Name(), "Callback<void(int, const string&)>");
    EXPECT_EQ(CallbackKind::Of<bool(UnregisteredArg*)>().Name(), "Callback<bool(<unregistered>*)>");
}

TEST(AnyChain, InvokingOrRemovingWithAnotherKindIsRefusedBeforeAnythingRuns) {
    int hits = 0;
    AnyChain chain(Callback<void(int)>([&](int) { ++hits; }));
    EXPECT_THROW(chain.Invoke<void()>(), CallbackKindMismatch);
    // Kinds must match exactly: the float is not converted to int, although a direct call would
    // allow it. TryGet is the variant that answers null instead of throwing.
    EXPECT_THROW(chain.Invoke<void(float)>(1.0f), CallbackKindMismatch);
    EXPECT_THROW(chain.Remove(Callback<void()>([] {})), CallbackKindMismatch);
    EXPECT_EQ(chain.TryGet<void()>(), nullptr);
    EXPECT_EQ(hits, 0);
    chain.Invoke<void(int)>(5);
    EXPECT_EQ(hits, 1);
    // Contains with another kind just answers no.
    EXPECT_FALSE(chain.Contains(Callback<void()>([] {})));
}

// Same rules as the typed chain: from a, b, a the last a is removed, leaving a, b. The typed view
// compares equal to a chain built from scratch, and wrapping it again gives an equal AnyChain.
TEST(AnyChain, BehavesLikeATypedChain) {
    std::vector<std::string> log;
    Counter a{&log, "a"}, b{&log, "b"};
    AnyChain chain;
    chain.Add(IntCallback::Bind(&a, &Counter::Hit));
    chain.Add(IntCallback::Bind(&b, &Counter::Hit));
    chain.Add(IntCallback::Bind(&a, &Counter::Hit));
    EXPECT_TRUE(chain.Contains(IntCallback::Bind(&b, &Counter::Hit)));
    EXPECT_TRUE(chain.Remove(IntCallback::Bind(&a, &Counter::Hit)));
    chain.Invoke<void(int)>(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
    const IntChain* typed = chain.TryGet<void(int)>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(*typed, IntCallback::Bind(&a, &Counter::Hit) + IntCallback::Bind(&b, &Counter::Hit));
    EXPECT_EQ(chain, AnyChain(*typed));
}

// The kind belongs to the entries, not to the chain object. Once the last entry is gone there is
// no kind left, so a callback of another signature is accepted where it would have been refused
// before.
TEST(AnyChain, EmptiedChainIsNullAndTakesAnyKindAgain) {
    IntCallback one([](int) {});
    AnyChain chain(one);
    EXPECT_TRUE(chain.Remove(one));
    EXPECT_TRUE(chain.IsNull());
    EXPECT_FALSE(chain.Kind().has_value());
    EXPECT_EQ(chain.TryGet<void(int)>(), nullptr);
    // A null chain invoked with any kind does nothing.
    EXPECT_NO_THROW(chain.Invoke<void(int)>(1));
    chain.Add(Callback<void()>([] {}));
    EXPECT_EQ(*chain.Kind(), CallbackKind::Of<void()>());
    // A null callback adds nothing and gives a chain no kind.
    AnyChain none;
    none.Add(AnyCallback(IntCallback()));
    EXPECT_TRUE(none.IsNull());
}

// Erasing the type keeps the identity, so two separate bindings of one member are still equal,
// while callbacks of different kinds never are. On a wrong kind TryGet gives null and Get throws.
TEST(AnyCallback, KeepsKindAndIdentity) {
    std::vector<std::string> log;
    Counter a{&log, "a"};
    AnyCallback x = IntCallback::Bind(&a, &Counter::Hit);
    AnyCallback y = IntCallback::Bind(&a, &Counter::Hit);
    EXPECT_EQ(x, y);
    EXPECT_FALSE(x == AnyCallback(Callback<void()>([] {})));
    EXPECT_EQ(*x.Kind(), CallbackKind::Of<void(int)>());
    ASSERT_NE(x.TryGet<void(int)>(), nullptr);
    EXPECT_EQ(x.TryGet<void()>(), nullptr);
    EXPECT_THROW(x.Get<void()>(), CallbackKindMismatch);
    x.Get<void(int)>()(9);
    EXPECT_EQ(log, std::vector<std::string>{"a:9"});
    EXPECT_TRUE(AnyCallback().IsNull());
}

// One chain invoked from several threads at once while each thread also
// builds its own copy: no data race on the shared list.
TEST(CallbackChainConcurrency, ConcurrentInvocationsOfOneChain) {
    std::atomic<int> hits{0};
    IntChain chain;
    // Filled before the threads start; from then on the shared chain is only read. The counter can
    // use relaxed order because its total is read after all threads have been joined.
    for (int i = 0; i < 4; ++i) chain += IntCallback([&hits](int v) { hits.fetch_add(v, std::memory_order_relaxed); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&chain] {
            // Each thread edits only its own copy. Those edits must not show in the shared chain,
            // even though both began with the same entries.
            IntChain mine = chain;
            for (int i = 0; i < 1000; ++i) {
                chain(1);
                mine += IntCallback([](int) {});
                // The last entry is the one just added and equals only itself, so each round
                // brings the copy back to its four original entries.
                mine.Remove(mine.GetInvocationList().back());
            }
        });
    }
    for (auto& t : threads) t.join();
    // Four threads, four callbacks and 1000 calls adding 1 each make 16000. The copies are never
    // invoked and add nothing.
    EXPECT_EQ(hits.load(), 4 * 4 * 1000);
}

} // namespace
