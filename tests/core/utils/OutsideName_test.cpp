// The one check that names from outside pass before they become local paths,
// and the version texts the hot update accepts on top of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Utils/OutsideName.h"

namespace {

using VornEngine::OutsideName;

// Each row checks both outputs of Confine: the resolved name, or no value with a reason. Accepted
// rows expect the reason to stay empty.
TEST(OutsideName, ConfineResolvesOrRefuses) {
    struct Row {
        std::string name;
        // No value means refused. An empty text is an accepted result: "lua/.." resolves to the
        // folder itself, which Below then turns away.
        std::optional<std::string> confined;
        std::string reason;  // when refused
    };
    // Names are judged by depth along the way. "lua/../ui/x" goes 1, 0, 1, 2 and stays inside,
    // while "a/../../x" goes 1, 0, -1 and leaves. Only a component that is exactly ".." climbs, so
    // "..hidden" is an ordinary name.
    const std::vector<Row> rows = {
        {"lua/main.lua", "lua/main.lua", ""},
        {"lua\\main.lua", "lua/main.lua", ""},
        {"./lua//main.lua", "lua/main.lua", ""},
        {"lua/../ui/x", "ui/x", ""},
        {"..hidden/v1..2", "..hidden/v1..2", ""},
        {"lua/..", "", ""},
        {"../x", std::nullopt, "leaves its folder"},
        {"a/../../x", std::nullopt, "leaves its folder"},
        {"a\\..\\..\\x", std::nullopt, "leaves its folder"},
        {"/etc/passwd", std::nullopt, "is an absolute path"},
        {"\\x", std::nullopt, "is an absolute path"},
        {"C:x", std::nullopt, "names a drive"},
        {"", std::nullopt, "is empty"},
        {std::string("a\0/../../x", 10), std::nullopt, "contains a NUL character"},
        {std::string(OutsideName::MAX_LENGTH + 1, 'a'), std::nullopt, "is longer than 1024 bytes"},
    };
    for (const Row& row : rows) {
        // Shortened because one row's name is over a thousand bytes long.
        SCOPED_TRACE(OutsideName::Printable(row.name.substr(0, 40)));
        std::string reason;
        EXPECT_EQ(OutsideName::Confine(row.name, &reason), row.confined);
        EXPECT_EQ(reason, row.reason);
    }
    EXPECT_EQ(OutsideName::Below("/data", "lua/main.lua"), "/data/lua/main.lua");
    EXPECT_EQ(OutsideName::Below("/data", "lua/.."), std::nullopt);  // the folder itself is no file of it
}

TEST(OutsideName, IsBelowJudgesPathsTheClientBuilt) {
    struct Row {
        std::string folder, path;
        bool below;
    };
    // "/dx/y" begins with the text "/d" but is no child of it, so comparing plain prefixes would
    // not be enough. "/d/../e/x" is judged by where it ends up.
    for (const Row& row : {Row{"/d", "/d/1.0.1.zip", true}, Row{"/d/", "/d/a/./b", true}, Row{"/d", "/d/..hidden", true},
                           Row{"/d", "/d", false}, Row{"/d", "/d/", false}, Row{"/d", "/d/../e/x", false},
                           Row{"/d", "/e/x", false}, Row{"/d", "/dx/y", false}, Row{"/d", "x", false},
                           Row{"", "/d/x", false}, Row{"/d", std::string("/d/a\0b", 6), false}}) {
        EXPECT_EQ(OutsideName::IsBelow(row.folder, row.path), row.below) << row.folder << " " << row.path;
    }
}

TEST(OutsideName, VersionNames) {
    using VornEngine::Core::HotfixUpdate;
    for (const std::string ok : {"1.0.1", "1.0.1.4", "10.20.30.40.50"}) EXPECT_TRUE(HotfixUpdate::IsVersionName(ok)) << ok;
    // At least three numeric parts are needed, which rules out "1.2". The eleven-digit part has
    // the right form but exceeds a 32-bit integer.
    for (const std::string bad : {"1.2", "1..2.3", ".1.2.3", "1.2.3.", "-1.2.3", " 1.2.3", "+1.2.3", "1.2.x", "1.2.3/4",
                                  "1.2.3\\4", "1.2.99999999999", ""})
        EXPECT_FALSE(HotfixUpdate::IsVersionName(bad)) << bad;
    // Grows by two characters while the next ".1" still fits, so one more is sure to pass the
    // limit, whether that limit is odd or even.
    std::string longest = "1";
    while (longest.size() + 2 <= HotfixUpdate::MAX_VERSION_LENGTH) longest += ".1";
    EXPECT_TRUE(HotfixUpdate::IsVersionName(longest)) << longest.size();
    EXPECT_FALSE(HotfixUpdate::IsVersionName(longest + ".1"));
}

} // namespace
