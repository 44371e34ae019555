// Console commands from a typed line: lookup, the two splits, parameter
// conversion and its errors, registration; and the prefix tree of names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Console/Command.h"
#include "Core/Console/Trie.h"
#include "Core/Console/VornConsole.h"
#include "core/console/ConsoleTestSupport.h"
#include "support/LogCapture.h"

namespace {

using ConsoleTest::ConsoleFixture;
using VornConsole::CommandParamType;
using VornConsole::CommandValue;

// Command-callable functions of a test type.
struct Shop {
    // The list is a function-local static, so every test in the process shares it. SetUp and the
    // table loop clear it before comparing, or calls from earlier lines would show up.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // Give and Other have the same signature and differ only in the word they record, so the
    // recorded text tells which of the two ran.
    static void Give(int id, int count) { calls().push_back("give " + std::to_string(id) + " " + std::to_string(count)); }
    static void Other(int id, int count) { calls().push_back("other " + std::to_string(id) + " " + std::to_string(count)); }
    static void Throws() { throw std::runtime_error("out of stock"); }
    // Covers five parameter types in one call. std::to_string prints six decimals for the floating
    // values, so a float 0.125 is recorded as "0.125000".
    static void Mixed(bool on, double rate, std::string label, long long big, float f) {
        calls().push_back(std::string(on ? "on" : "off") + " " + std::to_string(rate) + " " + label + " " + std::to_string(big) +
                          " " + std::to_string(f));
    }
    // Writes to the instance instead of the shared list, so a test can check that the command
    // reached the object it was registered with.
    void Name(std::string value) { name = value; }
    void Shout();
    std::string name;
};

void Shop::Shout() { Host::Debug::LogWarning("shout from " + name); }

void RegisterShop() {
    // SetUp calls this before each test, but the flag lets the registrations run once per process.
    // The tests therefore rely on registered functions outlasting a single fixture.
    static bool done = false;
    if (done) return;
    done = true;
    VORN_CONSOLE_STATIC_FUNCTION(Shop, Give);
    VORN_CONSOLE_STATIC_FUNCTION(Shop, Other);
    VORN_CONSOLE_STATIC_FUNCTION(Shop, Throws);
    VORN_CONSOLE_STATIC_FUNCTION(Shop, Mixed);
    VORN_CONSOLE_MEMBER_FUNCTION(Shop, Name);
    VORN_CONSOLE_MEMBER_FUNCTION(Shop, Shout);
}

class ConsoleCommandTest : public ConsoleFixture {
protected:
    // The order matters: the base creates the engine and UI root before Start initializes the
    // console, and the shop functions are registered before "give" looks one up by name. A name
    // that is not found registers no command and logs no error.
    void SetUp() override {
        ConsoleFixture::SetUp();
        RegisterShop();
        Shop::calls().clear();
        Start();
        console->AddStaticMethodCommand("give", "gives items", "Give", std::type_index(typeid(Shop)));
    }
    std::vector<std::string> CommandErrors(const TestSupport::LogCapture& log) const {
        std::vector<std::string> out;
        // rfind with position 0 can only match at the start, so this is a starts-with test. The
        // duplicate-name error has no bracketed tag and needs its own prefix; other errors in the
        // log are dropped.
        for (const auto& e : log.Errors())
            if (e.rfind("[VornConsole", 0) == 0 || e.rfind("Multiple", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(ConsoleCommandTest, LinesFromTheExamplesRunOrReportAsSpecified) {
    // The number in the message counts parameters from zero, so 0 is the piece right after the
    // command name.
    const std::string conversion = "The 0 parameter is wrong.";
    // The name is found despite a leading space, but the parameter split keeps empty pieces: "
    // give 1001 5" gives "", "give", "1001", "5", the first piece is skipped as the name, and
    // "give" fails as parameter 0. A double space makes parameter 0 empty in the same way.
    // Trailing spaces add no piece, so "give 1001 " is one parameter short and not a bad integer.
    // Names are case-sensitive, and an unknown name gives neither a call nor a console error.
    struct Case {
        std::string line;
        std::vector<std::string> calls;
        std::string error;  // "" for none; a prefix of the one error otherwise
    } cases[] = {
        {"give 1001 5", {"give 1001 5"}, ""},
        {"give 1001", {}, "[VornConsole-Command] Parameter length error, should be 2 parameters"},
        {"give x 5", {}, "[VornConsole-Command] " + conversion + "'x' is not an integer"},
        {"give  1001 5", {}, "[VornConsole-Command] " + conversion + "'' is not an integer"},
        {" give 1001 5", {}, "[VornConsole-Command] " + conversion + "'give' is not an integer"},
        {"give 1001 5 7", {"give 1001 5"}, ""},
        {"   ", {}, ""},
        {"", {}, ""},
        {"give 1001 5   ", {"give 1001 5"}, ""},
        {"give 1001 ", {}, "[VornConsole-Command] Parameter length error, should be 2 parameters"},
        {"give 99999999999 1", {}, "[VornConsole-Command] " + conversion + "'99999999999' is out of range for int"},
        {"give -3 +4", {"give -3 4"}, ""},
        {"unknown 1 2", {}, ""},
        {"Give 1 2", {}, ""},
    };
    for (const Case& k : cases) {
        // A new capture for each line keeps the error of one case from being counted in the next.
        TestSupport::LogCapture log;
        Shop::calls().clear();
        console->ExecuteCommand(k.line);
        EXPECT_EQ(Shop::calls(), k.calls) << "'" << k.line << "'";
        auto errors = CommandErrors(log);
        if (k.error.empty()) {
            EXPECT_TRUE(errors.empty()) << "'" << k.line << "': " << (errors.empty() ? "" : errors[0]);
        } else {
            // The assertion ends the test here when the count is wrong, so errors[0] is not read
            // from an empty vector.
            ASSERT_EQ(errors.size(), 1u) << "'" << k.line << "'";
            EXPECT_EQ(errors[0], k.error) << "'" << k.line << "'";
        }
    }
}

TEST_F(ConsoleCommandTest, ALaterCorrectLineRunsWithItsOwnValues) {
    // This line fails on its second parameter, after 7 has already been converted. The next line
    // must run with 8 and 9 and keep nothing of the 7.
    console->ExecuteCommand("give 7 x");
    console->ExecuteCommand("give 8 9");
    EXPECT_EQ(Shop::calls(), (std::vector<std::string>{"give 8 9"}));
}

TEST_F(ConsoleCommandTest, TheDeclaredSampleCommandRunsAndIgnoresExtraPieces) {
    // Asserted and not just expected, because at() below throws when the name is missing.
    ASSERT_TRUE(console->commands().count("static_method"));
    EXPECT_EQ(console->commands().at("static_method")->description, "static method");
    EXPECT_EQ(console->commands().at("static_method")->ToString(), "static_method");
    for (const char* line : {"static_method", "static_method 5"}) {
        TestSupport::LogCapture log;
        console->ExecuteCommand(line);
        EXPECT_EQ(log.Texts(Host::LogType::Log), (std::vector<std::string>{"my name is static method command"})) << line;
    }
    EXPECT_EQ(console->commands().size(), 2u) << "the object method is never declared; give is the test's";
}

TEST_F(ConsoleCommandTest, ASecondCommandOfTheSameNameIsRefusedOnce) {
    TestSupport::LogCapture log;
    // Other is registered and takes the same parameters, so the name is the only ground for
    // refusal. Had the second command replaced the first, the line below would record "other 1 2".
    console->AddStaticMethodCommand("give", "again", "Other", std::type_index(typeid(Shop)));
    EXPECT_EQ(CommandErrors(log), (std::vector<std::string>{"Multiple commands with the same name are not allowed. [give]"}));
    console->ExecuteCommand("give 1 2");
    EXPECT_EQ(Shop::calls(), (std::vector<std::string>{"give 1 2"})) << "the first stays";
}

TEST_F(ConsoleCommandTest, MissingFunctionsTargetsAndNamesAreNotRegistered) {
    TestSupport::LogCapture log;
    console->AddStaticMethodCommand("nothing", "", "NoSuchFunction", std::type_index(typeid(Shop)));
    Shop shop;
    // A null pointer carries no type to deduce from, so the target type is spelled out here. The
    // next call deduces it from &shop and fails on the function name instead.
    console->AddMethodCommand<Shop>("named", "", "Name", nullptr);
    console->AddMethodCommand("named", "", "NoSuchFunction", &shop);
    EXPECT_FALSE(console->commands().count("nothing"));
    EXPECT_FALSE(console->commands().count("named"));
    EXPECT_TRUE(log.Errors().empty()) << "silent no-ops";
    // Other does exist, so only the empty name can cause the refusal. The capture has been open
    // since the top, so a count of one also shows that the three earlier calls logged no error.
    console->AddStaticMethodCommand("", "no name", "Other", std::type_index(typeid(Shop)));
    EXPECT_FALSE(console->commands().count(""));
    EXPECT_EQ(log.Errors().size(), 1u) << "an empty name is refused with an error";
}

TEST_F(ConsoleCommandTest, AMemberCommandRunsOnItsTarget) {
    Shop shop;
    console->AddMethodCommand("name", "sets the name", "Name", &shop);
    console->ExecuteCommand("name Vorn");
    EXPECT_EQ(shop.name, "Vorn");
    // Adding a command also enters its name in the prefix tree, so the map and the tree have to be
    // kept in step.
    EXPECT_TRUE(console->commandsTrie().ContainsKey("name"));
}

TEST_F(ConsoleCommandTest, ConversionsAreLocaleFreeForEveryParameterType) {
    console->AddStaticMethodCommand("mixed", "", "Mixed", std::type_index(typeid(Shop)));
    // One value for each type: "TRUE" is accepted in capitals, 2.5e1 is 25 and is recorded as
    // "25.000000", and -9000000000 does not fit in 32 bits, so it proves the wide integer path.
    console->ExecuteCommand("mixed TRUE 2.5e1 label -9000000000 0.125");
    EXPECT_EQ(Shop::calls(), (std::vector<std::string>{"on 25.000000 label -9000000000 0.125000"}));
    // The whole piece has to convert: "12abc" is refused although it starts with digits, and so is
    // a sign without digits. A comma is not taken as a decimal point. Empty text is refused as a
    // number but is a valid string.
    struct Case {
        std::string text;
        CommandParamType type;
        bool ok;
        std::string error;
    } cases[] = {
        {"false", CommandParamType::Bool, true, ""},
        {"yes", CommandParamType::Bool, false, "'yes' is not a boolean (true or false)"},
        {"1,5", CommandParamType::Double, false, "'1,5' is not a number"},
        {"", CommandParamType::Float, false, "'' is not a number"},
        {"1e999", CommandParamType::Float, false, "'1e999' is out of range for float"},
        {"12abc", CommandParamType::Int, false, "'12abc' is not an integer"},
        {"+", CommandParamType::Long, false, "'+' is not an integer"},
        {"", CommandParamType::String, true, ""},
    };
    for (const Case& k : cases) {
        // Both outputs start fresh in each round, so an accepted text must leave the error empty
        // and cannot pass on a leftover.
        CommandValue value;
        std::string error;
        EXPECT_EQ(::VornConsole::ConvertCommandParameter(k.text, k.type, value, error), k.ok) << k.text;
        EXPECT_EQ(error, k.error) << k.text;
    }
}

TEST_F(ConsoleCommandTest, AFailingCommandIsLoggedAndTheConsoleGoesOn) {
    console->AddStaticMethodCommand("throws", "", "Throws", std::type_index(typeid(Shop)));
    TestSupport::LogCapture log;
    console->ExecuteCommand("throws");
    // The exception stops inside ExecuteCommand, and its what() text is put after the command name
    // in a single error.
    EXPECT_EQ(CommandErrors(log), (std::vector<std::string>{"[VornConsole-Command] throws failed: out of stock"}));
    console->ExecuteCommand("give 1 1");
    EXPECT_EQ(Shop::calls(), (std::vector<std::string>{"give 1 1"}));
}

TEST_F(ConsoleCommandTest, ACommandThatLogsDoesNotBlockTheConsole) {
    Shop shop;
    shop.name = "the shop";
    console->AddMethodCommand("shout", "", "Shout", &shop);
    // Shout logs while ExecuteCommand is still on the stack of the same thread. A non-recursive
    // lock held across the command call would hang here. The warning is in the view right away,
    // with no engine step.
    console->ExecuteCommand("shout");
    EXPECT_EQ(console->warnCount(), 1);
    ASSERT_EQ(console->viewLogs().size(), 1u);
    EXPECT_EQ(console->viewLogs()[0]->logContent, "shout from the shop");
}

// The prefix tree ---------------------------------------------------------------

TEST(ConsoleTrie, KeysListInPreOrderAndRemovalsPrune) {
    ::VornConsole::Trie<std::string> trie;
    // Under "a" the child "b" is created before the child "a", so "aa" is listed after "ab" and
    // "abc" although it sorts first. A key comes before the longer keys below it.
    trie.Add("ab", "AB");
    trie.Add("abc", "ABC");
    trie.Add("b", "B");
    trie.Add("aa", "AA");
    EXPECT_EQ(trie.Keys(), (std::vector<std::string>{"ab", "abc", "aa", "b"})) << "children in first-added order";
    EXPECT_EQ(trie.Values(), (std::vector<std::string>{"AB", "ABC", "AA", "B"}));
    auto byA = trie.GetByPrefix("a");
    ASSERT_EQ(byA.size(), 3u);
    EXPECT_EQ(byA[0].ToString(), "[ab, AB]");
    EXPECT_EQ(byA[1].ToString(), "[abc, ABC]");
    EXPECT_EQ(trie.GetByPrefix("ab").size(), 2u) << "the prefix itself is listed";
    EXPECT_TRUE(trie.GetByPrefix("x").empty());
    // Only the value goes here; the nodes for "ab" must stay because "abc" runs through them.
    EXPECT_TRUE(trie.Remove("ab"));
    EXPECT_TRUE(trie.ContainsKey("abc"));
    EXPECT_FALSE(trie.ContainsKey("ab"));
    EXPECT_FALSE(trie.Remove("ab"));
    // "a" is a node on the way to "abc" and "aa" but holds no value, so there is nothing to
    // remove.
    EXPECT_FALSE(trie.Remove("a")) << "a path that is no key";
    EXPECT_TRUE(trie.Remove("abc"));
    EXPECT_TRUE(trie.GetByPrefix("a").size() == 1u);  // aa
    EXPECT_TRUE(trie.Remove("aa"));
    EXPECT_TRUE(trie.GetByPrefix("a").empty()) << "the emptied branch is pruned";
    EXPECT_EQ(trie.Count(), 1);
    trie.Clear();
    EXPECT_EQ(trie.Count(), 0);
    EXPECT_TRUE(trie.Keys().empty());
}

TEST(ConsoleTrie, ErrorsNameTheKey) {
    ::VornConsole::Trie<int> trie;
    trie.Add("ab", 1);
    try {
        trie.Add("ab", 2);
        // FAIL returns from the test, so it is reached only when Add did not throw; the catch is
        // the one passing path.
        FAIL() << "a duplicate is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "An element with the same charKey already exists: 'ab'");
    }
    try {
        (void)trie.Get("zz");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "The given charKey was not present in the trie.");
    }
    // A missing key and an empty key are refused alike, by adding, looking up and removing.
    for (const std::optional<std::string>& bad : {std::optional<std::string>(), std::optional<std::string>("")}) {
        try {
            trie.Add(bad, 1);
            FAIL();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "key");
        }
        EXPECT_THROW((void)trie.TryGetValue(bad), std::invalid_argument);
        EXPECT_THROW(trie.Remove(bad), std::invalid_argument);
    }
    // The refused calls left the tree as it was: the first value is still 1, not the 2 of the
    // duplicate.
    EXPECT_EQ(trie.Get("ab"), 1);
    EXPECT_EQ(trie.Count(), 1);
}

TEST(ConsoleTrie, SetPairsAndCopies) {
    ::VornConsole::Trie<int> trie([](char a, char b) { return std::tolower(a) == std::tolower(b); });
    trie.Set("Key", 1);
    // The comparer ignores case, so "KEY" walks the nodes made for "Key" and replaces 1 with 2.
    // The spelling first added is the one listed later.
    trie.Set("KEY", 2);
    EXPECT_EQ(trie.Count(), 1) << "the comparer makes them one key";
    EXPECT_EQ(trie.Get("key"), 2);
    trie.Add(std::pair<std::string, int>("kit", 3));
    trie.AddRange({{"x", 4}, {"y", 5}});
    EXPECT_TRUE(trie.Contains({"kit", 3}));
    EXPECT_FALSE(trie.Contains({"kit", 4}));
    // Removing by entry compares the value too: "kit" holds 3, so the pair with 4 removes nothing.
    EXPECT_FALSE(trie.Remove(::VornConsole::TrieEntry<int>{"kit", 4}));
    EXPECT_TRUE(trie.Remove(::VornConsole::TrieEntry<int>{"kit", 3}));
    std::vector<::VornConsole::TrieEntry<int>> copy(4);
    // Three entries remain: Key, x and y. From offset 1 they fill slots 1 to 3 of four, so slot 3
    // holds y with 5. From offset 2 they would need five slots, hence the exception below.
    trie.CopyTo(copy, 1);
    EXPECT_EQ(copy[1].Key, "Key");
    EXPECT_EQ(copy[3].Value, 5);
    EXPECT_THROW(trie.CopyTo(copy, 2), std::out_of_range);
    EXPECT_FALSE(trie.IsReadOnly());
}

} // namespace
