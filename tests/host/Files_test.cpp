#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/Files.h"
#include "support/TempDir.h"

namespace {

namespace Files = Host::Files;
namespace fs = std::filesystem;

void WriteRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct HookReset {
    ~HookReset() { Files::SetBeforeRenameHookForTests(nullptr); }
};

TEST(Files, ReadOfAMissingFileSaysSo) {
    TestSupport::TempDir dir;
    Files::IoError error;
    EXPECT_FALSE(Files::ReadAllBytes(dir / "none.bin", &error).has_value());
    EXPECT_EQ(error.code, std::errc::no_such_file_or_directory);
    EXPECT_NE(error.message.find("none.bin"), std::string::npos) << error.message;
}

TEST(Files, ReadOfAFolderFails) {
    TestSupport::TempDir dir;
    Files::IoError error;
    EXPECT_FALSE(Files::ReadAllBytes(dir.path(), &error).has_value());
    EXPECT_EQ(error.code, std::errc::is_a_directory);
}

TEST(Files, AtomicWriteRoundTripsBinaryBytesAndMakesFolders) {
    TestSupport::TempDir dir;
    const std::string bytes("a\0b\xff\r\n", 6);
    const fs::path target = dir / "deep/er/file.bin";
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, bytes));
    EXPECT_EQ(Files::ReadAllBytes(target), bytes);
    EXPECT_FALSE(fs::exists(Files::TempPathFor(target)));
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, "shorter"));
    EXPECT_EQ(Files::ReadAllBytes(target), "shorter");
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, ""));
    EXPECT_EQ(Files::ReadAllBytes(target), "");
}

TEST(Files, ReadAllTextDropsAByteOrderMark) {
    TestSupport::TempDir dir;
    WriteRaw(dir / "t.txt", "\xEF\xBB\xBFhello");
    EXPECT_EQ(Files::ReadAllText(dir / "t.txt"), "hello");
    EXPECT_EQ(Files::ReadAllBytes(dir / "t.txt")->size(), 8u);
}

TEST(Files, CrashBeforeRenameLeavesTheOldContent) {
    TestSupport::TempDir dir;
    HookReset reset;
    const fs::path target = dir / "state.json";
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "old"));
    Files::SetBeforeRenameHookForTests([](const fs::path& temp, const fs::path&) {
        // The new bytes are complete on disk in the temporary file by now.
        ASSERT_EQ(Files::ReadAllBytes(temp), "new content");
        throw std::runtime_error("simulated crash");
    });
    EXPECT_THROW(Files::WriteAllTextAtomic(target, "new content"), std::runtime_error);
    EXPECT_EQ(Files::ReadAllBytes(target), "old");
    EXPECT_TRUE(fs::exists(Files::TempPathFor(target)));  // what a crash leaves behind

    // The next write replaces the leftover and succeeds.
    Files::SetBeforeRenameHookForTests(nullptr);
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "newer"));
    EXPECT_EQ(Files::ReadAllBytes(target), "newer");
    EXPECT_FALSE(fs::exists(Files::TempPathFor(target)));
}

TEST(Files, FailedRenameReportsThePathsAndCleansUp) {
    TestSupport::TempDir dir;
    const fs::path target = dir / "taken";
    fs::create_directories(target / "inside");  // a non-empty folder cannot be replaced by a file
    Files::IoError error;
    EXPECT_FALSE(Files::WriteAllBytesAtomic(target, "x", &error));
    EXPECT_NE(error.message.find("could not rename"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find(target.string()), std::string::npos) << error.message;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_FALSE(fs::exists(Files::TempPathFor(target)));
}

TEST(Files, FolderHelpers) {
    TestSupport::TempDir dir;
    EXPECT_TRUE(Files::EnsureDirectory(dir / "a/b"));
    EXPECT_TRUE(Files::DirectoryExists(dir / "a/b"));
    EXPECT_FALSE(Files::FileExists(dir / "a/b"));
    WriteRaw(dir / "f", "1");
    EXPECT_TRUE(Files::FileExists(dir / "f"));
    Files::IoError error;
    EXPECT_FALSE(Files::EnsureDirectory(dir / "f/sub", &error));  // a file is in the way
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(Files::DeleteFile(dir / "f"));
    EXPECT_FALSE(Files::DeleteFile(dir / "f"));
}

// Writers of one file on several threads: every read sees one whole version.
TEST(FilesConcurrency, ConcurrentAtomicWritesOfOneFile) {
    TestSupport::TempDir dir;
    const fs::path target = dir / "shared.txt";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &target] {
            const std::string content(1000 + t, static_cast<char>('a' + t));
            for (int i = 0; i < 10; ++i) ASSERT_TRUE(Files::WriteAllBytesAtomic(target, content));
        });
    }
    for (int i = 0; i < 50; ++i) {
        auto bytes = Files::ReadAllBytes(target);
        if (!bytes) continue;  // not written yet
        ASSERT_FALSE(bytes->empty());
        EXPECT_EQ(bytes->size(), 1000u + static_cast<std::size_t>((*bytes)[0] - 'a'));
        EXPECT_EQ(bytes->find_first_not_of((*bytes)[0]), std::string::npos);
    }
    for (auto& t : threads) t.join();
}

} // namespace
