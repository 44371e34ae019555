/*
 * Checks path text handling, single-file operations and folder operations against real files in
 * temporary folders. The path functions are driven by tables, one row per input, and touch no
 * disk. The file tests share a fixture that supplies a fresh folder and a log capture, because
 * most of these operations report failure twice: through their return value and through one logged
 * line. Expected bytes are written and read with local helpers instead of the functions under
 * test, so an error in those functions cannot hide itself.
 */
#include "Core/Utils/FilePathUtils.h"
#include "host/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using VornEngine::FilePathUtils;
using VornEngine::TextEncoding;
using ::testing::ElementsAre;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// text, the same as an empty file, so tests about absence ask fs::exists instead.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the caller goes on to read it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// --- path text ------------------------------------------------------------------

struct CombineCase {
    std::vector<std::string> parts;
    std::string expected;
};

class FilePathCombine : public ::testing::TestWithParam<CombineCase> {};

TEST_P(FilePathCombine, JoinsAndNormalizes) {
    EXPECT_EQ(FilePathUtils::Combine(GetParam().parts), GetParam().expected);
}

// In the last row the separator at the end of the last part survives, while the one between the
// parts is not doubled. The row without parts gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, FilePathCombine,
    ::testing::Values(CombineCase{{"a\\b", "c"}, "a/b/c"},             //
                      CombineCase{{"a", "b", "c.txt"}, "a/b/c.txt"},     //
                      CombineCase{{"a/", "b"}, "a/b"},                   // no second separator
                      CombineCase{{"a\\", "b"}, "a/b"},                  // "a\/b" -> "a//b" -> "a/b"
                      CombineCase{{"", "a", "", "b"}, "a/b"},            // empty parts are skipped
                      CombineCase{{"a", "/abs", "c"}, "/abs/c"},         // a rooted part replaces what came before
                      CombineCase{{"/root/data", "Android"}, "/root/data/Android"},
                      CombineCase{{"a//b", "c"}, "a/b/c"},               //
                      CombineCase{{"a///b"}, "a//b"},                    // one pass: three slashes become two
                      CombineCase{{}, ""},                               //
                      CombineCase{{"stream/", "config/"}, "stream/config/"}));

// The variadic form takes string objects and literals mixed in one call, and normalizes
// backslashes as the list form does.
TEST(FilePathCombine, VariadicFormMatchesListForm) {
    std::string base = "root";
    EXPECT_EQ(FilePathUtils::Combine(base, "config", std::string("AreaConfig.json")), "root/config/AreaConfig.json");
    EXPECT_EQ(FilePathUtils::Combine("a\\b", "c"), "a/b/c");
}

struct SeparatorCase {
    std::string path;
    std::string separator;
    std::string expected;
};

class FilePathReplaceSeparator : public ::testing::TestWithParam<SeparatorCase> {};

