// The platform modules against their machine-readable listing
// (platform_listing.tsv): the places the registration list gives them, the
// registrations entry by entry and member by member, the members reached
// from scripts, and the listing held to the documents it is taken from
// (host/ui/README.md for the toolkit, docs/scripting.md for the rest).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ApiManifest.h"
#include "BoundState.h"

namespace {

using LuaGenerateTest::ManifestEntry;
using Kind = VornEngine::Core::LuaBindStep::Kind;

// Where the platform's registrations go, module by module: classes
// (enumerations and libraries included) and delegate constructors.
struct PlatformModule {
    const char* module;
    int classes, delegates;
};
const std::vector<PlatformModule>& PlatformLayout() {
    static const std::vector<PlatformModule> layout = {
        {"", 1, 0},                                 // the debug log
        {"Host", 10, 0},                            // the engine's classes
        {"Host.Video", 1, 0},                       // the video player
        {"Host.Video.VideoPlayer", 0, 4},           // its event handlers
        {"UIToolkit", 41, 8},                       // the toolkit
        {"UIToolkit.ObjectPool", 0, 1},
        {"UIToolkit.ObjectFactory", 0, 2},
        {"UIToolkit.Package", 0, 2},
        {"TouchCamera", 1, 0},                      // the touch controller
        {"TouchCamera.TouchController", 0, 9},      // its input events
        {"System", 0, 1},                           // the no-argument action
        {"VideoTexture", 0, 1},                     // the end of a video
        {"Tween.Core", 0, 1},                       // the tween library's callback
    };
    return layout;
}

// The client's own registrations inside the platform modules.
bool IsOwn(const std::string& full) {
    return full == "UIToolkit.PickerList" || full == "UIToolkit.ObjectDragDropManager" ||
           full == "UIToolkit.PickerListItemChange";
}

struct ListEntry {
    std::string module, full;
    bool built;
};

// The production list's entries with their modules and whether each is built.
std::vector<ListEntry> ListEntries(const VornEngine::Core::LuaBindList& list) {
    std::vector<std::string> stack;
    std::vector<ListEntry> out;
    for (const auto& step : list) {
        if (step.kind == Kind::BeginGlobal) stack.push_back("");
        else if (step.kind == Kind::BeginModule) stack.push_back(step.name);
        else if (step.kind == Kind::EndModule) stack.pop_back();
        else {
            std::string module;
            for (std::size_t i = 1; i < stack.size(); ++i) module += (module.empty() ? "" : ".") + stack[i];
            out.push_back({module, module.empty() ? step.name : module + "." + step.name, step.reg != nullptr});
        }
    }
    return out;
}

std::vector<ManifestEntry> Listing(const std::string& text) {
    std::vector<std::string> errors;
    std::vector<ManifestEntry> entries = LuaGenerateTest::ParseManifest(text, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return entries;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

class PlatformListing : public ::testing::Test {
protected:
    LuaGenerateTest::BoundState bound;
    VornEngine::Core::LuaBindList list = TavikGame::LuaGenerate::ProductionBindList();
    std::vector<ManifestEntry> listing = Listing(LuaGenerateTest::ReadPlatformListingFile());

    bool InLayout(const std::string& module) const {
        for (const auto& m : PlatformLayout())
            if (module == m.module) return true;
        return false;
    }
    // The platform entries the list builds, in list order.
    std::vector<std::string> BuiltPlatformEntries() const {
        std::vector<std::string> out;
        for (const ListEntry& e : ListEntries(list))
            if (e.built && InLayout(e.module) && !IsOwn(e.full)) out.push_back(e.full);
        return out;
    }
};

TEST_F(PlatformListing, TheLayoutHolds54ClassesAnd29DelegateConstructorsInTheListsPlaces) {
    int classes = 0, delegates = 0;
    for (const auto& m : PlatformLayout()) {
        classes += m.classes;
        delegates += m.delegates;
    }
    EXPECT_EQ(classes, 54);
    EXPECT_EQ(delegates, 29);
    // Every platform module of the list holds as many registrations as the layout says.
    std::map<std::string, int> inList;
    for (const ListEntry& e : ListEntries(list))
        if (InLayout(e.module) && !IsOwn(e.full)) ++inList[e.module];
    for (const auto& m : PlatformLayout())
        EXPECT_EQ(inList[m.module], m.classes + m.delegates) << "module '" << m.module << "'";
    // The debug log first, then the engine module, the toolkit after it; the
    // touch camera and the three one-delegate modules after TavikGame.
    const std::vector<ListEntry> entries = ListEntries(list);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().full, "Debug");
    auto first = [&](const std::string& module) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].module == module) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(first("Host"), first("UIToolkit"));
    EXPECT_LT(first("UIToolkit"), first("VornEngine"));
    EXPECT_LT(first("TavikGame"), first("TouchCamera"));
    EXPECT_LT(first("TouchCamera"), first("System"));
    EXPECT_LT(first("System"), first("VideoTexture"));
    EXPECT_LT(first("VideoTexture"), first("Tween.Core"));
}

