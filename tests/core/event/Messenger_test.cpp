// The event bus: listener kinds and their names, the refusal texts, removal
// during a broadcast, permanence and cleanup, and its persistent helper.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Event/MessengerHelper.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "support/LogCapture.h"

namespace EventTest {

using VornEngine::Core::Callback;
using VornEngine::Core::Messenger;
using VornEngine::Core::MessengerEvent;

// Messenger keeps its table behind static functions, so entries would otherwise carry over from
// one case to the next. Resetting on both sides also drops listeners whose lambdas refer to locals
// of a finished test body.
class MessengerBus : public ::testing::Test {
protected:
    void SetUp() override { Messenger::Reset(); }
    void TearDown() override { Messenger::Reset(); }
    // Names come back in the table's own iteration order. The exact comparisons below rely on that
    // order being sorted: RefusalTexts adds plain, typed, pair, empty and expects empty, pair,
    // plain, typed.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& [name, chain] : Messenger::eventTable()) names.push_back(name);
        return names;
    }
};

/// The message of the exception that `call` throws, or "<no exception>".
template <class E>
std::string ErrorOf(const std::function<void()>& call) {
    // Only E is caught. An exception of another type leaves this function and fails the calling
    // test, so a row also checks which exception class was thrown. If nothing is thrown, the
    // placeholder text fails the comparison in a readable way.
    try {
        call();
    } catch (const E& error) {
        return error.what();
    }
    return "<no exception>";
}

// Named functions, because removal looks for an equal callback: two Callback objects built
// separately from &Nothing compare equal, while two separately written lambdas do not.
void Nothing() {}
void NothingInt(int) {}

// The short name carries the number of arguments after a backtick and has no suffix for zero
// arguments. The full name adds the namespace and the argument types, with std::string shown as
// "string". Calls with several template arguments sit in extra parentheses, since the macro would
// otherwise split them at the commas.
TEST_F(MessengerBus, KindNames) {
    EXPECT_EQ(Messenger::ShortTypeName<>(), "Callback");
    EXPECT_EQ(Messenger::ShortTypeName<int>(), "Callback`1");
    EXPECT_EQ((Messenger::ShortTypeName<int, std::string>()), "Callback`2");
    EXPECT_EQ((Messenger::ShortTypeName<int, int, bool>()), "Callback`3");
    EXPECT_EQ((Messenger::ShortTypeName<int, int, bool, float>()), "Callback`4");
    EXPECT_EQ(Messenger::FullTypeName<>(), "VornEngine.Core.Callback");
    EXPECT_EQ(Messenger::FullTypeName<int>(), "VornEngine.Core.Callback`1[int]");
    EXPECT_EQ((Messenger::FullTypeName<int, std::string>()), "VornEngine.Core.Callback`2[int,string]");
}

