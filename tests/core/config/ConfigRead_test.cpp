/*
 * Checks how JSON text becomes configuration records and where the readers look for that text. The
 * ConfigParse tests work on strings alone and cover defaults, nulls, unknown keys and error
 * messages; Parse runs OnInitialize on the result, Deserialize does not. The ConfigReaders tests
 * put files below a ScratchApplication and read them back by record type. They pin down different
 * answers to trouble: a missing built-in resource throws, while a missing or malformed data file
 * gives defaults. Config::configDict is shared by the whole process and is consulted before the
 * files, so the fixture empties it after each test.
 */
#include "Core/Config/AppConfig.h"
#include "Core/Config/AppResConfig.h"
#include "Core/Config/AreaConfig.h"
#include "Core/Config/BaseConfig.h"
#include "Core/Config/BuildConfig.h"
#include "Core/Config/Config.h"
#include "Core/Config/HotfixConfig.h"
#include "Core/Config/VersionConfig.h"
#include "core/config/ConfigTestSupport.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <filesystem>
#include <memory>

using namespace VornEngine::Core;
using VornEngine::AppRunModel;
using TestSupport::ScratchApplication;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Used by both the parse test and the resource reader test. Keys must match the member names
// letter for letter, supportedLanuages included, because an unknown key is ignored without an
// error.
const char* FULL_APP_CONFIG = R"({"runModel":1,"enableLog":true,"useSystemLanguage":true,"language":10,
 "defaultLanguage":6,"supportedLanuages":[10,40],"resolutionWidth":2048,"resolutionHeight":1152,
 "compressFileTotalCount":321,"version":{"large":1,"middle":2,"small":3,"resource":4},
 "channel":"gp","package":"com.tavik.vdn"})";

TEST(ConfigParse, ReadsEveryAppConfigMember) {
    AppConfig config = Config::Parse<AppConfig>(FULL_APP_CONFIG);
    EXPECT_EQ(config.runModel, AppRunModel::Release);
    EXPECT_TRUE(config.enableLog);
    EXPECT_TRUE(config.useSystemLanguage);
    EXPECT_EQ(config.language, 10);
    EXPECT_EQ(config.defaultLanguage, 6);
    EXPECT_EQ(config.supportedLanuages, (std::vector<int>{10, 40}));
    EXPECT_EQ(config.resolutionWidth, 2048);
    EXPECT_EQ(config.resolutionHeight, 1152);
    EXPECT_EQ(config.compressFileTotalCount, 321);
    // ASSERT leaves the test here if version is empty, before the next line dereferences it.
    ASSERT_TRUE(config.version);
    EXPECT_EQ(config.version->ToResourceString(), "1.2.3.4");
    EXPECT_EQ(config.channel, "gp");
    EXPECT_EQ(config.package, "com.tavik.vdn");
}

// Defaults come from two places: plain members keep their initial values during parsing, and
// OnInitialize then creates the version. The channel and package stay unset, which callers can
// tell from an empty string.
TEST(ConfigParse, MissingKeysGiveDefaultsAndInitializeFillsVersion) {
    AppConfig config = Config::Parse<AppConfig>(R"({"enableLog":true})");
    EXPECT_EQ(config.runModel, AppRunModel::Develop);
    EXPECT_TRUE(config.enableLog);
    EXPECT_EQ(config.language, 0);
    EXPECT_TRUE(config.supportedLanuages.empty());
    ASSERT_TRUE(config.version); // created by OnInitialize
    EXPECT_EQ(config.version->ToVersionString(), "0.0.0");
    EXPECT_EQ(config.version->resource, 0);
    EXPECT_FALSE(config.channel);
    EXPECT_FALSE(config.package);
}

