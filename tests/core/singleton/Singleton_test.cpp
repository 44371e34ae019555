// Plain singletons: lazy creation, re-entry, failure while initializing,
// disposal, and the creator's constructor rule.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Core/Singleton/ISingleton.h"
#include "Core/Singleton/Singleton.h"
#include "Core/Singleton/SingletonCreator.h"
#include "Core/Singleton/SingletonProperty.h"
#include "host/TypeName.h"

namespace SingletonTest {

using VornEngine::ISingleton;
using VornEngine::Singleton;
using VornEngine::SingletonCreator;
using VornEngine::SingletonCreatorError;
using VornEngine::SingletonProperty;

// A table-like singleton with a public constructor.
class CountingTable : public Singleton<CountingTable> {
public:
    inline static int initializations = 0;
    int loadedRows = 0;
    void InitializeSingleton() override {
        ++initializations;
        // An arbitrary non-zero value, so a test can tell an initialized table from one that was
        // merely constructed.
        loadedRows = 3;
    }
};

// Asks for itself while it initializes.
class SelfAsking : public Singleton<SelfAsking> {
public:
    inline static SelfAsking* seenInside = nullptr;
    // The instance has to be reachable before this hook returns; otherwise the nested call would
    // create another object, whose hook would ask again without end.
    void InitializeSingleton() override { seenInside = Instance(); }
};

// Its first initialization fails.
class FailingTable : public Singleton<FailingTable> {
public:
    inline static int attempts = 0;
    void InitializeSingleton() override {
        // Counted before the throw, so a failed run is included.
        ++attempts;
        throw std::runtime_error("table file missing");
    }
};

// A private constructor that only Singleton<T> may call.
class Guarded : public Singleton<Guarded> {
    // Instance() comes from the base template, and friendship is what lets that base call the
    // private constructor.
    friend class Singleton<Guarded>;
    Guarded() = default;
};

// What SingletonCreator accepts: a non-public parameterless constructor.
class Hidden : public ISingleton {
    // The friend is the creator, not a singleton base: the constructor must be out of public reach
    // and still open to SingletonCreator.
    friend class VornEngine::SingletonCreator;
    Hidden() = default;

public:
    inline static int initializations = 0;
    void InitializeSingleton() override { ++initializations; }
    void Dispose() override {}
};

// What it refuses.
class PublicOnly : public ISingleton {
public:
    // No constructor is declared, so the implicit one is public, and that is the ground for
    // refusal.
    void InitializeSingleton() override {}
    void Dispose() override {}
};
class ArgumentOnly : public ISingleton {
    friend class VornEngine::SingletonCreator;
    // Declaring this constructor suppresses the implicit parameterless one. The friendship is in
    // place, so the missing signature is the sole reason for refusal.
    explicit ArgumentOnly(int) {}

public:
    void InitializeSingleton() override {}
    void Dispose() override {}
};
// Has the right constructor but no friend declaration, so the creator can't reach it and reports
// it as not found.
class NotBefriending : public ISingleton {
    NotBefriending() = default;

public:
    void InitializeSingleton() override {}
    void Dispose() override {}
};
// Its implicit constructor is public: SingletonCreator refuses the class, while Singleton<T> can
// build it.
class PublicTable : public Singleton<PublicTable> {};

HOST_TYPE_NAME(CountingTable, "SingletonTest.CountingTable");
HOST_TYPE_NAME(Hidden, "SingletonTest.Hidden");
HOST_TYPE_NAME(PublicOnly, "SingletonTest.PublicOnly");
HOST_TYPE_NAME(ArgumentOnly, "SingletonTest.ArgumentOnly");
HOST_TYPE_NAME(NotBefriending, "SingletonTest.NotBefriending");
// The prefix differs from the C++ namespace on purpose of the check below: the refusal message
// must carry this registered name.
HOST_TYPE_NAME(PublicTable, "TavikGame.PublicTable");

TEST(Singleton, CreatesOnFirstUseAndInitializesOnce) {
    CountingTable::initializations = 0;
    // Holds only while no other test leaves a CountingTable behind, which is why the tests using
    // it end with Dispose().
    EXPECT_FALSE(CountingTable::HasInstance());
    CountingTable* table = CountingTable::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(CountingTable::HasInstance());
    EXPECT_EQ(table->loadedRows, 3);
    EXPECT_EQ(CountingTable::Instance(), table);
    EXPECT_EQ(CountingTable::initializations, 1);
    table->Dispose();
}

TEST(Singleton, ReEntryFromInitializeGetsTheInstanceBeingInitialized) {
    SelfAsking::seenInside = nullptr;
    SelfAsking* instance = SelfAsking::Instance();
    // Reaching this line also shows that the nested request neither blocked on the creation in
    // progress nor recursed.
    EXPECT_EQ(SelfAsking::seenInside, instance);
}

TEST(Singleton, AFailedInitializeReachesTheCallerAndTheInstanceStays) {
    FailingTable::attempts = 0;
    // The exception passes through Instance() to the caller unchanged.
    EXPECT_THROW(FailingTable::Instance(), std::runtime_error);
    FailingTable* kept = nullptr;
    // The object was stored before its initialization failed, so the second call returns it
    // without running the hook again, and the count stays at 1.
    EXPECT_NO_THROW(kept = FailingTable::Instance());
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(FailingTable::attempts, 1);
}

TEST(Singleton, DisposeClearsTheInstanceAndTheNextOneIsNewAndInitializedAgain) {
    CountingTable::initializations = 0;
    CountingTable* first = CountingTable::Instance();
    first->Dispose();
    EXPECT_FALSE(CountingTable::HasInstance());
    first->loadedRows = 7;  // the disposed object itself is left alone
    EXPECT_EQ(first->loadedRows, 7);

    CountingTable* second = CountingTable::Instance();
    // The first object still exists, so the new one can't share its address. The counter goes from
    // 0 to 1 for the first and to 2 for this one.
    EXPECT_NE(second, first);
    EXPECT_EQ(CountingTable::initializations, 2);
    second->Dispose();
}

TEST(Singleton, APrivateConstructorBefriendingSingletonIsUsed) {
    EXPECT_NE(Guarded::Instance(), nullptr);
    EXPECT_EQ(Guarded::Instance(), Guarded::Instance());
}

TEST(SingletonCreator, MakesThroughTheNonPublicParameterlessConstructorAndInitializes) {
    Hidden::initializations = 0;
    // The creator hands ownership to the caller and keeps no instance; the object has been
    // initialized by then and dies with this pointer.
    std::unique_ptr<Hidden> made = SingletonCreator::CreateSingleton<Hidden>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Hidden::initializations, 1);
}