TEST_F(MessengerBus, RefusalTexts) {
    Messenger::AddListener("plain", Callback<>(&Nothing));
    Messenger::AddListener("typed", Callback<int>(&NothingInt));
    Messenger::AddListener("pair", Callback<int, std::string>([](int, std::string) {}));
    Messenger::AddListener("empty", Callback<>());  // an entry that holds no listener

    using LE = Messenger::ListenerException;
    using BE = Messenger::BroadcastException;
    // `got` is filled by a call made while the row is being built. `why` is printed only when the
    // comparison fails.
    struct Row {
        const char* why;
        std::string got;
        std::string expected;
    };
    // Braced initialisers are evaluated from left to right, so the refused calls all run here, one
    // after another, against the same four entries. A refusal that changed the table would
    // therefore disturb the rows after it as well as the checks at the end of the test.
    const std::vector<Row> rows = {
        {"add a typed listener to plain listeners",
         ErrorOf<LE>([] { Messenger::AddListener("plain", Callback<int>(&NothingInt)); }),
         "Attempting to add listener with inconsistent signature for event type plain. Current listeners have type "
         "Callback and listener being added has type Callback`1"},
        {"add a plain listener to typed listeners",
         ErrorOf<LE>([] { Messenger::AddListener("typed", Callback<>(&Nothing)); }),
         "Attempting to add listener with inconsistent signature for event type typed. Current listeners have type "
         "Callback`1 and listener being added has type Callback"},
        {"add a one-argument listener to two-argument listeners",
         ErrorOf<LE>([] { Messenger::AddListener("pair", Callback<int>(&NothingInt)); }),
         "Attempting to add listener with inconsistent signature for event type pair. Current listeners have type "
         "Callback`2 and listener being added has type Callback`1"},
        {"remove from a name never added",
         ErrorOf<LE>([] { Messenger::RemoveListener("never", Callback<>(&Nothing)); }),
         "Attempting to remove listener for type \"never\" but Messenger doesn't know about this event type."},
        {"remove from an entry without listeners",
         ErrorOf<LE>([] { Messenger::RemoveListener("empty", Callback<>(&Nothing)); }),
         "Attempting to remove listener with for event type \"empty\" but current listener is null."},
        {"remove a listener of another kind",
         ErrorOf<LE>([] { Messenger::RemoveListener("typed", Callback<>(&Nothing)); }),
         "Attempting to remove listener with inconsistent signature for event type typed. Current listeners have "
         "type Callback`1 and listener being removed has type Callback"},
        {"broadcast a name without entry", ErrorOf<BE>([] { Messenger::Broadcast("never"); }),
         "Broadcasting message \"never\" but no listener found. Try marking the message with "
         "Messenger.MarkAsPermanent."},
        {"broadcast HOTFIX_FINISHED with no listener (run model Develop)",
         ErrorOf<BE>([] { Messenger::Broadcast(MessengerEvent::HOTFIX_FINISHED); }),
         "Broadcasting message \"HOTFIX_FINISHED\" but no listener found. Try marking the message with "
         "Messenger.MarkAsPermanent."},
        {"broadcast an entry without listeners", ErrorOf<BE>([] { Messenger::Broadcast("empty"); }),
         "Broadcasting message \"empty\" but listeners have a different signature than the broadcaster."},
        {"plain broadcast to typed listeners", ErrorOf<BE>([] { Messenger::Broadcast("typed"); }),
         "Broadcasting message \"typed\" but listeners have a different signature than the broadcaster."},
        {"typed broadcast to plain listeners", ErrorOf<BE>([] { Messenger::Broadcast<int>("plain", 1); }),
         "Broadcasting message \"plain\" but listeners have a different signature than the broadcaster."},
        {"broadcast with the wrong argument type", ErrorOf<BE>([] { Messenger::Broadcast<long>("typed", 1); }),
         "Broadcasting message \"typed\" but listeners have a different signature than the broadcaster."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.why;

    // Refusals left the table as it was.
    EXPECT_EQ(Names(), (std::vector<std::string>{"empty", "pair", "plain", "typed"}));
    // A refused add must not have appended its handler, and a refused removal must not have taken
    // one away, so the count is still the single listener added at the top.
    EXPECT_EQ(Messenger::eventTable().at("plain").Count(), 1u);
    EXPECT_EQ(Messenger::eventTable().at("typed").Count(), 1u);
    EXPECT_TRUE(Messenger::eventTable().at("empty").IsNull());
}

// Adding the same callback twice is not merged: the chain is first, second, first, and a broadcast
// walks it in that order.
TEST_F(MessengerBus, BroadcastRunsListenersInOrderAndTwiceAddedTwice) {
    std::vector<std::string> order;
    Callback<> first([&] { order.push_back("first"); });
    Callback<> second([&] { order.push_back("second"); });
    Messenger::AddListener("tick", first);
    Messenger::AddListener("tick", second);
    Messenger::AddListener("tick", first);
    Messenger::Broadcast("tick");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first"}));

    // Removal takes the last occurrence only.
    order.clear();
    // From first, second, first this leaves first, second. Dropping the earliest occurrence would
    // give second, first, and dropping both would give second alone, so the expected order tells
    // the three apart.
    Messenger::RemoveListener("tick", first);
    Messenger::Broadcast("tick");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MessengerBus, TypedListenersGetTheBroadcastValues) {
    std::vector<std::string> seen;
    Messenger::AddListener("score", Callback<int>([&](int points) { seen.push_back(std::to_string(points)); }));
    Messenger::AddListener("named",
                           Callback<std::string, int>([&](std::string who, int n) { seen.push_back(who + "=" + std::to_string(n)); }));
    Messenger::AddListener("four", Callback<int, int, int, int>([&](int a, int b, int c, int d) {
                               seen.push_back(std::to_string(a + b + c + d));
                           }));
    Messenger::Broadcast<int>("score", 10);
    // The explicit types fix the kind being broadcast, which has to match the listener's exactly;
    // RefusalTexts shows long refused for an int listener. Here the literal "ada" is converted to
    // std::string before the listeners see it.
    Messenger::Broadcast<std::string, int>("named", "ada", 3);
    Messenger::Broadcast<int, int, int, int>("four", 1, 2, 3, 4);
    // The last "10" is the sum 1 + 2 + 3 + 4 from the four-argument listener. The first is the
    // score passed through, so position tells the two apart.
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "ada=3", "10"}));
}