// A null must not reach the type checks that reject a wrong value. It leaves the member as if the
// key were absent, so OnInitialize still creates the version here.
TEST(ConfigParse, NullValuesCountAsMissing) {
    AppConfig config = Config::Parse<AppConfig>(
        R"({"runModel":null,"enableLog":null,"supportedLanuages":null,"version":null,"channel":null,"package":"p"})");
    EXPECT_EQ(config.runModel, AppRunModel::Develop);
    EXPECT_FALSE(config.enableLog);
    EXPECT_TRUE(config.supportedLanuages.empty());
    ASSERT_TRUE(config.version);
    EXPECT_EQ(*config.version, VersionConfig());
    EXPECT_FALSE(config.channel);
    EXPECT_EQ(config.package, "p");
}

// A null list element is kept as a default FileInfo rather than dropped, so the element after it
// stays at index 1. Within the version, large falls back to 0 while middle is read, giving
// 0.2.0.0.
TEST(ConfigParse, NullInsideNestedRecordsAndLists) {
    HotfixConfig config = Config::Parse<HotfixConfig>(
        R"({"version":{"large":null,"middle":2},"fileInfos":[null,{"path":"a","hash":null,"size":null}]})");
    ASSERT_TRUE(config.version);
    EXPECT_EQ(config.version->ToResourceString(), "0.2.0.0");
    ASSERT_TRUE(config.fileInfos);
    ASSERT_EQ(config.fileInfos->size(), 2u);
    EXPECT_EQ((*config.fileInfos)[0], HotfixConfig::FileInfo{});
    EXPECT_EQ((*config.fileInfos)[1].path, "a");
    EXPECT_EQ((*config.fileInfos)[1].hash, "");
}

// The rule also holds inside nested records: patch is skipped while small is read, giving 0.0.7.0.
TEST(ConfigParse, ExtraKeysAreIgnored) {
    AppConfig config = Config::Parse<AppConfig>(
        R"({"language":22,"unknown":{"deep":[1,2,3]},"Language":5,"version":{"small":7,"patch":9}})");
    EXPECT_EQ(config.language, 22); // member names are case-sensitive: "Language" names nothing
    EXPECT_EQ(config.version->ToResourceString(), "0.0.7.0");
}

// Empty text is accepted, unlike text that is not JSON. Each record starts from its defaults and
// is then initialized, which gives the hotfix record a version but leaves its file list unset
// rather than empty.
TEST(ConfigParse, EmptyTextGivesDefaultsAfterInitialize) {
    AppConfig app = Config::Parse<AppConfig>("");
    EXPECT_EQ(app.version->ToVersionString(), "0.0.0");
    AreaConfig area = Config::Parse<AreaConfig>("");
    EXPECT_TRUE(area.areas.empty());
    HotfixConfig hotfix = Config::Parse<HotfixConfig>("");
    EXPECT_TRUE(hotfix.version);
    EXPECT_FALSE(hotfix.fileInfos);
    EXPECT_FALSE(hotfix.hotfix);
}

struct BadTextCase {
    const char* text;
    const char* messagePart;
};

class ConfigParseBadText : public ::testing::TestWithParam<BadTextCase> {};

// Only ConfigParseError is caught, so an exception of an unrelated type fails the test. The
// message must start with the record name and contain the row's part, which for member errors is
// the full path to the value.
TEST_P(ConfigParseBadText, FailsWithTheRecordPath) {
    try {
        Config::Parse<AppConfig>(GetParam().text);
        FAIL() << "no error for " << GetParam().text;
    } catch (const ConfigParseError& e) {
        EXPECT_THAT(e.what(), StartsWith("AppConfig"));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().messagePart));
    }
}

