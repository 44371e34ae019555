// The registrations against the hand-made registry manifest: the dump entry
// by entry and member by member, the members reached from scripts, and
// copies of the manifest with one change each, which must fail by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiManifest.h"
#include "BoundState.h"

namespace {

using LuaGenerateTest::ManifestEntry;

// The framework entries registered so far, the own delegate constructors, and
// the complete shell and window entries of the start-up road.
const std::vector<std::string>& FrameworkEntries() {
    // The names carry their full module path, and both the comparison and the walk take their
    // selection from this list. The entries changed on purpose further down (App, SocketPack,
    // AudioSystem, AudioAsset and the TCPSession ones) come from it too, so they have to stay
    // listed for those tests to see a failure.
    static const std::vector<std::string> names = {
        "VornEngine.App",
        "VornEngine.ComponentSingleton_VornEngine_App",
        "VornEngine.ComponentSingleton_VornEngine_Core_TCPSession",
        "VornEngine.ComponentSingleton_VornEngine_Core_AudioSystem",
        "VornEngine.AppBehaviourCallback",
        "VornEngine.Core.SocketPack",
        "VornEngine.Core.TCPSession",
        "VornEngine.Core.TCPSessionService",
        "VornEngine.Core.TCPSessionServiceBuiltIn",
        "VornEngine.Core.AudioSystem",
        "VornEngine.Core.AudioAsset",
        "VornEngine.Core.LogUser",
        "VornEngine.Core.TCPSessionServiceEventCallabck",
        "VornEngine.Core.TCPSessionServiceBuiltInEventCallabck",
        "VornEngine.WindowUI.UISortLayerType",
        "VornEngine.WindowUI.UIWindowState",
        "TavikGame.GAME_SESSION_STATUS",
        "TavikGame.LoaderStyle",
        "TavikGame.SceneName",
        "TavikGame.SceneManager",
        "TavikGame.LoginScene",
        "TavikGame.Cookie",
        "TavikGame.ManagerBase",
        "TavikGame.SceneBase",
    };
    return names;
}

std::vector<ManifestEntry> Manifest(const std::string& text) {
    std::vector<std::string> errors;
    std::vector<ManifestEntry> entries = LuaGenerateTest::ParseManifest(text, errors);
    // The streamed text is evaluated when the expectation fails, which means errors has at least
    // one element by the time front() is called.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return entries;
}

// An empty list gives an empty string. Tests compare the result with "" instead of asking for
// emptiness, so a failing run prints the whole set of differences, one per line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// gtest builds a new fixture for each test, so no test sees another's script state. The bound
// state registers from its own ProductionBindList() call, and list is a second result of the same
// function, handed to the comparison next to the state.
class ApiManifest : public ::testing::Test {
protected:
    LuaGenerateTest::BoundState bound;
    VornEngine::Core::LuaBindList list = TavikGame::LuaGenerate::ProductionBindList();
    std::vector<std::string> Compare(const std::string& text) {
        return LuaGenerateTest::CompareManifest(Manifest(text), FrameworkEntries(), bound.state, list);
    }
};

TEST_F(ApiManifest, TheFrameworkRegistrationsMatchTheManifest) {
    EXPECT_EQ(Joined(Compare(LuaGenerateTest::ReadManifestFile())), "");
}

TEST_F(ApiManifest, ScriptsReachEveryMemberAsTheManifestSays) {
    EXPECT_EQ(Joined(LuaGenerateTest::WalkManifest(Manifest(LuaGenerateTest::ReadManifestFile()), FrameworkEntries(),
                                                   bound.state)),
              "");
}

// Replaces the first occurrence alone. If the pattern is absent the text comes back unchanged and
// the expectation reports the pattern, which tells a stale mutation apart from a comparison that
// misses a change.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Mutation {
    const char* what;
    std::string from, to;
    const char* named;  // the entry (and member) the failure must name
};