// The order of the two steps shows in the row with two backslashes: they first become two slashes,
// and the second step folds those into one. Folding double slashes first would leave "a//b".
TEST_P(FilePathReplaceSeparator, ReplacesBackslashesThenDoubleSlashes) {
    EXPECT_EQ(FilePathUtils::ReplaceSeparator(GetParam().path, GetParam().separator), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FilePathReplaceSeparator,
                         ::testing::Values(SeparatorCase{"a//b", "", "a/b"},        // empty separator means "/"
                                           SeparatorCase{"a\\b\\c", "/", "a/b/c"}, //
                                           SeparatorCase{"a///b", "/", "a//b"},    //
                                           SeparatorCase{"a////b", "/", "a//b"},   // two pairs, each replaced once
                                           SeparatorCase{"a\\\\b", "/", "a/b"},    // "\\" -> "//" -> "/"
                                           SeparatorCase{"a/b", "\\", "a/b"},      // single slashes stay
                                           SeparatorCase{"a//b\\c", "\\", "a\\b\\c"},
                                           SeparatorCase{"", "/", ""}));

struct SectionCase {
    std::string path;
    int index;
    std::string expected;
};

class FilePathSection : public ::testing::TestWithParam<SectionCase> {};

// The path is normalized and split at the separators. For "a/b/c", 1 to 3 count from the front and
// -1 to -3 from the back. 0 and anything beyond three in either direction give an empty text
// instead of an error.
TEST_P(FilePathSection, CountsFromOneOrFromTheEnd) {
    EXPECT_EQ(FilePathUtils::GetPathSection(GetParam().path, GetParam().index), GetParam().expected)
        << GetParam().path << " [" << GetParam().index << "]";
}

// A separator at either edge produces an empty section of its own: "a/b/" splits into "a", "b" and
// "", so -1 gives the empty one and not "b".
INSTANTIATE_TEST_SUITE_P(Table, FilePathSection,
                         ::testing::Values(SectionCase{"a/b/c", 1, "a"}, SectionCase{"a/b/c", 2, "b"},
                                           SectionCase{"a/b/c", 3, "c"}, SectionCase{"a/b/c", -1, "c"},
                                           SectionCase{"a/b/c", -3, "a"}, SectionCase{"a/b/c", 4, ""},
                                           SectionCase{"a/b/c", -4, ""}, SectionCase{"a/b/c", 0, ""},
                                           SectionCase{"a\\b\\c", 2, "b"},  // normalized first
                                           SectionCase{"/a/b", 1, ""},      // the root gives an empty section
                                           SectionCase{"a/b/", -1, ""}));

struct TopCase {
    std::string path;
    int index;
    std::string expected;
};

class FilePathTopDirectory : public ::testing::TestWithParam<TopCase> {};

// The index says how many sections to drop from the end, and what remains keeps its trailing
// separator. With "a/b/c", 1 gives "a/b/", and 3 drops everything and gives "". An index above the
// number of sections returns the whole path, and 0 adds a separator to it.
TEST_P(FilePathTopDirectory, DropsTrailingSections) {
    EXPECT_EQ(FilePathUtils::GetTopDirectory(GetParam().path, GetParam().index), GetParam().expected)
        << GetParam().path << " [" << GetParam().index << "]";
}

INSTANTIATE_TEST_SUITE_P(Table, FilePathTopDirectory,
                         ::testing::Values(TopCase{"a/b/c", 1, "a/b/"}, TopCase{"a/b/c", 2, "a/"},
                                           TopCase{"a/b/c", 3, ""}, TopCase{"a/b/c", 5, "a/b/c"},
                                           TopCase{"a\\b\\c", 5, "a/b/c"}, // unchanged, but normalized
                                           TopCase{"a/b/c", 0, "a/b/c/"},
                                           TopCase{"/work/main/Assets", 1, "/work/main/"}));

TEST(FilePathTopDirectory, NegativeIndexIsAnArgumentError) {
    EXPECT_THROW(FilePathUtils::GetTopDirectory("a/b", -1), std::invalid_argument);
}

struct NameCase {
    std::string path;
    std::string withExtension;
    std::string withoutExtension;
};

class FilePathFileName : public ::testing::TestWithParam<NameCase> {};

// The extension starts at the last dot of the last component, so "archive.tar.gz" loses only ".gz"
// and the dot in "a.d/b" plays no part. ".hidden" becomes empty, unlike std::filesystem's stem(),
// which keeps such a name whole.
TEST_P(FilePathFileName, LastComponent) {
    EXPECT_EQ(FilePathUtils::GetFileName(GetParam().path, true), GetParam().withExtension);
    EXPECT_EQ(FilePathUtils::GetFileName(GetParam().path, false), GetParam().withoutExtension);
}

INSTANTIATE_TEST_SUITE_P(Table, FilePathFileName,
                         ::testing::Values(NameCase{"a/b/c.txt", "c.txt", "c"}, NameCase{"c.txt", "c.txt", "c"},
                                           NameCase{"a/archive.tar.gz", "archive.tar.gz", "archive.tar"},
                                           NameCase{"a/b/", "", ""}, NameCase{"a/noext", "noext", "noext"},
                                           NameCase{"a/.hidden", ".hidden", ""}, NameCase{"a.d/b", "b", "b"},
                                           NameCase{"v1..2.txt", "v1..2.txt", "v1..2"}));

TEST(FilePathFileName, FromDirectoryEntry) {
    TestSupport::TempDir dir;
    WriteBytes(dir / "x.json", "{}");
    fs::directory_entry entry(dir / "x.json");
    EXPECT_EQ(FilePathUtils::GetFileName(entry, true), "x.json");
    EXPECT_EQ(FilePathUtils::GetFileName(entry, false), "x");
}

// --- single files ----------------------------------------------------------------

class FilePathFiles : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // folder and an empty capture.
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    std::string P(const std::string& relative) const { return (dir / relative).string(); }
};