// Paths grow with nesting: list elements add a zero-based index, so the "x" after 10 is [1], and
// nested records add a dot and the member name. 4294967296 is 2 to the power 32; cut down to 32
// bits it would turn into 0 and pass for a default, so the range has to be checked before
// narrowing.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigParseBadText,
    ::testing::Values(BadTextCase{"{\"runModel\":", "parse error"},                          // truncated
                      BadTextCase{"not json", "parse error"},                                // not JSON at all
                      BadTextCase{"[1,2]", "expected a JSON object, found array"},           //
                      BadTextCase{"null", "holds null"},                                     //
                      BadTextCase{"{\"language\":\"10\"}", "AppConfig.language: expected an integer, found string"},
                      BadTextCase{"{\"language\":1.5}", "AppConfig.language: expected an integer"},
                      BadTextCase{"{\"language\":4294967296}", "AppConfig.language: integer 4294967296 is out of range"},
                      BadTextCase{"{\"enableLog\":1}", "AppConfig.enableLog: expected a boolean"},
                      BadTextCase{"{\"channel\":5}", "AppConfig.channel: expected a string"},
                      BadTextCase{"{\"supportedLanuages\":10}", "AppConfig.supportedLanuages: expected an array"},
                      BadTextCase{"{\"supportedLanuages\":[10,\"x\"]}", "AppConfig.supportedLanuages[1]: expected an integer"},
                      BadTextCase{"{\"version\":\"1.2.3\"}", "AppConfig.version: expected an object, found string"},
                      BadTextCase{"{\"version\":{\"large\":true}}", "AppConfig.version.large: expected an integer"}));

// An unset list and an empty list are different answers, and code that reads fileInfos must check
// that it is set before using it.
TEST(ConfigParse, HotfixFileListMissingDiffersFromEmpty) {
    auto missing = Config::Deserialize<HotfixConfig>(R"({"hotfix":true,"hotfixFileSize":5000000000,"hotfixFileCount":3})");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->fileInfos);
    EXPECT_FALSE(missing->version); // Deserialize does not run OnInitialize
    EXPECT_TRUE(missing->hotfix);
    // 5000000000 does not fit in 32 bits, so this member has to stay a 64-bit integer.
    EXPECT_EQ(missing->hotfixFileSize, 5000000000LL);
    EXPECT_EQ(missing->hotfixFileCount, 3);

    auto empty = Config::Deserialize<HotfixConfig>(R"({"hotfix":true,"fileInfos":[]})");
    // Two levels are checked: that a record came back at all, and that its list is set.
    ASSERT_TRUE(empty && empty->fileInfos);
    EXPECT_TRUE(empty->fileInfos->empty());

    // Deserialize answers a JSON null with an empty result, where Parse<AppConfig> throws an error
    // saying that the text holds null.
    EXPECT_FALSE(Config::Deserialize<HotfixConfig>("null"));
}

// ToJson and Parse have to agree on key names and value forms. A key renamed on one side only
// would be ignored on reading, and the second record would then differ from the first.
TEST(ConfigParse, HotfixFileInfos) {
    HotfixConfig config = Config::Parse<HotfixConfig>(R"({"version":{"large":1,"middle":2,"small":3,"resource":4},
        "fileInfos":[{"path":"lua/test.bytes","hash":"0123456789abcdef0123456789abcdef","version":"1.2.3.4","size":123}],
        "hotfix":true})");
    ASSERT_TRUE(config.fileInfos);
    ASSERT_EQ(config.fileInfos->size(), 1u);
    const auto& info = config.fileInfos->front();
    EXPECT_EQ(info.path, "lua/test.bytes");
    EXPECT_EQ(info.hash, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(info.version, "1.2.3.4");
    EXPECT_EQ(info.size, 123);
    // What the tools write reads back the same.
    HotfixConfig again = Config::Parse<HotfixConfig>(config.ToJson().dump());
    EXPECT_EQ(again.fileInfos, config.fileInfos);
    EXPECT_EQ(again.version, config.version);
}