TEST_F(MessengerBus, RemovingTheOnlyListenerRemovesTheEntry) {
    Messenger::AddListener("once", Callback<>(&Nothing));
    Messenger::RemoveListener("once", Callback<>(&Nothing));  // equal: the same function
    EXPECT_TRUE(Names().empty());
    // The text is the one for a name without entry. Had the entry stayed behind with a null chain,
    // the broadcast would complain about a different signature instead, as the "empty" row of
    // RefusalTexts shows.
    EXPECT_EQ(ErrorOf<Messenger::BroadcastException>([] { Messenger::Broadcast("once"); }),
              "Broadcasting message \"once\" but no listener found. Try marking the message with "
              "Messenger.MarkAsPermanent.");
}

// Covers two handlers of the right kind that match nothing: a lambda that was never added and a
// null callback. Neither throws, unlike removal from an unknown name, from a null entry or with
// another kind.
TEST_F(MessengerBus, RemovingAHandlerThatIsNotThereChangesNothing) {
    Messenger::AddListener("kept", Callback<>(&Nothing));
    Messenger::RemoveListener("kept", Callback<>([] {}));
    Messenger::RemoveListener("kept", Callback<>());
    ASSERT_EQ(Names(), std::vector<std::string>{"kept"});
    EXPECT_EQ(Messenger::eventTable().at("kept").Count(), 1u);
}

struct Listener {
    int calls = 0;
    void OnEvent() { ++calls; }
};

// The callback passed for removal is a second, separate binding. It is found because it names the
// same object and the same member function, so a caller need not keep the original callback to
// unsubscribe.
TEST_F(MessengerBus, MemberBindingsAreFoundAgainForRemoval) {
    Listener listener;
    Messenger::AddListener("bound", Callback<>::Bind(&listener, &Listener::OnEvent));
    Messenger::Broadcast("bound");
    Messenger::RemoveListener("bound", Callback<>::Bind(&listener, &Listener::OnEvent));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(Names().empty());
}

TEST_F(MessengerBus, RemovalDuringABroadcastTakesEffectFromTheNextOne) {
    std::vector<std::string> order;
    Callback<> later([&] { order.push_back("later"); });
    // `later` is declared first because this lambda refers to it. The listener stays registered
    // and calls RemoveListener again in the second broadcast, where `later` is already gone and
    // the call changes nothing.
    Callback<> remover([&] {
        order.push_back("remover");
        Messenger::RemoveListener("e", later);
    });
    Messenger::AddListener("e", remover);
    Messenger::AddListener("e", later);

    Messenger::Broadcast("e");  // the chain began with both: later still runs this time
    EXPECT_EQ(order, (std::vector<std::string>{"remover", "later"}));

    order.clear();
    Messenger::Broadcast("e");
    EXPECT_EQ(order, (std::vector<std::string>{"remover"}));
}

TEST_F(MessengerBus, AListenerThatEmptiesItsEntryFinishesTheBroadcast) {
    std::vector<std::string> order;
    Callback<> second([&] { order.push_back("second"); });
    // Declared null and assigned afterwards, because the lambda has to refer to `first` itself.
    // The assignment must come before AddListener, or a null handler would be added.
    Callback<> first;
    first = Callback<>([&] {
        order.push_back("first");
        // The entry shrinks from first, second to first alone, and the next removal deletes it
        // from the table while the broadcast is still running. The broadcast must not depend on
        // the entry after it has started: `second` still runs, and only afterwards is the table
        // seen to be empty.
        Messenger::RemoveListener("e", second);
        Messenger::RemoveListener("e", first);
    });
    Messenger::AddListener("e", first);
    Messenger::AddListener("e", second);
    Messenger::Broadcast("e");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Names().empty());
}

TEST_F(MessengerBus, AddingDuringABroadcastRunsFromTheNextOne) {
    int added = 0;
    Callback<> late([&] { ++added; });
    bool once = false;
    Messenger::AddListener("e", Callback<>([&] {
                               // Adding to the running event leaves the current pass alone, so
                               // `added` is 0 after the first broadcast and 1 after the second.
                               // The flag stops the second pass from adding `late` once more.
                               if (!once) Messenger::AddListener("e", late);
                               once = true;
                           }));
    Messenger::Broadcast("e");
    EXPECT_EQ(added, 0);
    Messenger::Broadcast("e");
    EXPECT_EQ(added, 1);
}