TEST_F(FilePathFiles, ReadMissingFileIsSilent) {
    // Starts as true, so that the false expected below must have been set by the call.
    bool succeed = true;
    EXPECT_EQ(FilePathUtils::FileReadAllText(P("missing.txt"), succeed), "");
    EXPECT_FALSE(succeed);
    // A folder is not a file either.
    fs::create_directories(dir / "folder");
    EXPECT_EQ(FilePathUtils::FileReadAllText(P("folder"), succeed), "");
    EXPECT_FALSE(succeed);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FilePathFiles, ReadErrorIsLoggedWithItsText) {
    // Opening works, but the first read hits an unmapped address and fails. Taking read permission
    // away from a normal file would not do, since root can read it anyway.
    fs::create_symlink("/proc/self/mem", dir / "mem"); // exists, but reading its start fails
    bool succeed = true;
    EXPECT_EQ(FilePathUtils::FileReadAllText(P("mem"), succeed), "");
    EXPECT_FALSE(succeed);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("FileReadAllText Exception: "));
    EXPECT_NE(log.Errors()[0].find("mem"), std::string::npos) << log.Errors()[0];
}

struct DecodeCase {
    std::string bytes;
    std::string text;
};

class FilePathDecode : public ::testing::TestWithParam<DecodeCase> {};

// The mark at the start of the bytes picks the decoder and is not part of the returned text. Bytes
// without a mark are taken as UTF-8.
TEST_P(FilePathDecode, ByteOrderMarkSelectsTheEncoding) {
    TestSupport::TempDir dir;
    WriteBytes(dir / "t.txt", GetParam().bytes);
    bool succeed = false;
    EXPECT_EQ(FilePathUtils::FileReadAllText((dir / "t.txt").string(), succeed), GetParam().text);
    EXPECT_TRUE(succeed);
}

// Texts with NUL bytes need an explicit length, since the plain constructor stops at the first
// NUL. The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so the longer one has
// to be tried first; otherwise that row would decode to NUL, "a", NUL. In the surrogate row, D83D
// and DE00 combine to U+1F600, four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, FilePathDecode,
    ::testing::Values(DecodeCase{"plain \xC3\xA9", "plain \xC3\xA9"},                       // UTF-8 as is
                      DecodeCase{"\xEF\xBB\xBF{}", "{}"},                                   // UTF-8 mark dropped
                      DecodeCase{std::string("\xFF\xFE" "a\0\xE9\0", 6), "a\xC3\xA9"},       // UTF-16 LE
                      DecodeCase{std::string("\xFE\xFF\0a\0\xE9", 6), "a\xC3\xA9"},          // UTF-16 BE
                      DecodeCase{std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"}, // surrogate pair
                      DecodeCase{std::string("\xFF\xFE\0\0a\0\0\0", 8), "a"},                // UTF-32 LE
                      DecodeCase{"", ""}));