// In contrast to AppConfig and HotfixConfig, this record gets no version from Parse, so users of
// it must check both version and fileInfos before reading them.
TEST(ConfigParse, AppResConfigKeepsMissingParts) {
    AppResConfig config = Config::Parse<AppResConfig>(R"({"fileInfos":[{"path":"x","hash":"h","version":"1"}]})");
    EXPECT_FALSE(config.version); // nothing is filled for this record
    ASSERT_TRUE(config.fileInfos);
    EXPECT_EQ(config.fileInfos->at(0).path, "x");
    EXPECT_FALSE(Config::Parse<AppResConfig>("{}").fileInfos);
}

// Three cases in one text: android is present without a version and keeps none, ios keeps the
// version it brings, and windows is absent and is created together with a version.
TEST(ConfigParse, BuildConfigFillsMissingPlatformsOnly) {
    BuildConfig config = Config::Parse<BuildConfig>(
        R"({"cleanBuild":true,"android":{"bundleVersionCode":41,"appBundle":true,"obb":true,"keystoreName":"ks",
            "keystorePass":"secret","keyaliasName":"alias","keyaliasPass":"secret"},
            "ios":{"bundleVersionCode":7,"version":{"large":3}}})");
    EXPECT_TRUE(config.cleanBuild);
    ASSERT_TRUE(config.android && config.ios && config.windows);
    EXPECT_EQ(config.android->bundleVersionCode, 41);
    EXPECT_TRUE(config.android->appBundle);
    EXPECT_EQ(config.android->keystoreName, "ks");
    EXPECT_EQ(config.android->keyaliasName, "alias");
    EXPECT_FALSE(config.android->version); // present records are left as they are
    EXPECT_EQ(config.ios->version->large, 3);
    ASSERT_TRUE(config.windows->version); // a created record gets a version
    EXPECT_FALSE(config.sourceVersion);
    EXPECT_FALSE(config.fixVersion);
    // The signing passwords are never kept, not even when a file holds them.
    EXPECT_EQ(config.android->ToJson().dump().find("Pass"), std::string::npos);

    // Each call raises one counter of one platform by 1: android goes from 41 to 42, and two calls
    // take the windows resource number from 0 to 2. The ios version stays as it was read.
    config.AutoIncrementBundleVersionCode(BuildPlatformType::Android);
    config.AutoIncrementResourceVersion(BuildPlatformType::Windows);
    config.AutoIncrementResourceVersion(BuildPlatformType::Windows);
    EXPECT_EQ(config.android->bundleVersionCode, 42);
    EXPECT_EQ(config.GetVersion(BuildPlatformType::Windows)->resource, 2);
    EXPECT_EQ(config.GetVersion(BuildPlatformType::iOS)->large, 3);
    // The value 9 stands for a platform the record does not know. GetVersion answers with nothing
    // instead of throwing.
    EXPECT_FALSE(config.GetVersion(static_cast<BuildPlatformType>(9)));
    config.AutoIncrementBundleVersionCode(static_cast<BuildPlatformType>(9)); // changes nothing
}

// The file stores addresses as numbers: 0 is Editor, 1 is Resource and 2 is Data. Renumbering the
// enum would change the meaning of files already written.
TEST(ConfigParse, BaseConfigMapOfAddresses) {
    BaseConfig config = Config::Parse<BaseConfig>(R"({"map":{"AppConfig":1,"AreaConfig":2,"TableConfig":0}})");
    EXPECT_EQ(config.map.at("AppConfig"), ConfigAddress::Resource);
    EXPECT_EQ(config.map.at("AreaConfig"), ConfigAddress::Data);
    EXPECT_EQ(config.map.at("TableConfig"), ConfigAddress::Editor);
    EXPECT_TRUE(Config::Parse<BaseConfig>("{}").map.empty());
}

// --- readers ------------------------------------------------------------------

class ConfigReaders : public ::testing::Test {
protected:
    // A record left in this static map would be returned to later tests in place of the files they
    // write.
    void TearDown() override { Config::configDict.clear(); }
    // GoogleTest builds a new fixture object for each test, so each one gets its own scratch
    // folders.
    ScratchApplication app;
};