TEST_F(PlatformListing, EveryBuiltPlatformEntryIsListedWithItsKindInItsModule) {
    // The listing has each built entry, and its module's classes and
    // delegates match the layout once the module is built.
    std::map<std::string, std::pair<int, int>> listed;
    std::vector<std::string> names;
    for (const ManifestEntry& e : listing) {
        names.push_back(e.FullName());
        auto& [c, d] = listed[e.module];
        (e.kind == "delegate" ? d : c) += 1;
    }
    EXPECT_EQ(names, BuiltPlatformEntries());
    std::map<std::string, int> built, all;
    for (const ListEntry& e : ListEntries(list))
        if (InLayout(e.module) && !IsOwn(e.full)) {
            ++all[e.module];
            built[e.module] += e.built ? 1 : 0;
        }
    for (const auto& m : PlatformLayout()) {
        if (built[m.module] != all[m.module]) continue;  // not built yet
        EXPECT_EQ(listed[m.module].first, m.classes) << "module '" << m.module << "'";
        EXPECT_EQ(listed[m.module].second, m.delegates) << "module '" << m.module << "'";
    }
}

TEST_F(PlatformListing, TheRegistrationsMatchTheListingMemberByMember) {
    EXPECT_EQ(Joined(LuaGenerateTest::CompareManifest(listing, BuiltPlatformEntries(), bound.state, list, false)), "");
}

TEST_F(PlatformListing, ScriptsReachEveryListedMemberAsTheListingSays) {
    EXPECT_EQ(Joined(LuaGenerateTest::WalkManifest(listing, BuiltPlatformEntries(), bound.state)), "");
}

TEST_F(PlatformListing, ACopyWithOneChangeFailsNamingTheEntryAndMember) {
    const std::string text = LuaGenerateTest::ReadPlatformListingFile();
    struct Mutation {
        const char* what;
        std::string from, to, named;
    };
    const std::vector<Mutation> mutations = {
        {"member renamed", "member\tAddClick\t", "member\tAddClicks\t", "TouchCamera.TouchController.AddClicks"},
        {"kind changed", "member\tdragThreshold\tvar\t", "member\tdragThreshold\tvar_ro\t",
         "TouchCamera.TouchController.dragThreshold"},
        {"counts changed", "member\tGetObject\tmethod\t2\t", "member\tGetObject\tmethod\t1,2\t",
         "UIToolkit.ObjectPool.GetObject"},
        {"base changed", "Slider\tclass\tUIToolkit.ProgressBar", "Slider\tclass\tUIToolkit.Component",
         "UIToolkit.Slider"},
        {"kind of entry changed", "EaseType\tenum", "EaseType\tclass", "UIToolkit.EaseType"},
    };
    for (const Mutation& m : mutations) {
        std::string changed = text;
        const std::size_t at = changed.find(m.from);
        ASSERT_NE(at, std::string::npos) << m.what;
        changed.replace(at, m.from.size(), m.to);
        std::vector<std::string> failures =
            LuaGenerateTest::CompareManifest(Listing(changed), BuiltPlatformEntries(), bound.state, list, false);
        ASSERT_FALSE(failures.empty()) << m.what;
        EXPECT_EQ(failures.front().rfind(m.named + ":", 0), 0u) << m.what << ": " << failures.front();
    }
}

// The rows of host/ui/README.md's script-facing table, by the script names in their first cell.
std::map<std::string, std::string> ReadmeRows() {
    std::map<std::string, std::string> rows;
    const std::string text = LuaGenerateTest::ReadSourceFile("host/ui/README.md");
    std::stringstream in(text);
    std::string line;
    const std::regex name(R"(`([A-Za-z_]\w*)`)");
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::size_t second = line.find('|', 1);
        const std::string first = line.substr(1, second - 1);
        for (auto it = std::sregex_iterator(first.begin(), first.end(), name); it != std::sregex_iterator(); ++it)
            rows[(*it)[1]] += line.substr(second) + "\n";
    }
    return rows;
}

bool Names(const std::string& text, const std::string& word) {
    return std::regex_search(text, std::regex("(^|[^\\w])" + word + "([^\\w]|$)"));
}

TEST_F(PlatformListing, EveryListedMemberIsNamedInTheDocumentItIsTakenFrom) {
    const std::map<std::string, std::string> rows = ReadmeRows();
    const std::string readme = LuaGenerateTest::ReadSourceFile("host/ui/README.md");
    const std::string scripting = LuaGenerateTest::ReadSourceFile("docs/scripting.md");
    std::vector<std::string> missing;
    for (const ManifestEntry& e : listing) {
        const bool toolkit = e.module.rfind("UIToolkit", 0) == 0;
        if (e.kind == "delegate") {
            if (!Names(toolkit ? readme : scripting, e.name)) missing.push_back(e.FullName());
            continue;
        }
        std::string text = scripting;
        if (toolkit) {
            auto row = rows.find(e.name);
            if (row == rows.end()) {
                missing.push_back(e.FullName() + " (no row)");
                continue;
            }
            text = row->second;
        } else if (!Names(scripting, e.name)) {
            missing.push_back(e.FullName());
        }
        for (const auto& m : e.members) {
            if (m.kind == "tostring" || m.kind == "eq" || m.kind == "ctor" || m.kind == "inttoenum") continue;
            if (!Names(text, m.name)) missing.push_back(e.FullName() + "." + m.name);
        }
    }
    EXPECT_EQ(Joined(missing), "");
}

} // namespace