TEST_F(FilePathFiles, WriteCreatesFolderAndReplacesContent) {
    EXPECT_TRUE(FilePathUtils::FileWriteAllText(P("deep/er/file.json"), "first, longer text"));
    // The second text is shorter than the first, so any leftover of the old content would show in
    // the comparison.
    EXPECT_TRUE(FilePathUtils::FileWriteAllText(P("deep/er/file.json"), "second"));
    EXPECT_EQ(ReadBytes(dir / "deep/er/file.json"), "second");
    EXPECT_FALSE(fs::exists(dir / "deep/er/file.json.tmp"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FilePathFiles, WriteEncodings) {
    const std::string text = "a\xC3\xA9";
    ASSERT_TRUE(FilePathUtils::FileWriteAllText(P("u8"), text, TextEncoding::UTF8));
    ASSERT_TRUE(FilePathUtils::FileWriteAllText(P("u8bom"), text, TextEncoding::UTF8WithBOM));
    ASSERT_TRUE(FilePathUtils::FileWriteAllText(P("u16le"), text, TextEncoding::UTF16LE));
    ASSERT_TRUE(FilePathUtils::FileWriteAllText(P("u16be"), text, TextEncoding::UTF16BE));
    ASSERT_TRUE(FilePathUtils::FileWriteAllText(P("ascii"), text, TextEncoding::ASCII));
    EXPECT_EQ(ReadBytes(dir / "u8"), "a\xC3\xA9");
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(ReadBytes(dir / "u8bom"), "\xEF\xBB\xBF" "a\xC3\xA9");
    EXPECT_EQ(ReadBytes(dir / "u16le"), std::string("\xFF\xFE" "a\0\xE9\0", 6));
    EXPECT_EQ(ReadBytes(dir / "u16be"), std::string("\xFE\xFF\0a\0\xE9", 6));
    // The accented letter takes two bytes in UTF-8 but turns into one "?", so the replacement
    // works per character and not per byte. The loss cannot be undone, which is why this form is
    // absent from the loop that reads the files back.
    EXPECT_EQ(ReadBytes(dir / "ascii"), "a?");
    // Every form reads back as the same text.
    for (const char* name : {"u8", "u8bom", "u16le", "u16be"})
        EXPECT_EQ(FilePathUtils::FileReadAllText(P(name)), text) << name;
}

TEST_F(FilePathFiles, WriteFailureIsLoggedAndReported) {
    // A regular file stands where a parent folder is needed, so creating the folder fails for
    // every user, root included.
    WriteBytes(dir / "blocker", "a file where a folder is needed");
    EXPECT_FALSE(FilePathUtils::FileWriteAllText(P("blocker/file.txt"), "x"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("FileWriteAllText Exception: "));
}

TEST_F(FilePathFiles, CrashBeforeRenameKeepsTheOldContent) {
    WriteBytes(dir / "PurchasOrder.json", "{\"orders\":[1,2,3]}");
    // Throwing from the hook stops the write before the new content takes over the target's name,
    // so the old content must still be there in full.
    Host::Files::SetBeforeRenameHookForTests([](const fs::path&, const fs::path&) {
        throw std::runtime_error("simulated crash before the rename");
    });
    const bool written = FilePathUtils::FileWriteAllText(P("PurchasOrder.json"), "{\"orders\":[]}");
    // The hook stays set after the write returns. It is cleared before the checks so that later
    // writes do not run into it.
    Host::Files::SetBeforeRenameHookForTests({});
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(dir / "PurchasOrder.json"), "{\"orders\":[1,2,3]}");
    ASSERT_EQ(log.Errors().size(), 1u);
    // The whole line is compared: the operation's prefix followed by the text of the exception.
    EXPECT_EQ(log.Errors()[0], "FileWriteAllText Exception: simulated crash before the rename");
}

TEST_F(FilePathFiles, ExistsIsForFilesOnly) {
    WriteBytes(dir / "f", "x");
    fs::create_directories(dir / "d");
    EXPECT_TRUE(FilePathUtils::FileExists(P("f")));
    EXPECT_FALSE(FilePathUtils::FileExists(P("d")));
    EXPECT_FALSE(FilePathUtils::FileExists(P("nothing")));
}

TEST_F(FilePathFiles, CopyCreatesFolderAndReplacesTarget) {
    // The explicit length of nine, three control bytes and six letters, keeps the leading NUL from
    // ending the string.
    WriteBytes(dir / "src.bin", std::string("\0\1\2binary", 9));
    WriteBytes(dir / "out/dst.bin", "old content that is longer");
    EXPECT_TRUE(FilePathUtils::FileCopy(P("src.bin"), P("out/dst.bin")));
    EXPECT_TRUE(FilePathUtils::FileCopy(P("src.bin"), P("new/folder/dst.bin")));
    EXPECT_EQ(ReadBytes(dir / "out/dst.bin"), std::string("\0\1\2binary", 9));
    EXPECT_EQ(ReadBytes(dir / "new/folder/dst.bin"), std::string("\0\1\2binary", 9));
    EXPECT_TRUE(log.Lines().empty());
}

// Opening the target for writing would truncate the source here, so a copy onto itself has to
// leave the content intact and still report success.
TEST_F(FilePathFiles, CopyOntoItselfKeepsTheFile) {
    WriteBytes(dir / "same.txt", "precious");
    EXPECT_TRUE(FilePathUtils::FileCopy(P("same.txt"), P("same.txt")));
    EXPECT_EQ(ReadBytes(dir / "same.txt"), "precious");
}

// The source has to prove readable before the target is touched, since the target's old content
// must survive the failure.
TEST_F(FilePathFiles, CopyOfMissingSourceIsLoggedAndKeepsTarget) {
    WriteBytes(dir / "dst.txt", "kept");
    EXPECT_FALSE(FilePathUtils::FileCopy(P("missing.txt"), P("dst.txt")));
    EXPECT_EQ(ReadBytes(dir / "dst.txt"), "kept");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("FileCopy Exception: "));
    EXPECT_NE(log.Errors()[0].find("missing.txt"), std::string::npos) << log.Errors()[0];
}

TEST_F(FilePathFiles, SizeOfFileAndMissingFile) {
    WriteBytes(dir / "f", std::string(1234, 'x'));
    EXPECT_EQ(FilePathUtils::FileSize(P("f")), 1234);
    // A missing file raises an exception here, while reading, writing, copying and deleting report
    // their failures through a bool.
    EXPECT_THROW(FilePathUtils::FileSize(P("missing")), fs::filesystem_error);
}

// A missing file and a folder both give false without a log line. Logging is kept for a removal
// that was tried and failed, as in the next test.
TEST_F(FilePathFiles, DeleteExistingMissingAndFolder) {
    WriteBytes(dir / "f", "x");
    fs::create_directories(dir / "d");
    EXPECT_TRUE(FilePathUtils::DeleteFile(P("f")));
    EXPECT_FALSE(fs::exists(dir / "f"));
    EXPECT_FALSE(FilePathUtils::DeleteFile(P("f")));
    EXPECT_FALSE(FilePathUtils::DeleteFile(P("d"))); // not a file
    EXPECT_TRUE(fs::is_directory(dir / "d"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FilePathFiles, DeleteErrorIsLogged) {
    // Files of /proc cannot be removed, whoever asks.
    EXPECT_FALSE(FilePathUtils::DeleteFile("/proc/self/status"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("DeleteFile Exception: "));
}

// --- folders -----------------------------------------------------------------------

TEST(FilePathFolders, CreateDeleteClean) {
    TestSupport::TempDir dir;
    const std::string folder = (dir / "a/b/c").string();
    FilePathUtils::DirectoryCreate(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    WriteBytes(dir / "a/b/c/f.txt", "x");
    // Cleaning removes everything below the folder but keeps the folder itself; deleting removes
    // the folder too.
    FilePathUtils::DirectoryClean((dir / "a").string());
    EXPECT_TRUE(fs::is_directory(dir / "a"));
    EXPECT_TRUE(fs::is_empty(dir / "a"));
    FilePathUtils::DirectoryDelete((dir / "a").string());
    EXPECT_FALSE(fs::exists(dir / "a"));
    FilePathUtils::DirectoryDelete((dir / "a").string()); // nothing there: no error
}

// Names below the source repeat its own folder name, "data", in metadata.txt and data.bin. Target
// paths must swap only the leading source folder and carry the rest over unchanged.
TEST(FilePathFolders, CopyTreeKeepsNamesThatRepeatTheSourceText) {
    TestSupport::TempDir dir;
    const std::string source = (dir / "data").string();
    WriteBytes(dir / "data/metadata.txt", "m");
    WriteBytes(dir / "data/sub/data.bin", "d");
    WriteBytes(dir / "data/sub/deeper/x", "x");
    const std::string dest = (dir / "copy").string();
    // The last argument asks for a clean target. The second copy passes false, meets the files
    // made by this one and throws instead of logging.
    FilePathUtils::DirectoryCopy(source, dest, true);
    EXPECT_EQ(ReadBytes(dir / "copy/metadata.txt"), "m");
    EXPECT_EQ(ReadBytes(dir / "copy/sub/data.bin"), "d");
    EXPECT_EQ(ReadBytes(dir / "copy/sub/deeper/x"), "x");
    // Without clean, an existing target file is an error.
    EXPECT_THROW(FilePathUtils::DirectoryCopy(source, dest, false), fs::filesystem_error);
}

} // namespace