// The reader takes no path: it derives Config/AppConfig.json from the record type, so the file has
// to bear the type's name.
TEST_F(ConfigReaders, ResourceDirectoryReadsConfigFolder) {
    ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", FULL_APP_CONFIG);
    AppConfig config = Config::ReadResourceDirectory<AppConfig>();
    EXPECT_EQ(config.runModel, AppRunModel::Release);
    EXPECT_EQ(config.package, "com.tavik.vdn");
}

// Guards against caching: the second write replaces the file, and a reader that kept its first
// result would still answer 1.
TEST_F(ConfigReaders, ResourceDirectoryReadsAnewEachCall) {
    ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", R"({"language":1})");
    EXPECT_EQ(Config::ReadResourceDirectory<AppConfig>().language, 1);
    ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", R"({"language":2})");
    EXPECT_EQ(Config::ReadResourceDirectory<AppConfig>().language, 2);
}

// The built-in resource is required, so its absence throws instead of giving defaults. The message
// names the resource path without the .json ending.
TEST_F(ConfigReaders, MissingBuiltInResourceIsAnError) {
    try {
        Config::ReadResourceDirectory<AppConfig>();
        FAIL() << "no error for a missing resource";
    } catch (const ConfigResourceNotFound& e) {
        EXPECT_THAT(e.what(), HasSubstr("'Config/AppConfig'"));
    }
}

// An absent data file is an ordinary state, hence no error line. Lookups on the resulting empty
// area list answer with nothing, both by index and by position.
TEST_F(ConfigReaders, MissingDataFileGivesDefaultsWithoutLog) {
    TestSupport::LogCapture log;
    AreaConfig areas = Config::ReadDataDirectory<AreaConfig>();
    EXPECT_TRUE(areas.areas.empty());
    EXPECT_FALSE(areas.GetArea(0));
    EXPECT_FALSE(areas.GetArea(glm::vec3(0.0f, 0.0f, 0.0f)));
    VersionConfig version = Config::ReadDataDirectory<VersionConfig>();
    EXPECT_EQ(version, VersionConfig());
    AppResConfig res = Config::ReadDataDirectory<AppResConfig>();
    EXPECT_FALSE(res.fileInfos);
    EXPECT_TRUE(log.Errors().empty());
}

// The folder is lower-case config here but Config below the resources, which matters on a
// case-sensitive file system.
TEST_F(ConfigReaders, DataDirectoryReadsBundleRootConfigFolder) {
    // The three leading bytes are a UTF-8 byte order mark, which the reader has to skip before
    // parsing. The brace ends the last hex escape because it is not a hex digit.
    ScratchApplication::Write(app.bundleRoot() / "config" / "VersionConfig.json",
                              "\xEF\xBB\xBF{\"large\":1,\"middle\":2,\"small\":3,\"resource\":4}");
    EXPECT_EQ(Config::ReadDataDirectory<VersionConfig>(), VersionConfig(1, 2, 3, 4));
}

// Unlike a missing file, one that exists but cannot be read leaves an error line, though the
// caller still gets defaults. The test depends on Linux, where /proc/self/mem exists.
TEST_F(ConfigReaders, UnreadableDataFileIsLoggedAndGivesDefaults) {
    std::filesystem::create_directories(app.bundleRoot() / "config");
    // Reading the start of this file fails with an input/output error.
    std::filesystem::create_symlink("/proc/self/mem", app.bundleRoot() / "config" / "VersionConfig.json");
    TestSupport::LogCapture log;
    EXPECT_EQ(Config::ReadDataDirectory<VersionConfig>(), VersionConfig());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("FileReadAllText Exception: "));
}