TEST_F(ApiManifest, ACopyWithOneChangeFailsNamingTheEntryAndMember) {
    const std::string text = LuaGenerateTest::ReadManifestFile();
    // The patterns are pieces of manifest rows with their tabs, and each must occur first in the
    // row of the member it is meant for. "(int id, float fadeTime = 0.5)", for example, has to
    // meet StopMusic2D before any other function with the same parameters. The base case swaps in
    // another registered base, so the failure comes from the difference and not from an unknown
    // name.
    const std::vector<Mutation> mutations = {
        {"member renamed", "member\tBindCallback\t", "member\tBindCallbacks\t", "VornEngine.App.BindCallbacks"},
        {"kind changed", "member\tReadInt\tmethod\t", "member\tReadInt\tstatic\t", "VornEngine.Core.SocketPack.ReadInt"},
        {"default changed", "(int id, float fadeTime = 0.5)", "(int id, float fadeTime)",
         "VornEngine.Core.AudioSystem.StopMusic2D"},
        {"value changed", "member\tDisconnected\tenum_value\t-\t-\t-2", "member\tDisconnected\tenum_value\t-\t-\t-3",
         "VornEngine.Core.TCPSessionServiceBuiltIn.Disconnected"},
        {"base changed", "AudioSystem\tclass\tVornEngine.ComponentSingleton_VornEngine_Core_AudioSystem",
         "AudioSystem\tclass\tVornEngine.ComponentSingleton_VornEngine_App", "VornEngine.Core.AudioSystem"},
        {"variable made read-write", "member\trealMaxVolume\tvar_ro", "member\trealMaxVolume\tvar",
         "VornEngine.Core.AudioAsset.realMaxVolume"},
    };
    for (const Mutation& m : mutations) {
        std::vector<std::string> failures = Compare(Replaced(text, m.from, m.to));
        ASSERT_FALSE(failures.empty()) << m.what;
        // rfind with position 0 yields 0 exactly when the text starts with the prefix. The colon
        // closes the name: "VornEngine.Core.AudioSystem:" does not accept a failure about
        // "VornEngine.Core.AudioSystem.StopMusic2D:".
        EXPECT_EQ(failures.front().rfind(std::string(m.named) + ":", 0), 0u) << m.what << ": " << failures.front();
    }
}

TEST_F(ApiManifest, TwoEntriesSwappedFailNamingTheEntry) {
    std::vector<ManifestEntry> entries = Manifest(LuaGenerateTest::ReadManifestFile());
    // Parsed entries are looked up by their short name, with exact equality, so "TCPSession" does
    // not stop at "TCPSessionService".
    auto find = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(), [&](const ManifestEntry& e) { return e.name == name; });
    };
    // Swapping parsed entries leaves their contents intact, so order is the one thing that
    // differs. Both names must be in the manifest, because the two iterators are dereferenced.
    std::iter_swap(find("TCPSession"), find("TCPSessionService"));
    std::vector<std::string> failures =
        LuaGenerateTest::CompareManifest(entries, FrameworkEntries(), bound.state, list);
    ASSERT_FALSE(failures.empty());
    EXPECT_NE(Joined(failures).find("VornEngine.Core.TCPSession"), std::string::npos) << Joined(failures);
}

TEST_F(ApiManifest, TheWalkNamesAMemberReachedOtherwise) {
    const std::string text = Replaced(LuaGenerateTest::ReadManifestFile(), "member\tUseProto\tstatic_var_ro",
                                      "member\tUseProto\tvar_ro");
    // The walk is limited to one entry and one member was altered, hence exactly one failure is
    // expected.
    std::vector<std::string> failures =
        LuaGenerateTest::WalkManifest(Manifest(text), {"VornEngine.Core.SocketPack"}, bound.state);
    ASSERT_EQ(failures.size(), 1u) << Joined(failures);
    EXPECT_EQ(failures[0].rfind("VornEngine.Core.SocketPack.UseProto: ", 0), 0u) << failures[0];
}

} // namespace