TEST(SingletonCreator, RefusesClassesWithoutANonPublicParameterlessConstructor) {
    struct Row {
        const char* why;
        // The classes are template arguments and can't be stored as data, so a row wraps its call
        // in a function.
        std::function<void()> create;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"public constructor", [] { SingletonCreator::CreateSingleton<PublicOnly>(); },
         "Non-Public Constructor() not found! in SingletonTest.PublicOnly"},
        {"only a constructor with arguments", [] { SingletonCreator::CreateSingleton<ArgumentOnly>(); },
         "Non-Public Constructor() not found! in SingletonTest.ArgumentOnly"},
        {"private but not open to the creator", [] { SingletonCreator::CreateSingleton<NotBefriending>(); },
         "Non-Public Constructor() not found! in SingletonTest.NotBefriending"},
        {"a table with a public constructor", [] { SingletonCreator::CreateSingleton<PublicTable>(); },
         "Non-Public Constructor() not found! in TavikGame.PublicTable"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        try {
            // Refusal is an exception at run time and not a compile error, so the template must
            // still compile for classes it can't construct.
            row.create();
            // Reached only when nothing was thrown; without it a class that was wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const SingletonCreatorError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
    // Singleton<T> makes the public table all the same.
    EXPECT_NE(PublicTable::Instance(), nullptr);
}

TEST(SingletonProperty, HoldsOneObjectMadeByTheCreator) {
    Hidden::initializations = 0;
    // Supplies the holder for a class that implements ISingleton without deriving from
    // Singleton<T>.
    Hidden* first = SingletonProperty<Hidden>::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SingletonProperty<Hidden>::Instance(), first);
    EXPECT_EQ(Hidden::initializations, 1);

    // Disposal is a static call on the holder, not on the object. It empties the holder, so the
    // next request goes through the creator again and the count reaches 2.
    SingletonProperty<Hidden>::Dispose();
    Hidden* second = SingletonProperty<Hidden>::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(Hidden::initializations, 2);
    SingletonProperty<Hidden>::Dispose();
}

TEST(SingletonProperty, ARefusalStoresNothingAndReleasesTheLock) {
    for (int attempt = 0; attempt < 2; ++attempt) {  // a held lock would hang the second attempt
        try {
            // Had the first refusal stored an object, the second pass would return it and land on
            // the failure line instead of throwing again.
            SingletonProperty<PublicOnly>::Instance();
            ADD_FAILURE() << "no error";
        } catch (const SingletonCreatorError& error) {
            EXPECT_EQ(std::string(error.what()), "Non-Public Constructor() not found! in SingletonTest.PublicOnly");
        }
    }
}

} // namespace SingletonTest