// The listener's exception passes through Broadcast to the caller. Listeners earlier in the chain
// have already run and their effects stay, while those after the throwing one are skipped, so "c"
// never appears.
TEST_F(MessengerBus, AThrowingListenerStopsTheBroadcast) {
    std::vector<std::string> order;
    Messenger::AddListener("e", Callback<>([&] { order.push_back("a"); }));
    Messenger::AddListener("e", Callback<>([&]() { throw std::runtime_error("listener failed"); }));
    Messenger::AddListener("e", Callback<>([&] { order.push_back("c"); }));
    EXPECT_THROW(Messenger::Broadcast("e"), std::runtime_error);
    EXPECT_EQ(order, std::vector<std::string>{"a"});
}

TEST_F(MessengerBus, ANullHandlerOnANewNameLeavesAnEmptyEntryThatTakesAnyKind) {
    Messenger::AddListener("later", Callback<int>());
    ASSERT_EQ(Names(), std::vector<std::string>{"later"});
    EXPECT_TRUE(Messenger::eventTable().at("later").IsNull());
    int got = 0;
    // The entry was created with a null Callback<int>, yet a Callback<> is accepted: a null chain
    // has no kind to conflict with. Only adding is this lenient; removing from such an entry or
    // broadcasting to it is refused.
    Messenger::AddListener("later", Callback<>([&] { ++got; }));
    Messenger::Broadcast("later");
    EXPECT_EQ(got, 1);
}

TEST_F(MessengerBus, CleanupKeepsOnlyPermanentEntries) {
    Messenger::MarkAsPermanent("A");
    Messenger::MarkAsPermanent("A");
    Messenger::MarkAsPermanent("unused");
    // Marks are appended as they come, without checking for duplicates or for an existing entry.
    EXPECT_EQ(Messenger::permanentMessages(), (std::vector<std::string>{"A", "A", "unused"}));
    EXPECT_TRUE(Names().empty());  // marking creates no entry
    Messenger::AddListener("A", Callback<>(&Nothing));
    Messenger::AddListener("B", Callback<>(&Nothing));
    Messenger::AddListener("C", Callback<int>(&NothingInt));
    // Of the entries A, B and C only A is marked, so B and C go whatever their kind. The mark
    // "unused" has no entry and does not gain one.
    Messenger::Cleanup();
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(MessengerBus, PrintEventTable) {
    Messenger::AddListener("alpha", Callback<>(&Nothing));
    Messenger::AddListener("beta", Callback<int>(&NothingInt));
    Messenger::AddListener("gamma", Callback<>());
    TestSupport::LogCapture log;
    Messenger::PrintEventTable();
    // The whole list is compared, so an additional line at Log level would fail the test. An entry
    // with a null chain still gets its line, ending after the tabs where the type name would
    // stand.
    EXPECT_EQ(log.Texts(Host::LogType::Log), (std::vector<std::string>{
                                                 "\t\t\t=== MESSENGER PrintEventTable ===",
                                                 "\t\t\talpha\t\tVornEngine.Core.Callback",
                                                 "\t\t\tbeta\t\tVornEngine.Core.Callback`1[int]",
                                                 "\t\t\tgamma\t\t",
                                             }));
}

TEST_F(MessengerBus, TheHelperLivesOnAPersistentObject) {
    // The engine is a local of the test body, so it is destroyed before TearDown calls
    // Messenger::Reset.
    Host::Engine engine;
    Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, Callback<>(&Nothing));
    VornEngine::Core::MessengerHelper* helper = Messenger::messengerHelper();
    ASSERT_NE(helper, nullptr);
    // A path made of the name alone means that the helper's object has no parent.
    EXPECT_EQ(helper->gameObject()->GetPath(), "MessengerHelper");
    EXPECT_EQ(helper->gameObject()->scene(), Host::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(Messenger::messengerHelper(), helper);  // made once

    // A scene load leaves the helper and the table alone.
    Host::SceneManager::LoadSceneFromText(R"({"name": "Next", "objects": [{"name": "Thing"}]})");
    EXPECT_EQ(Messenger::messengerHelper(), helper);
    EXPECT_EQ(Names(), std::vector<std::string>{"HOTFIX_FINISHED"});
    // Wrapping the constant in std::string makes this a comparison of characters.
    EXPECT_EQ(std::string(MessengerEvent::HOTFIX_FINISHED), "HOTFIX_FINISHED");
}

} // namespace EventTest