// The data directory holds downloaded records: one that does not fit is one
// error line naming the file, and the defaults, as a missing file gives.
TEST_F(ConfigReaders, MalformedDataFileIsLoggedAndGivesDefaults) {
    struct Row {
        const char* name;
        const char* file;
        const char* text;
    };
    // The file column also selects the record type in the branches below, so a row for a new type
    // needs its own branch. In the nested-type row the version is valid and only fileInfos is
    // wrong, which shows whether a half-read record gets out.
    const Row rows[] = {
        {"bad JSON", "VersionConfig", "{large: 1}"},
        {"truncated", "VersionConfig", "{\"large\": 1, \"middle\":"},
        {"not an object", "VersionConfig", "[1, 2, 3]"},
        {"null", "VersionConfig", "null"},
        {"wrong member type", "AreaConfig", R"({"areas":[{"pos_x":"68"}]})"},
        {"wrong nested type", "AppResConfig", R"({"version":{"large":1},"fileInfos":{"path":"a"}})"},
        {"binary garbage", "AppResConfig", "\x1f\x8b\x08\x00\xff"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path file = app.bundleRoot() / "config" / (std::string(row.file) + ".json");
        ScratchApplication::Write(file, row.text);
        // A capture is made for each row, so the count of one below covers this row's read alone.
        TestSupport::LogCapture log;
        const std::string name = row.file;
        // The record type is a template argument and has to be known at compile time, so the name
        // is turned into a type by branching.
        if (name == "VersionConfig") {
            VersionConfig read;
            ASSERT_NO_THROW(read = Config::ReadDataDirectory<VersionConfig>());
            EXPECT_EQ(read, VersionConfig());
        } else if (name == "AreaConfig") {
            AreaConfig read;
            ASSERT_NO_THROW(read = Config::ReadDataDirectory<AreaConfig>());
            EXPECT_TRUE(read.areas.empty());
        } else {
            AppResConfig read;
            ASSERT_NO_THROW(read = Config::ReadDataDirectory<AppResConfig>());
            EXPECT_FALSE(read.fileInfos);
            // The version in the file was well formed, yet it is not kept: one bad member discards
            // the whole record.
            EXPECT_FALSE(read.version);
        }
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_THAT(log.Errors()[0], StartsWith("Config.ReadDataDirectory: the record file '"));
        EXPECT_THAT(log.Errors()[0], HasSubstr("config/" + name + ".json'"));
        std::filesystem::remove(file);
    }
}

// This reader starts from the application's data path, not from the persistent folder that holds
// the downloaded records.
TEST_F(ConfigReaders, EditorDirectoryReadsVornAssetsConfig) {
    ScratchApplication::Write(app.data() / "VornAssets" / "Config" / "BaseConfig.json", R"({"map":{"AppConfig":1}})");
    EXPECT_EQ(Config::ReadEditorDirectory<BaseConfig>().map.size(), 1u);
}

// The preset must win over the file, which would give 1.0.0.0. No resource file is written at all,
// so the second read would throw if it went to the resources first.
TEST_F(ConfigReaders, ConfigDictIsConsultedFirst) {
    auto preset = std::make_shared<VersionConfig>(9, 8, 7, 6);
    Config::configDict["VersionConfig"] = preset;
    ScratchApplication::Write(app.bundleRoot() / "config" / "VersionConfig.json", R"({"large":1})");
    EXPECT_EQ(Config::ReadDataDirectory<VersionConfig>(), VersionConfig(9, 8, 7, 6));
    EXPECT_EQ(Config::ReadResourceDirectory<VersionConfig>(), VersionConfig(9, 8, 7, 6));
}

// Entries are found by record name but may hold another type, so the type is checked on reading. A
// mismatch throws and names the type that was found, instead of falling back to the file or to
// defaults.
TEST_F(ConfigReaders, ConfigDictRecordOfAnotherTypeIsAnError) {
    Config::configDict["AppConfig"] = std::make_shared<VersionConfig>();
    try {
        Config::ReadDataDirectory<AppConfig>();
        FAIL() << "no error for a record of another type";
    } catch (const ConfigError& e) {
        EXPECT_THAT(e.what(), HasSubstr("VersionConfig"));
    }
}

} // namespace
