/*
 * Exercises a typed key-value store that lives in one file, and the static PlayerPrefs facade,
 * through real files in a temporary folder. The persistence tests write through one store, save,
 * and then read through another store on the same path, so what they compare has been through the
 * disk. Damage is made by putting raw bytes at the path before a store reads it, and an
 * interrupted save by a hook that throws before the rename. Log captures count errors and
 * warnings, so a store that complains too often or not at all also fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/Files.h"
#include "host/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Host::KeyValueStore;
using Host::PlayerPrefs;
namespace Files = Host::Files;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, without line-end translation on Windows, so later
// comparisons with ReadAllBytes can demand equality. Streaming a std::string writes its full size,
// including the zero byte at the start of the NotJson case.
void WriteRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Compares representations because == treats -0.0f and 0.0f as equal and would miss a lost sign.
// For NaN this is too strict, since its payload bits may differ after a reload, so the caller
// accepts any NaN in place of a NaN.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(KeyValueStore, ValuesSurviveASaveAndAFreshLoad) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    // Values a text format easily loses: 0.1f needs enough digits to come back bit for bit, 1e-45f
    // becomes the smallest positive subnormal, and JSON has no number literal for the infinities
    // or NaN.
    const float floats[] = {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        KeyValueStore store(file);
        store.SetString("PELTAID", "P1");
        store.SetString("unicode", "服务器 \"quoted\" \\ tab\t");
        store.SetString("", "empty key");
        store.SetInt("PELTASERVERPORT", 9001);
        store.SetInt("min", std::numeric_limits<int>::min());
        for (std::size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    KeyValueStore again(file);
    EXPECT_EQ(again.GetString("PELTAID"), "P1");
    EXPECT_EQ(again.GetString("unicode"), "服务器 \"quoted\" \\ tab\t");
    EXPECT_EQ(again.GetString(""), "empty key");
    EXPECT_EQ(again.GetInt("PELTASERVERPORT"), 9001);
    EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // The default 123.0f is not among the tested values, so a missing or wrongly typed entry
        // cannot pass as a correct one.
        float back = again.GetFloat("f" + std::to_string(i), 123.0f);
        EXPECT_TRUE(SameBits(back, floats[i]) || (std::isnan(back) && std::isnan(floats[i]))) << i;
    }
    // Five named keys, the empty one included, plus seven floats make 12.
    EXPECT_EQ(again.Keys().size(), 5u + std::size(floats));
}

TEST(KeyValueStore, GettersOfAnotherTypeGiveTheDefault) {
    KeyValueStore store;  // memory only
    store.SetString("s", "12");
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    // One key with the answer expected from each of the three getters. Types must match exactly:
    // the int 5 is not widened to a float, and the text "12" is not parsed as a number.
    struct Row {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Row rows[] = {
        {"s", -1, -1.0f, "12"},
        {"i", 5, -1.0f, "dflt"},
        {"f", -1, 2.5f, "dflt"},
        {"missing", -1, -1.0f, "dflt"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(store.GetInt(row.key, -1), row.asInt) << row.key;
        EXPECT_EQ(store.GetFloat(row.key, -1.0f), row.asFloat) << row.key;
        EXPECT_EQ(store.GetString(row.key, "dflt"), row.asString) << row.key;
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
    // Setting another type replaces the value and its type.
    store.SetInt("s", 7);
    EXPECT_EQ(store.TypeOf("s"), KeyValueStore::ValueType::Int);
    EXPECT_EQ(store.GetString("s", "gone"), "gone");
}

TEST(KeyValueStore, DeleteKeyAndDeleteAllAreSaved) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Save());
    }
    {
        KeyValueStore store(file);
        // Compared as an exact sequence, so the order counts too. Insertion order and alphabetical
        // order both give a, c here.
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    // A third store has to read the file again, which shows that DeleteAll reached the disk and
    // not just the memory of the second store.
    EXPECT_TRUE(KeyValueStore(file).Keys().empty());
}

TEST(KeyValueStore, MissingFileIsAnEmptyStoreWithoutComplaint) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    KeyValueStore store(dir / KeyValueStore::FILE_NAME);
    // This lookup makes the store go to the file, so the log is checked after it and not right
    // after construction.
    EXPECT_FALSE(store.HasKey("kou__latset"));
    EXPECT_TRUE(log.Errors().empty());
    // Nothing changed: Save writes nothing.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(dir / KeyValueStore::FILE_NAME));
}

TEST(KeyValueStore, FileIsReadOnFirstUseNotAtConstruction) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    // Constructed while the file does not exist yet. Had it read at this point, the GetInt below
    // would give the default 0 instead of the 4 saved by the other store.
    KeyValueStore store(file);
    {
        KeyValueStore writer(file);
        writer.SetInt("late", 4);
        ASSERT_TRUE(writer.Save());
    }
    EXPECT_EQ(store.GetInt("late"), 4);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores, as gtest demands.
struct DamagedCase {
    const char* label;
    std::string bytes;
    const char* reason;  // part of the logged error
};

class KeyValueStoreDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(KeyValueStoreDamaged, LogsOneErrorStartsEmptyAndKeepsTheFileUntilSave) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    WriteRaw(file, GetParam().bytes);
    TestSupport::LogCapture log;

    KeyValueStore store(file);
    // The first lookup triggers the read and with it the error. The calls that follow must not
    // read and log again, which the count of 1 checks.
    EXPECT_FALSE(store.HasKey("PELTAID"));
    EXPECT_EQ(store.GetInt("Syste_IsMusic", 1), 1);
    store.SetString("PELTAID", "P2");
    auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + file.string() + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    // Changes alone do not touch the damaged file.
    EXPECT_EQ(Files::ReadAllBytes(file), GetParam().bytes);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(KeyValueStore(file).GetString("PELTAID"), "P2");
    fs::path aside = file;
    // For a path, += appends without a separator, so this names a sibling of the file, whereas /
    // would name an entry below it.
    aside += ".damaged";
    EXPECT_EQ(Files::ReadAllBytes(aside), GetParam().bytes);
    // Still one: neither the save nor the reload of the new file may add an error.
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The rows run from bytes that do not parse, through a wrong outer structure, to a single bad
// entry. 4294967296 is 2 to the 32nd, so a plain cast to a 32-bit int would silently give 0.
// NotJson passes its length, 11, because the string constructor would otherwise stop at the
// leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    Damaged, KeyValueStoreDamaged,
    ::testing::Values(
        DamagedCase{"Empty", "", "the file is empty"},
        DamagedCase{"Truncated", R"({"format":1,"values":{"a":{"type":"int","val)", "parse"},
        DamagedCase{"NotJson", std::string("\x00\x01\xfe garbage", 11), "parse"},
        DamagedCase{"TopLevelArray", "[1,2]", "top level is not an object"},
        DamagedCase{"UnknownFormat", R"({"format":2,"values":{}})", "unknown format version"},
        DamagedCase{"NoValues", R"({"format":1})", "no \"values\" object"},
        DamagedCase{"IntHoldsText", R"({"format":1,"values":{"a":{"type":"int","value":"1"}}})", "entry \"a\" holds no integer"},
        DamagedCase{"IntOutOfRange", R"({"format":1,"values":{"a":{"type":"int","value":4294967296}}})", "out of the int range"},
        DamagedCase{"UnknownType", R"({"format":1,"values":{"a":{"type":"bool","value":true}}})", "unknown type \"bool\""},
        DamagedCase{"EntryNotObject", R"({"format":1,"values":{"a":5}})", "entry \"a\" is not an object"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.label); });

TEST(KeyValueStore, CrashBetweenWriteAndRenameKeepsTheOldValues) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    // The hook is global. A failed ASSERT leaves the test early, and this destructor then still
    // removes the hook, so that saves in later tests do not throw.
    struct HookReset {
        ~HookReset() { Files::SetBeforeRenameHookForTests(nullptr); }
    } reset;
    {
        KeyValueStore store(file);
        store.SetString("PELTASERVERKEY", "s1");
        ASSERT_TRUE(store.Save());
    }
    const auto before = Files::ReadAllBytes(file);

    KeyValueStore store(file);
    store.SetString("PELTASERVERKEY", "s2");
    Files::SetBeforeRenameHookForTests([](const fs::path&, const fs::path&) { throw std::runtime_error("power lost"); });
    EXPECT_THROW(store.Save(), std::runtime_error);

    // What a restart finds: the old file, intact and readable.
    EXPECT_EQ(Files::ReadAllBytes(file), before);
    TestSupport::LogCapture log;
    EXPECT_EQ(KeyValueStore(file).GetString("PELTASERVERKEY"), "s1");
    EXPECT_TRUE(log.Errors().empty());

    // The interrupted store still holds its change and saves it next time.
    Files::SetBeforeRenameHookForTests(nullptr);
    // The flag has to survive the failed Save, because Save on an unchanged store writes nothing
    // and s2 would never reach the file.
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(KeyValueStore(file).GetString("PELTASERVERKEY"), "s2");
}

TEST(KeyValueStore, FailedSaveIsLoggedAndKeepsTheChanges) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    KeyValueStore store(file);
    store.SetInt("a", 1);
    // A file cannot be renamed over a folder that has content, so the save fails whatever rights
    // the user running the tests has.
    fs::create_directories(file / "blocker");  // the file's place is taken by a folder
    TestSupport::LogCapture log;
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(PlayerPrefs, FacadeUsesTheOpenedDataRoot) {
    TestSupport::TempDir dir;
    PlayerPrefs::Open(dir.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("kou__latset"));
    PlayerPrefs::SetInt("kou__latset", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));

    PlayerPrefs::Open(dir.path());  // as a second start of the client would
    EXPECT_EQ(PlayerPrefs::GetInt("kou__latset"), 1);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("kou__latset"));
}

TEST(PlayerPrefs, WithoutADataRootValuesStayInMemoryAndSaveSaysSo) {
    // The facade's state is static and shared by the tests of this process. Closing first drops a
    // root that an earlier test may have left open.
    PlayerPrefs::Close();
    TestSupport::LogCapture log;
    PlayerPrefs::SetString("PELTA_USER_ID", "u1");
    EXPECT_EQ(PlayerPrefs::GetString("PELTA_USER_ID"), "u1");
    EXPECT_FALSE(PlayerPrefs::Save());
    // The second call fails like the first but must not repeat the warning.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Warnings().size(), 1u);
    PlayerPrefs::Close();
}

TEST(KeyValueStoreConcurrency, SettersAndSavesFromSeveralThreads) {
    TestSupport::TempDir dir;
    const fs::path file = dir / KeyValueStore::FILE_NAME;
    KeyValueStore store(file);
    std::vector<std::thread> threads;
    // Each thread sets 25 keys of its own, k0_0 to k3_24 over all four, and saves at i = 0, 5, 10,
    // 15 and 20, so setters and saves overlap.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &store] {
            for (int i = 0; i < 25; ++i) {
                store.SetInt("k" + std::to_string(t) + "_" + std::to_string(i), i);
                if (i % 5 == 0) {
                    EXPECT_TRUE(store.Save());
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    // The last save inside a thread is at i = 20, so values 21 to 24 may still be unsaved. This
    // save after the joins covers them, and 4 * 25 gives the 100 keys.
    ASSERT_TRUE(store.Save());
    KeyValueStore again(file);
    EXPECT_EQ(again.Keys().size(), 100u);
    EXPECT_EQ(again.GetInt("k3_24"), 24);
}

} // namespace
