/*
 * Tests unpacking, packing and checking of zip archives against independent tools: Python's
 * zipfile and the zip command make the inputs, and unzip checks the outputs. Recording callbacks
 * write down each event, so a test can compare the exact sequence of offers, reports and the
 * single closing event. Most unpack tests run with one thread, where that sequence is fixed; the
 * last suite compares eight threads with one. Failures are expected to return false, finish once
 * and leave existing files as they were.
 */
#include "Core/Utils/ZipUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "core/hotfix/HotfixTestSupport.h"
#include "core/utils/ShellSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using VornEngine::ZipUtils;
using namespace TestSupport;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// Sets the threads of the unpack while it lives. The suites that follow the
// callbacks event by event run the one-thread path, where every entry is
// offered, written and reported before the next is offered; the parallel
// path is held against it in ZipUnpackConcurrency.
class UnpackThreads {
public:
    explicit UnpackThreads(unsigned threads) { VornEngine::ParallelWork::SetThreads(threads); }
    // Passes 0 whatever was set before, so holders do not nest: an inner one that ends also ends
    // the setting of the outer one.
    ~UnpackThreads() { VornEngine::ParallelWork::SetThreads(0); }
    // A copy's destructor would reset the thread count while the first holder is still in use.
    UnpackThreads(const UnpackThreads&) = delete;
    UnpackThreads& operator=(const UnpackThreads&) = delete;
};

// Keeps the events as text, in call order, so a test can compare the whole course of an unpack
// with one list.
class RecordingUnzip : public ZipUtils::UnzipCallback {
public:
    std::vector<std::string> events;
    std::vector<ZipUtils::ZipEntry> entries;
    // Left empty, it accepts every entry.
    std::function<bool(const ZipUtils::ZipEntry&)> filter;
    // Counted apart from the events so that tests can state directly that the end was reported
    // exactly once.
    int finishedCount = 0;
    bool lastResult = false;

    bool OnPreUnzip(const ZipUtils::ZipEntry& entry) override {
        // Recorded before the filter is asked, so a refused entry still leaves a "pre" line but
        // gets no "post" line.
        events.push_back("pre " + entry.name);
        entries.push_back(entry);
        return filter ? filter(entry) : true;
    }
    void OnPostUnzip(const ZipUtils::ZipEntry& entry) override { events.push_back("post " + entry.name); }
    void OnFinished(bool result) override {
        events.push_back(result ? "finished true" : "finished false");
        ++finishedCount;
        lastResult = result;
    }
};

class RecordingZip : public ZipUtils::ZipCallback {
public:
    std::vector<std::string> events;
    std::function<bool(const ZipUtils::ZipEntry&)> filter;
    int finishedCount = 0;

    bool OnPreZip(const ZipUtils::ZipEntry& entry) override {
        events.push_back("pre " + entry.name);
        return filter ? filter(entry) : true;
    }
    void OnPostZip(const ZipUtils::ZipEntry& entry) override {
        // The size is added here and not in the "pre" line, so the expected lists also show how
        // many bytes each entry took.
        events.push_back("post " + entry.name + " " + std::to_string(entry.size));
    }
    void OnFinished(bool result) override {
        events.push_back(result ? "finished true" : "finished false");
        ++finishedCount;
    }
};

// Selects one of the three UnzipFile overloads: by path, by stream or by bytes in memory. They are
// expected to act alike, so many tests run once for each.
enum class Form { File, Stream, Memory };

// The results also become part of test names, where GoogleTest allows only letters, digits and
// underscores.
std::string FormName(Form form) {
    switch (form) {
    case Form::File: return "File";
    case Form::Stream: return "Stream";
    case Form::Memory: return "Memory";
    }
    return "?";
}

bool UnzipWith(Form form, const fs::path& archive, const fs::path& out, ZipUtils::UnzipCallback* callback,
               const std::string& password = "") {
    switch (form) {
    case Form::File:
        return ZipUtils::UnzipFile(archive.string(), out.string(), password, callback);
    case Form::Stream: {
        // The stream lives only for this call, so the unpack must be done with it by the time it
        // returns.
        std::ifstream in(archive, std::ios::binary);
        return ZipUtils::UnzipFile(&in, out.string(), password, callback);
    }
    case Form::Memory: {
        std::string bytes = ReadFileBytes(archive);
        // The span passed below only refers to these bytes, so the vector has to outlive the call.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        return ZipUtils::UnzipFile(std::span<const std::uint8_t>(data), out.string(), password, callback);
    }
    }
    return false;
}

// The C++ standard fixes the output of std::mt19937 for a given seed, so the content is the same
// in every run. Using the engine directly avoids the distribution classes, whose results may
// differ between libraries. Such bytes hardly compress, which keeps the packed data about as large
// as the content.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Holds only the letters a to z, so the text can travel as a command-line argument, which a NUL
// would cut short.
std::string RandomText(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string text(size, 'a');
    for (char& c : text)
        c = static_cast<char>('a' + engine() % 26);
    return text;
}

// Writes an archive with Python's zipfile: entries in the given order, each a
// name and a content; a name ending in "/" is a folder entry.
void PythonZip(const fs::path& folder, const fs::path& archive, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Python sees the archive path as argument 1, followed by a name and a content for each entry:
    // the first entry uses arguments 2 and 3, the second 4 and 5.
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        script += "z.writestr(sys.argv[" + std::to_string(2 + 2 * i) + "], sys.argv[" + std::to_string(3 + 2 * i) + "])\n";
    script += "z.close()\n";
    // Names and contents travel on the command line, which popen hands to the shell as one
    // argument. Linux limits a single argument to 128 KiB, so the contents of one archive together
    // must stay below that.
    std::vector<std::string> args{archive.string()};
    for (const auto& [name, content] : entries) {
        args.push_back(name);
        args.push_back(content);
    }
    CommandResult result = RunPython(folder, script, args);
    // A failed ASSERT leaves only this function, so the caller still runs on with the archive
    // missing. The macro also requires the enclosing function to return void.
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

// The archive's entry names in archive order, as the unzip tool lists them.
std::vector<std::string> ListEntries(const fs::path& archive) {
    // With -Z1 unzip prints the bare names, one per line, folder entries with their closing slash.
    CommandResult result = RunCommand("unzip -Z1 " + Quote(archive.string()));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return Lines(result.output);
}

class ZipTree : public ::testing::TestWithParam<Form> {
protected:
    // A tree with nested folders, an empty folder, a top-level file and one
    // file bigger than the copy buffer.
    void MakeTree() {
        WriteFileBytes(dir / "src/top.txt", "top level");
        WriteFileBytes(dir / "src/Android/config/VersionConfig.json", "{\"large\":1}");
        // Three full buffers and 17 bytes more, so copying takes several rounds and ends with a
        // partly filled one.
        WriteFileBytes(dir / "src/Android/lua/test.bytes", RandomBytes(3 * ZipUtils::COPY_BUFFER_SIZE + 17, 7));
        WriteFileBytes(dir / "src/Android/lua/deep/er/x.lua", "return 1");
        fs::create_directories(dir / "src/Android/empty");
    }
    // A member, so the one-thread setting covers the whole test body and ends with the fixture.
    UnpackThreads oneThread{1};
    TempDir dir;
    LogCapture log;
};

TEST_P(ZipTree, ZipRecursiveArchiveUnpacksEntryByEntry) {
    MakeTree();
    CommandResult made = RunCommand("cd " + Quote((dir / "src").string()) + " && zip -q -r ../a.zip top.txt Android");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::vector<std::string> names = ListEntries(dir / "a.zip");
    // Guards the input: unpacking needs a folder's entry ahead of the files in it, and this shows
    // that zip really wrote such entries, even for the deepest folder.
    ASSERT_THAT(names, ::testing::Contains("Android/lua/deep/er/"));

    RecordingUnzip callback;
    EXPECT_TRUE(UnzipWith(GetParam(), dir / "a.zip", dir / "out", &callback)) << FormName(GetParam());

    // Archive order: every entry is offered, each file is reported right after it was written.
    std::vector<std::string> expected;
    // The expected events are derived from the archive's own listing, since the order in which zip
    // visits a folder is not fixed. A folder entry is offered but gets no "post" line.
    for (const std::string& name : names) {
        expected.push_back("pre " + name);
        if (name.back() != '/')
            expected.push_back("post " + name);
    }
    expected.push_back("finished true");
    EXPECT_THAT(callback.events, ElementsAreArray(expected));
    EXPECT_EQ(callback.finishedCount, 1);
    EXPECT_EQ(FilesBelow(dir / "out"), FilesBelow(dir / "src"));
    for (const std::string& file : FilesBelow(dir / "src"))
        EXPECT_EQ(ReadFileBytes(dir / "out" / file), ReadFileBytes(dir / "src" / file)) << file;
    // FilesBelow lists regular files only, so the comparison above cannot notice a missing empty
    // folder.
    EXPECT_TRUE(fs::is_directory(dir / "out/Android/empty"));
    // The entries carry what the archive says about them.
    for (const auto& entry : callback.entries) {
        EXPECT_EQ(entry.isDirectory, entry.name.back() == '/') << entry.name;
        if (entry.name == "Android/lua/test.bytes") {
            EXPECT_EQ(entry.size, static_cast<std::int64_t>(3 * ZipUtils::COPY_BUFFER_SIZE + 17));
        }
    }
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_P(ZipTree, NestedFilesWithoutFolderEntriesFail) {
    MakeTree();
    // -D leaves the folder entries out: the nested files have nowhere to go.
    CommandResult made = RunCommand("cd " + Quote((dir / "src").string()) + " && zip -q -r -D ../nodirs.zip top.txt Android");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // The first nested entry depends on the order in which zip read the folder, so it is taken
    // from the listing and used as names[1] below.
    const std::vector<std::string> names = ListEntries(dir / "nodirs.zip");
    ASSERT_EQ(names.front(), "top.txt");

    RecordingUnzip callback;
    EXPECT_FALSE(UnzipWith(GetParam(), dir / "nodirs.zip", dir / "out", &callback)) << FormName(GetParam());
    // The top-level file was written and stays; the first nested file could not be created.
    EXPECT_THAT(callback.events, ElementsAre("pre top.txt", "post top.txt", "pre " + names[1], "finished false"));
    EXPECT_EQ(callback.finishedCount, 1);
    EXPECT_THAT(FilesBelow(dir / "out"), ElementsAre("top.txt"));
    // One error is logged although several nested files are in the archive: the unpack stops at
    // the first one it cannot create.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("[ZipUtility.UnzipFile]: cannot create '"));
    EXPECT_NE(log.Errors()[0].find("No such file or directory"), std::string::npos) << log.Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Forms, ZipTree, ::testing::Values(Form::File, Form::Stream, Form::Memory),
                         [](const auto& info) { return FormName(info.param); });

class ZipUnzip : public ::testing::Test {
protected:
    UnpackThreads oneThread{1};
    TempDir dir;
    LogCapture log;
};

TEST_F(ZipUnzip, FolderEntryThenFile) {
    PythonZip(dir.path(), dir / "d.zip", {{"d/", ""}, {"d/f.txt", "content"}});
    RecordingUnzip callback;
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "d.zip").string(), (dir / "out").string(), "", &callback));
    // The folder entry is offered, but only the file is reported as written. The entry comes first
    // because UnzipFile makes folders from entries and not from the paths of files.
    EXPECT_THAT(callback.events, ElementsAre("pre d/", "pre d/f.txt", "post d/f.txt", "finished true"));
    EXPECT_EQ(ReadFileBytes(dir / "out/d/f.txt"), "content");
}

TEST_F(ZipUnzip, SameArchiveWithoutTheFolderEntryFails) {
    PythonZip(dir.path(), dir / "f.zip", {{"d/f.txt", "content"}});
    RecordingUnzip callback;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "f.zip").string(), (dir / "out").string(), "", &callback));
    EXPECT_THAT(callback.events, ElementsAre("pre d/f.txt", "finished false"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("[ZipUtility.UnzipFile]: "));
    EXPECT_THAT(FilesBelow(dir / "out"), IsEmpty());
}

TEST_F(ZipUnzip, RefusingEveryEntryWritesNothing) {
    PythonZip(dir.path(), dir / "a.zip", {{"a.txt", "1"}, {"d/", ""}, {"d/b.txt", "2"}});
    RecordingUnzip callback;
    // Refusing an entry skips it and is not a failure, so the unpack still returns true after
    // every entry has been turned down.
    callback.filter = [](const ZipUtils::ZipEntry&) { return false; };
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "a.zip").string(), (dir / "out").string(), "", &callback));
    EXPECT_THAT(callback.events, ElementsAre("pre a.txt", "pre d/", "pre d/b.txt", "finished true"));
    EXPECT_TRUE(fs::is_directory(dir / "out")); // the output folder is made either way
    EXPECT_THAT(FilesBelow(dir / "out"), IsEmpty());
}

TEST_F(ZipUnzip, OverwritesExistingFiles) {
    // Longer than the new content, so bytes left over from the old file would show.
    WriteFileBytes(dir / "out/a.txt", "old and longer content");
    PythonZip(dir.path(), dir / "a.zip", {{"a.txt", "new"}});
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "a.zip").string(), (dir / "out").string()));
    EXPECT_EQ(ReadFileBytes(dir / "out/a.txt"), "new");
    EXPECT_THAT(FilesBelow(dir / "out"), ElementsAre("a.txt")); // no temporary file left behind
}

TEST_F(ZipUnzip, DotsInsideNamesStayLegal) {
    PythonZip(dir.path(), dir / "dots.zip",
              {{"v1..2.txt", "a"}, {"..hidden", "b"}, {"d.../", ""}, {"d.../x..", "c"}, {"./e.txt", "e"}, {"d.../../f.txt", "f"}});
    RecordingUnzip callback;
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "dots.zip").string(), (dir / "out").string(), "", &callback));
    // Only a component that is exactly ".." climbs. "d.../../f.txt" enters the folder "d..." and
    // leaves it again, ending as f.txt, and "./e.txt" ends as e.txt. Three dots, or dots at the
    // edge of a longer name, are plain characters.
    EXPECT_THAT(FilesBelow(dir / "out"), ElementsAre("..hidden", "d.../x..", "e.txt", "f.txt", "v1..2.txt"));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

struct SlipCase {
    std::string label;
    std::string name; // "%OUTSIDE%" is replaced by an absolute path beside the output folder
};

class ZipSlip : public ::testing::TestWithParam<SlipCase> {};

TEST_P(ZipSlip, EntriesOutsideTheOutputFolderAreRefused) {
    TempDir dir;
    LogCapture log;
    std::string name = GetParam().name;
    const std::string outside = (dir / "outside.txt").string();
    // The temporary folder's path is known only at run time, so the table carries a marker of nine
    // characters that is swapped for the real path here.
    if (auto at = name.find("%OUTSIDE%"); at != std::string::npos)
        name.replace(at, 9, outside);
    // A harmless entry first: the refusal must come before anything is written.
    PythonZip(dir.path(), dir / "slip.zip", {{"first.txt", "ok"}, {name, "escaped"}});
    if (GetParam().label == "Nul") {
        // zipfile cuts names at a NUL, so the NUL is patched into the bytes afterwards.
        std::string bytes = ReadFileBytes(dir / "slip.zip");
        // A zip archive stores each name twice, in the local header and in the central directory,
        // and the loop patches both. Turning the "#" at offset 3 into a NUL keeps the length the
        // same, so no offset in the archive moves. The changed place no longer matches, so
        // searching on from the same position finds the next one.
        for (std::size_t at = bytes.find("nul#name"); at != std::string::npos; at = bytes.find("nul#name", at))
            bytes[at + 3] = '\0';
        WriteFileBytes(dir / "slip.zip", bytes);
    }
    fs::create_directories(dir / "work");
    const fs::path out = dir / "work/out";

    for (Form form : {Form::File, Form::Stream, Form::Memory}) {
        RecordingUnzip callback;
        EXPECT_FALSE(UnzipWith(form, dir / "slip.zip", out, &callback)) << FormName(form);
        // No "pre" event appears even for the harmless first entry: all names are judged before
        // the first entry is offered.
        EXPECT_THAT(callback.events, ElementsAre("finished false")) << FormName(form);
    }
    // fixture.py is the script PythonZip left behind, and slip.zip is the input. Nothing else may
    // exist below the temporary folder, which is also where most of the climbing names would have
    // landed.
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("fixture.py", "slip.zip")); // nothing written anywhere
    EXPECT_FALSE(fs::exists(outside));
    // One error for each of the three forms.
    ASSERT_EQ(log.Errors().size(), 3u);
    for (const std::string& error : log.Errors())
        EXPECT_THAT(error, StartsWith("[ZipUtility.UnzipFile]: entry ")) << error;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ZipSlip,
                         ::testing::Values(SlipCase{"ParentFolder", "../x"},            //
                                           SlipCase{"Absolute", "%OUTSIDE%"},           // e.g. /tmp/x
                                           SlipCase{"ClimbsOutLater", "a/../../x"},     //
                                           SlipCase{"DeepClimb", "a/b/../../../../x"},  //
                                           SlipCase{"Backslashes", "a\\..\\..\\x"},     //
                                           SlipCase{"DriveLetter", "C:x"},              //
                                           SlipCase{"DriveRoot", "C:/x"},               //
                                           SlipCase{"Nul", "nul#name/../../x"},         //
                                           SlipCase{"ParentFolderEntry", "../up/"}),
                         [](const auto& info) { return info.param.label; });

// The size in an entry's header is binding in both directions: data that ends before it and data
// that runs past it both fail the unpack.
TEST_F(ZipUnzip, EntriesYieldExactlyTheSizeTheirHeaderStates) {
    struct Row {
        std::string name;
        HotfixTest::ZipItem item;
        std::string error;
    };
    // In the first row 10 bytes are stored where the header says 20, so the data runs out early.
    // In the second, 1,048,576 bytes are stored where it says 100; reading stops after 100, and
    // the checksum, which belongs to the full content, does not match.
    const std::vector<Row> rows = {
        {"ends short", {"a.txt", "0123456789", false, 20},
         "[ZipUtility.UnzipFile]: entry 'a.txt' holds 10 of the 20 bytes its header states"},
        // Cut at the stated size, so its CRC cannot match.
        {"expands past", {"a.txt", std::string(1 << 20, 'z'), true, 100}, "[ZipUtility.UnzipFile]: cannot read entry 'a.txt': CRC mismatch"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row without an output folder, so the check for leftovers concerns this row
        // alone.
        fs::remove_all(dir / "out");
        WriteFileBytes(dir / "lie.zip", HotfixTest::MakeZip({row.item}));
        LogCapture rowLog;
        for (Form form : {Form::File, Form::Stream, Form::Memory}) {
            EXPECT_FALSE(UnzipWith(form, dir / "lie.zip", dir / "out", nullptr)) << FormName(form);
            EXPECT_THAT(FilesBelow(dir / "out"), IsEmpty()) << FormName(form);  // no partial file, no temporary file
        }
        // The same text three times, once per form: the way the archive is handed over must not
        // change the message.
        EXPECT_THAT(rowLog.Errors(), ElementsAre(row.error, row.error, row.error));
    }
}

TEST_F(ZipUnzip, AnArchiveRefusedByItsCallbackWritesNothing) {
    PythonZip(dir.path(), dir / "a.zip", {{"Android/", ""}, {"Android/a.txt", "a"}, {"Android/b.txt", "bb"}});
    struct Refusing : RecordingUnzip {
        std::vector<std::string> checked;
        // Receives all entries at once, sizes included, before any of them is offered through
        // OnPreUnzip. Returning false ends the unpack as a failure, unlike refusing single
        // entries, which only skips them.
        bool OnCheckArchive(const std::vector<ZipUtils::ZipEntry>& entries) override {
            for (const auto& entry : entries) checked.push_back(entry.name + " " + std::to_string(entry.size));
            return false;
        }
    } callback;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "a.zip").string(), (dir / "out").string(), "", &callback));
    EXPECT_THAT(callback.checked, ElementsAre("Android/ 0", "Android/a.txt 1", "Android/b.txt 2"));
    // The refusal comes before the first offer, so the closing event is the only one.
    EXPECT_THAT(callback.events, ElementsAre("finished false"));
    EXPECT_THAT(FilesBelow(dir / "out"), IsEmpty());
    EXPECT_THAT(log.Errors(), ElementsAre("[ZipUtility.UnzipFile]: the archive was refused"));
}

TEST_F(ZipUnzip, CheckArchiveAcceptsOnlyAWholeArchive) {
    PythonZip(dir.path(), dir / "good.zip", {{"Android/", ""}, {"Android/a.txt", RandomText(5000, 1)}});
    const std::string good = ReadFileBytes(dir / "good.zip");
    // The same archive with a zip64 end record in front of its end record.
    std::string zip64 = good;
    {
        // The end record is 22 bytes long when the archive has no comment, which is how zipfile
        // writes it here, so it starts 22 bytes before the end.
        const std::size_t end = zip64.size() - 22;
        // Zip stores numbers with the low byte first. The casts to unsigned char keep bytes above
        // 0x7F from turning negative before they are shifted.
        auto u16 = [&](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(zip64[at]) | (static_cast<unsigned char>(zip64[at + 1]) << 8)); };
        auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
        // In the end record, offset 10 holds the number of entries, 12 the size of the central
        // directory and 16 the position where it starts.
        const std::uint64_t entries = u16(end + 10), size = u32(end + 12), offset = u32(end + 16);
        // Appends the lowest bytes of v, low byte first: 45 in two bytes becomes 2D 00.
        auto put = [](std::string& s, std::uint64_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        std::string record;
        // The zip64 end record: signature, size, two version fields, two disk numbers, the entry
        // count twice, then the size and position of the directory. The stated size leaves out the
        // signature and itself: the record has 56 bytes, and 56 minus 12 is 44.
        put(record, 0x06064b50, 4), put(record, 44, 8), put(record, 45, 2), put(record, 45, 2), put(record, 0, 4),
            put(record, 0, 4), put(record, entries, 8), put(record, entries, 8), put(record, size, 8), put(record, offset, 8);
        // The locator that leads a reader to the record: signature, disk number, position of the
        // record and number of disks. The position is end, because the record is put exactly where
        // the old end record began.
        put(record, 0x07064b50, 4), put(record, 0, 4), put(record, end, 8), put(record, 1, 4);
        std::string tail = zip64.substr(end);
        // Fields filled with FF bytes tell a reader to take the count, size and position from the
        // zip64 record instead.
        tail.replace(8, 2, "\xff\xff"), tail.replace(10, 2, "\xff\xff"), tail.replace(12, 4, "\xff\xff\xff\xff"),
            tail.replace(16, 4, "\xff\xff\xff\xff");
        // The central directory comes first, then the record, its locator and the changed end
        // record. Everything before end stays in place, so the offsets stored there remain valid.
        zip64 = zip64.substr(0, end) + record + tail;
    }
    struct Row {
        std::string name;
        std::string bytes;
        bool whole;
        std::string reason;  // its start
    };
    // Cutting 30 bytes removes the 22-byte end record and some of the directory. Dropping the
    // first 100 bytes or putting 7 in front leaves the end record readable, but the directory is
    // no longer where it says. Bytes added behind move the end record away from the end of the
    // file.
    const std::vector<Row> rows = {
        {"whole", good, true, ""},
        {"zip64 end record", zip64, true, ""},
        {"empty", "", false, "the file is 0 bytes"},
        {"cut short", good.substr(0, good.size() - 30), false, "no end of a central directory"},
        {"only the tail", good.substr(100), false, "the central directory ("},
        {"garbage after it", good + "garbage", false, "no end of a central directory"},
        {"garbage before it", "garbage" + good, false, "the central directory ("},
        {"not an archive", std::string(4000, 'x'), false, "no end of a central directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFileBytes(dir / "check.zip", row.bytes);
        std::string reason;
        EXPECT_EQ(ZipUtils::CheckArchive((dir / "check.zip").string(), &reason), row.whole) << reason;
        // rfind with position 0 tests whether reason starts with the expected text. An empty
        // expectation matches any reason, so the rows for whole archives rest on the result above.
        EXPECT_EQ(reason.rfind(row.reason, 0), 0u) << reason;
    }
    {
        std::string reason;
        EXPECT_FALSE(ZipUtils::CheckArchive((dir / "missing.zip").string(), &reason));
        EXPECT_THAT(reason, StartsWith("cannot open '"));
    }
    // The loop left its last row, which is not an archive, in check.zip, so the zip64 bytes are
    // written again.
    WriteFileBytes(dir / "check.zip", zip64);
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "check.zip").string(), (dir / "out64").string()));  // and it unpacks
    EXPECT_THAT(FilesBelow(dir / "out64"), ElementsAre("Android/a.txt"));
}

TEST_F(ZipUnzip, AbsoluteEntryLogsItsReason) {
    PythonZip(dir.path(), dir / "abs.zip", {{"/tmp/x", "escaped"}});
    RecordingUnzip callback;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "abs.zip").string(), (dir / "out").string(), "", &callback));
    ASSERT_EQ(log.Errors().size(), 1u);
    // The name is logged as the archive stores it, followed by the same wording OutsideName gives
    // as its reason.
    EXPECT_EQ(log.Errors()[0], "[ZipUtility.UnzipFile]: entry '/tmp/x' is an absolute path");
}

TEST_F(ZipUnzip, EntryDescribesTheStoredItem) {
    // The dates are set by hand because the entries would otherwise carry the time of the run. Zip
    // keeps seconds in steps of two, so both times use even ones.
    CommandResult made = RunPython(dir.path(), R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
z.writestr(zipfile.ZipInfo('d/', date_time=(2021, 3, 4, 5, 6, 8)), '')
z.writestr(zipfile.ZipInfo('d/f.txt', date_time=(1999, 12, 31, 23, 59, 58)), 'x' * 1000)
z.close()
)", {(dir / "t.zip").string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    RecordingUnzip callback;
    ASSERT_TRUE(ZipUtils::UnzipFile((dir / "t.zip").string(), (dir / "out").string(), "", &callback));
    ASSERT_EQ(callback.entries.size(), 2u);
    using namespace std::chrono;
    EXPECT_TRUE(callback.entries[0].isDirectory);
    EXPECT_EQ(callback.entries[0].size, 0);
    // local_days builds a time without a zone. The archive holds plain wall-clock time, so the
    // value must match in whatever zone the test runs.
    EXPECT_EQ(callback.entries[0].dateTime, local_days{year{2021} / 3 / 4} + hours{5} + minutes{6} + seconds{8});
    EXPECT_FALSE(callback.entries[1].isDirectory);
    EXPECT_EQ(callback.entries[1].size, 1000);
    EXPECT_EQ(callback.entries[1].dateTime, local_days{year{1999} / 12 / 31} + hours{23} + minutes{59} + seconds{58});
}

TEST_F(ZipUnzip, InvalidArgumentsFinishFalseAtOnce) {
    PythonZip(dir.path(), dir / "a.zip", {{"a.txt", "1"}});
    // One recorder per call, so each call has to show its own single closing event.
    RecordingUnzip a, b, c, d, e;
    // The cast selects the stream overload, since a bare nullptr does not say which one is meant.
    EXPECT_FALSE(ZipUtils::UnzipFile(static_cast<std::istream*>(nullptr), (dir / "out").string(), "", &a));
    std::ifstream in(dir / "a.zip", std::ios::binary);
    EXPECT_FALSE(ZipUtils::UnzipFile(&in, "", "", &b));
    EXPECT_FALSE(ZipUtils::UnzipFile(std::string(), (dir / "out").string(), "", &c));
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "a.zip").string(), std::string(), "", &d));
    EXPECT_FALSE(ZipUtils::UnzipFile(std::span<const std::uint8_t>(), "", "", &e));
    for (RecordingUnzip* callback : {&a, &b, &c, &d, &e})
        EXPECT_THAT(callback->events, ElementsAre("finished false"));
    // Arguments are checked before the output folder is made. With valid arguments the folder
    // appears even if every entry is refused.
    EXPECT_FALSE(fs::exists(dir / "out"));
    // Without a callback the result is still reported.
    EXPECT_FALSE(ZipUtils::UnzipFile(static_cast<std::istream*>(nullptr), (dir / "out").string()));
}

TEST_F(ZipUnzip, MissingArchiveFileIsLogged) {
    RecordingUnzip callback;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "none.zip").string(), (dir / "out").string(), "", &callback));
    // The closing event comes even when the archive could not be opened, so a listener can rely on
    // it to learn the end.
    EXPECT_THAT(callback.events, ElementsAre("finished false"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("[ZipUtility.UnzipFile]: cannot open '"));
}

class ZipDamaged : public ::testing::TestWithParam<Form> {
protected:
    UnpackThreads oneThread{1};
};

TEST_P(ZipDamaged, UnreadableArchiveFinishesFalse) {
    TempDir dir;
    LogCapture log;
    WriteFileBytes(dir / "garbage.zip", RandomBytes(5000, 3));
    PythonZip(dir.path(), dir / "good.zip", {{"a.txt", std::string(4000, 'a')}, {"b.txt", "b"}});
    std::string good = ReadFileBytes(dir / "good.zip");
    // The central directory sits at the end of a zip file, so half a file has lost it and no entry
    // can be listed, although the first local header is intact.
    WriteFileBytes(dir / "truncated.zip", good.substr(0, good.size() / 2));
    WriteFileBytes(dir / "empty.zip", "");

    for (const char* name : {"garbage.zip", "truncated.zip", "empty.zip"}) {
        RecordingUnzip callback;
        EXPECT_FALSE(UnzipWith(GetParam(), dir / name, dir / "out", &callback)) << name;
        EXPECT_THAT(callback.events, ElementsAre("finished false")) << name;
    }
    // One logged error for each of the three archives.
    EXPECT_EQ(log.Errors().size(), 3u);
    for (const std::string& error : log.Errors())
        EXPECT_THAT(error, StartsWith("[ZipUtility.UnzipFile]: "));
}

TEST_P(ZipDamaged, DamagedEntryDataFailsAndKeepsTheOldFile) {
    TempDir dir;
    LogCapture log;
    // Random letters take more than half a byte each when compressed, so the first 20000 fill over
    // 10000 bytes, and the range changed below lies well inside the packed data.
    const std::string content = RandomText(20000, 11) + std::string(20000, 'z');
    PythonZip(dir.path(), dir / "good.zip", {{"a.txt", "first"}, {"b.bin", content}});
    std::string bytes = ReadFileBytes(dir / "good.zip");
    // Flip bytes in the middle of b.bin's compressed data (behind its local header).
    std::size_t header = bytes.find("b.bin");
    ASSERT_NE(header, std::string::npos);
    // The first hit for the name is in the local header, with the packed data right behind it. XOR
    // with a value other than zero changes each of the 60 bytes, while the central directory at
    // the end stays readable, so the unpack gets as far as this entry.
    for (std::size_t i = header + 200; i < header + 260; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    WriteFileBytes(dir / "bad.zip", bytes);
    WriteFileBytes(dir / "out/b.bin", "previous content");

    RecordingUnzip callback;
    EXPECT_FALSE(UnzipWith(GetParam(), dir / "bad.zip", dir / "out", &callback));
    // The damage shows only while b.bin is being read, so a.txt has already been written and
    // reported and stays in place.
    EXPECT_THAT(callback.events, ElementsAre("pre a.txt", "post a.txt", "pre b.bin", "finished false"));
    EXPECT_EQ(ReadFileBytes(dir / "out/a.txt"), "first");
    // The old content survives because the new file takes its name only after it has been read
    // completely and correctly.
    EXPECT_EQ(ReadFileBytes(dir / "out/b.bin"), "previous content");
    EXPECT_THAT(FilesBelow(dir / "out"), ElementsAre("a.txt", "b.bin"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], StartsWith("[ZipUtility.UnzipFile]: cannot read entry 'b.bin': "));
}

INSTANTIATE_TEST_SUITE_P(Forms, ZipDamaged, ::testing::Values(Form::File, Form::Stream, Form::Memory),
                         [](const auto& info) { return FormName(info.param); });

TEST_F(ZipUnzip, CallbackErrorEndsTheUnzipOnce) {
    PythonZip(dir.path(), dir / "a.zip", {{"a.txt", "1"}, {"b.txt", "2"}});
    class Throwing : public RecordingUnzip {
    public:
        void OnPostUnzip(const ZipUtils::ZipEntry& entry) override {
            // The base class records the event before the exception leaves, so the list below can
            // show where the unpack was interrupted.
            RecordingUnzip::OnPostUnzip(entry);
            throw std::runtime_error("listener failed");
        }
    } callback;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "a.zip").string(), (dir / "out").string(), "", &callback));
    // b.txt is not offered any more, and the end is reported once although the error came out of
    // the callback itself.
    EXPECT_THAT(callback.events, ElementsAre("pre a.txt", "post a.txt", "finished false"));
    EXPECT_THAT(log.Errors(), ElementsAre("[ZipUtility.UnzipFile]: listener failed"));
}

TEST_F(ZipUnzip, PasswordProtectedArchive) {
    WriteFileBytes(dir / "src/secret.txt", "the secret text");
    CommandResult made = RunCommand("cd " + Quote((dir / "src").string()) + " && zip -q -P pw ../p.zip secret.txt");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    RecordingUnzip right;
    EXPECT_TRUE(ZipUtils::UnzipFile((dir / "p.zip").string(), (dir / "ok").string(), "pw", &right));
    EXPECT_EQ(ReadFileBytes(dir / "ok/secret.txt"), "the secret text");
    RecordingUnzip wrong;
    EXPECT_FALSE(ZipUtils::UnzipFile((dir / "p.zip").string(), (dir / "bad").string(), "nope", &wrong));
    // Zip encrypts the contents but not the names, so the entry can still be offered under the
    // wrong password. The failure comes when its data is read.
    EXPECT_THAT(wrong.events, ElementsAre("pre secret.txt", "finished false"));
    EXPECT_FALSE(fs::exists(dir / "bad/secret.txt"));
}

// --- packing ----------------------------------------------------------------------

class ZipPack : public ::testing::Test {
protected:
    // Files with the ignored ending occur in both places where Zip can meet them: inside a folder
    // it walks and as a path of their own. b.txt is written before a.txt, so the expected order of
    // the entries is not the order of creation.
    void MakeTree() {
        WriteFileBytes(dir / "src/Android/b.txt", "bee");
        WriteFileBytes(dir / "src/Android/a.txt", "ay");
        WriteFileBytes(dir / "src/Android/a.txt.meta", "ignored");
        WriteFileBytes(dir / "src/Android/sub/c.bin", RandomBytes(300000, 5));
        fs::create_directories(dir / "src/Android/sub/empty");
        WriteFileBytes(dir / "src/top.txt", "top");
        WriteFileBytes(dir / "src/top.meta", "ignored too");
    }
    TempDir dir;
    LogCapture log;
};

TEST_F(ZipPack, FoldersAndFilesAtTheTopLevel) {
    MakeTree();
    RecordingZip callback;
    const std::string out = (dir / "packed/out.zip").string();
    // This overload puts each given path at the top level of the archive under its own last name.
    // The list of endings leaves out top.meta, named directly, as well as a.txt.meta, found inside
    // the folder.
    EXPECT_TRUE(ZipUtils::Zip({(dir / "src/Android").string(), (dir / "src/top.txt").string(), (dir / "src/top.meta").string()},
                              out, {".meta"}, "", &callback));
    EXPECT_EQ(callback.finishedCount, 1);
    // A folder's "pre" comes before its content and its "post" after it, so the events nest:
    // "Android/sub/" closes after its empty subfolder, and "Android/" closes last. Folders are
    // reported with size 0.
    EXPECT_THAT(callback.events,
                ElementsAre("pre Android/", "pre Android/a.txt", "post Android/a.txt 2", "pre Android/b.txt",
                            "post Android/b.txt 3", "pre Android/sub/", "pre Android/sub/c.bin", "post Android/sub/c.bin 300000",
                            "pre Android/sub/empty/", "post Android/sub/empty/ 0", "post Android/sub/ 0",
                            "post Android/ 0", "pre top.txt", "post top.txt 3", "finished true"));

    // unzip -t unpacks every entry in memory and compares its checksum, and exits with 0 only if
    // all match.
    CommandResult test = RunCommand("unzip -t " + Quote(out));
    EXPECT_EQ(test.exitCode, 0) << test.output;
    EXPECT_THAT(ListEntries(out), ElementsAre("Android/", "Android/a.txt", "Android/b.txt", "Android/sub/",
                                              "Android/sub/c.bin", "Android/sub/empty/", "top.txt"));
    EXPECT_FALSE(fs::exists(out + ".tmp"));

    // The peer tool unpacks what was packed, byte for byte.
    CommandResult unpacked = RunCommand("unzip -q " + Quote(out) + " -d " + Quote((dir / "peer").string()));
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    EXPECT_EQ(ReadFileBytes(dir / "peer/Android/sub/c.bin"), ReadFileBytes(dir / "src/Android/sub/c.bin"));
    EXPECT_TRUE(fs::is_directory(dir / "peer/Android/sub/empty"));
    // And so does the client's own unzip (the folder entries come first).
    RecordingUnzip unzip;
    EXPECT_TRUE(ZipUtils::UnzipFile(out, (dir / "own").string(), "", &unzip));
    EXPECT_EQ(FilesBelow(dir / "own"), FilesBelow(dir / "peer"));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

std::string LocalDateToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits and the closing NUL fit with room to spare.
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", &local);
    return today;
}

TEST_F(ZipPack, EntriesAreStampedWithTheLocalTimeNow) {
    WriteFileBytes(dir / "src/a.txt", "a");
    const std::string out = (dir / "t.zip").string();
    // The date is taken before and after packing, and either one may match, so a run across
    // midnight does not fail.
    const std::string before = LocalDateToday();
    ASSERT_TRUE(ZipUtils::Zip({(dir / "src/a.txt").string()}, {""}, out));
    const std::string after = LocalDateToday();
    // The peer tool prints the stored wall-clock time: today's local date.
    CommandResult listed = RunCommand("unzip -Z -T " + Quote(out) + " | grep a.txt");
    EXPECT_TRUE(listed.output.find(before) != std::string::npos || listed.output.find(after) != std::string::npos)
        << listed.output;
}

TEST_F(ZipPack, FilesUnderParentPaths) {
    MakeTree();
    RecordingZip callback;
    const std::string out = (dir / "files.zip").string();
    // The second list gives the folder inside the archive for the path at the same index. Only the
    // file's own name is kept, so src/Android/sub/c.bin becomes Android/lua/c.bin.
    EXPECT_TRUE(ZipUtils::Zip({(dir / "src/top.txt").string(), (dir / "src/Android/sub/c.bin").string()},
                              {"", "Android/lua"}, out, "", &callback));
    EXPECT_THAT(callback.events, ElementsAre("pre top.txt", "post top.txt 3", "pre Android/lua/c.bin",
                                             "post Android/lua/c.bin 300000", "finished true"));
    EXPECT_EQ(RunCommand("unzip -t " + Quote(out)).exitCode, 0);
    // No entry is made for the folder Android/lua. UnzipFile does not create folders from file
    // paths, so whoever unpacks this archive with it needs that folder beforehand.
    EXPECT_THAT(ListEntries(out), ElementsAre("top.txt", "Android/lua/c.bin"));
}

TEST_F(ZipPack, RefusedEntriesAreLeftOut) {
    MakeTree();
    RecordingZip callback;
    // Refusing a folder drops everything below it: neither c.bin nor the empty subfolder is in the
    // list. With no endings to ignore, a.txt.meta is packed this time.
    callback.filter = [](const ZipUtils::ZipEntry& entry) { return entry.name != "Android/sub/" && entry.name != "top.txt"; };
    const std::string out = (dir / "some.zip").string();
    EXPECT_TRUE(ZipUtils::Zip({(dir / "src/Android").string(), (dir / "src/top.txt").string()}, out, {}, "", &callback));
    EXPECT_THAT(ListEntries(out), ElementsAre("Android/", "Android/a.txt", "Android/a.txt.meta", "Android/b.txt"));
}

TEST_F(ZipPack, MissingPathFailsAndKeepsAnEarlierArchive) {
    MakeTree();
    const std::string out = (dir / "keep.zip").string();
    WriteFileBytes(out, "an earlier archive");
    RecordingZip first, second, third;
    // The good file comes first, so packing is already under way when the missing path is reached.
    // The earlier archive must survive all the same.
    EXPECT_FALSE(ZipUtils::Zip({(dir / "src/top.txt").string(), (dir / "missing").string()}, out, {}, "", &first));
    EXPECT_FALSE(ZipUtils::Zip({(dir / "missing.txt").string()}, {""}, out, "", &second));
    EXPECT_FALSE(ZipUtils::Zip({(dir / "src/top.txt").string()}, {}, out, "", &third)); // lists of different length
    EXPECT_EQ(first.finishedCount + second.finishedCount + third.finishedCount, 3);
    EXPECT_EQ(first.events.back(), "finished false");
    EXPECT_EQ(second.events.back(), "finished false");
    // Lists of different length are turned away before any entry is offered.
    EXPECT_THAT(third.events, ElementsAre("finished false"));
    EXPECT_EQ(ReadFileBytes(out), "an earlier archive");
    EXPECT_FALSE(fs::exists(out + ".tmp"));
    // The two missing paths are logged; the call with unequal lists reports its failure only
    // through the result and the callback.
    EXPECT_EQ(log.Errors().size(), 2u);
    RecordingZip empty;
    EXPECT_FALSE(ZipUtils::Zip({(dir / "src/top.txt").string()}, "", {}, "", &empty));
    EXPECT_THAT(empty.events, ElementsAre("finished false"));
}

TEST_F(ZipPack, UnreadableFileInsideAFolderIsLoggedAndLeftOut) {
    WriteFileBytes(dir / "src/d/good.txt", "good");
    fs::create_symlink("/proc/self/mem", dir / "src/d/mem"); // listed, but cannot be read
    RecordingZip callback;
    const std::string out = (dir / "d.zip").string();
    // A file that cannot be read inside a folder is skipped and the archive still succeeds, while
    // a missing path in the caller's own list fails the whole call.
    EXPECT_TRUE(ZipUtils::Zip({(dir / "src/d").string()}, out, {}, "", &callback));
    EXPECT_THAT(ListEntries(out), ElementsAre("d/", "d/good.txt"));
    // Two lines for one file: the first names it, the second gives the reason.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], "[ZipUtility.ZipFile]: Failled File: " + (dir / "src/d/mem").string());
    EXPECT_THAT(log.Errors()[1], StartsWith("[ZipUtility.ZipFile]: cannot read '"));
}

TEST_F(ZipPack, PasswordIsHonouredByThePeer) {
    WriteFileBytes(dir / "src/s.txt", "classified");
    const std::string out = (dir / "p.zip").string();
    EXPECT_TRUE(ZipUtils::Zip({(dir / "src/s.txt").string()}, {""}, out, "pw"));
    EXPECT_EQ(RunCommand("unzip -t -P pw " + Quote(out)).exitCode, 0);
    // Checking that a wrong password fails shows that the content is really encrypted and not
    // merely accepted by a tool that ignores the option.
    EXPECT_NE(RunCommand("unzip -t -P wrong " + Quote(out)).exitCode, 0);
    EXPECT_TRUE(ZipUtils::UnzipFile(out, (dir / "back").string(), "pw"));
    EXPECT_EQ(ReadFileBytes(dir / "back/s.txt"), "classified");
}

} // namespace

namespace {

// The worker thread unzips while the main thread may unzip or pack too: the
// operations share no state.
TEST(ZipUtilsConcurrency, ParallelUnzipsIntoSeparateFolders) {
    // No thread count is set here, so each of the four unpacks runs with the default setting.
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> entries{{"Android/", ""}};
    for (int i = 0; i < 20; ++i)
        entries.push_back({"Android/f" + std::to_string(i) + ".txt", RandomText(5000, static_cast<unsigned>(i))});
    PythonZip(dir.path(), dir / "a.zip", entries);
    // Each thread writes only its own element, and the main thread reads them after join, so no
    // lock is needed.
    bool results[4] = {};
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while the threads run. The rest is shared
    // by reference and outlives them, since all are joined below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            RecordingUnzip callback;
            results[t] = ZipUtils::UnzipFile((dir / "a.zip").string(), (dir / ("out" + std::to_string(t))).string(), "", &callback) &&
                         callback.finishedCount == 1;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(results[t]) << t;
        // The folder entry is not counted, because FilesBelow returns regular files only.
        EXPECT_EQ(FilesBelow(dir / ("out" + std::to_string(t))).size(), 20u);
    }
}

} // namespace

namespace {

// Everything below a folder, folders included ("d/" for a folder), in name order.
std::vector<std::string> TreeBelow(const fs::path& root) {
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(item.path(), root).generic_string();
        // A file's content goes into its line, so comparing two trees as lists compares names and
        // bytes together.
        names.push_back(item.is_directory() ? name + "/" : name + " = " + ReadFileBytes(item.path()));
    }
    // The iterator gives no fixed order, so without sorting two equal trees could compare as
    // different.
    std::sort(names.begin(), names.end());
    return names;
}

struct UnpackCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    // Flips bytes inside the compressed data of the entry of this name.
    std::string damaged;
};

std::vector<UnpackCase> UnpackCases() {
    std::vector<UnpackCase> cases;
    // Gives a folder entry followed by count files. File i has 50 + 13 * i letters, so 40 files
    // range from 50 to 557 bytes. Sizes and seeds differ from file to file, so swapped contents
    // would show.
    auto many = [](const std::string& folder, int count, unsigned seed) {
        std::vector<std::pair<std::string, std::string>> entries{{folder + "/", ""}};
        for (int i = 0; i < count; ++i)
            entries.push_back({folder + "/f" + std::to_string(i) + ".txt",
                               RandomText(50 + 13 * static_cast<std::size_t>(i), seed + static_cast<unsigned>(i))});
        return entries;
    };
    // Joins the parts in the given order. That order is the point of the cases, since each one
    // depends on what comes before and after its special entry.
    auto join = [](std::vector<std::vector<std::pair<std::string, std::string>>> parts) {
        std::vector<std::pair<std::string, std::string>> all;
        for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    cases.push_back({"ManyFilesInFolders", join({many("a", 40, 1), many("a/b", 30, 100), many("c", 40, 200)}), ""});
    // The entry after the good ones has no folder entry before it; later ones must not appear.
    cases.push_back({"UncreatableEntryAfterGoodOnes",
                     join({many("a", 40, 1), {{"missing/x.txt", "x"}}, many("late", 20, 300), {{"keep.txt", "new"}}}),
                     ""});
    // The keep.txt at the end would replace a file that exists before the unpack. Its old content
    // must remain, as it comes after the damaged entry.
    cases.push_back({"DamagedEntryAfterGoodOnes",
                     join({many("a", 40, 1), {{"bad.bin", RandomText(3000, 5) + std::string(3000, 'q')}},
                           many("late", 20, 300), {{"keep.txt", "new"}}}),
                     "bad.bin"});
    // The climbing name stands behind 30 good files, which tells a check of all names up front
    // from one made entry by entry.
    cases.push_back({"ZipSlipAfterGoodOnes", join({many("a", 30, 1), {{"../evil.txt", "evil"}}, many("b", 10, 9)}), ""});
    // One name stored twice: the later entry is what stays.
    cases.push_back({"NameStoredTwice",
                     join({{{"dup.txt", "first"}}, many("a", 30, 1), {{"dup.txt", "second"}}, many("b", 10, 9)}), ""});
    return cases;
}

class ZipUnpackConcurrency : public ::testing::TestWithParam<std::tuple<UnpackCase, Form>> {};

// All threads against one: the same result, the same files and folders, the
// same error, the same files reported in the same order, and nothing of the
// temporary files left.
TEST_P(ZipUnpackConcurrency, ManyThreadsGiveWhatOneThreadGives) {
    const auto& [unpackCase, form] = GetParam();
    TempDir dir;
    PythonZip(dir.path(), dir / "a.zip", unpackCase.entries);
    if (!unpackCase.damaged.empty()) {
        std::string bytes = ReadFileBytes(dir / "a.zip");
        // The first place with this name is the local header. The 3000 random letters behind it
        // pack to far more than 260 bytes, so the flipped range lies inside the data.
        const std::size_t header = bytes.find(unpackCase.damaged);
        ASSERT_NE(header, std::string::npos);
        for (std::size_t i = header + 200; i < header + 260; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        WriteFileBytes(dir / "a.zip", bytes);
    }
    struct Outcome {
        bool result = false;
        std::vector<std::string> tree, errors, reported;
    };
    auto run = [&](unsigned threads, const std::string& out) {
        Outcome outcome;
        // Lives until the lambda returns, so the unpack below runs with exactly this many threads.
        UnpackThreads pin(threads);
        LogCapture log;
        // Also creates the output folder, and gives the failing cases a file whose old content has
        // to survive.
        WriteFileBytes(dir / out / "keep.txt", "old");
        RecordingUnzip callback;
        outcome.result = UnzipWith(form, dir / "a.zip", dir / out, &callback);
        outcome.tree = TreeBelow(dir / out);
        for (std::string error : log.Errors()) {
            const std::string path = (dir / out).string();
            // Replaces the run's own output folder with a fixed word, so that messages from "one"
            // and "many" can be compared. "OUT" does not contain the path, so the loop comes to an
            // end.
            for (std::size_t at; (at = error.find(path)) != std::string::npos;) error.replace(at, path.size(), "OUT");
            outcome.errors.push_back(error);
        }
        // Offers are left out of the comparison, since with several threads an entry may be
        // offered before earlier ones are written. Reports of written files and the closing event
        // must keep their order.
        for (const std::string& event : callback.events)
            if (event.rfind("pre ", 0) != 0) outcome.reported.push_back(event);
        EXPECT_EQ(callback.finishedCount, 1);
        return outcome;
    };
    // The one-thread run is the reference; the eight-thread run must match it in result, tree,
    // errors and reports.
    const Outcome one = run(1, "one");
    const Outcome many = run(8, "many");
    EXPECT_EQ(many.result, one.result);
    EXPECT_EQ(many.tree, one.tree);
    EXPECT_EQ(many.errors, one.errors);
    EXPECT_EQ(many.reported, one.reported);
    for (const std::string& item : many.tree) EXPECT_EQ(item.find(".unzip-tmp"), std::string::npos) << item;
    // What each case is about holds on the one-thread side too.
    if (unpackCase.name == "ManyFilesInFolders" || unpackCase.name == "NameStoredTwice") {
        EXPECT_TRUE(one.result);
        EXPECT_THAT(one.errors, IsEmpty());
    } else {
        // The failing cases: one error, the old keep.txt, and nothing of the folder that follows
        // the failing entry, even though other threads may have started on its files.
        EXPECT_FALSE(one.result);
        ASSERT_EQ(one.errors.size(), 1u);
        EXPECT_THAT(one.tree, ::testing::Contains("keep.txt = old"));
        EXPECT_THAT(one.tree, ::testing::Not(::testing::Contains("late/")));
    }
    if (unpackCase.name == "NameStoredTwice") {
        // Both entries write to one path, so threads could finish them in either order. The
        // content must still be that of the later entry.
        EXPECT_THAT(many.tree, ::testing::Contains("dup.txt = second"));
    }
    if (unpackCase.name == "ZipSlipAfterGoodOnes") {
        // Not even the folder "a/" may exist: the names are judged before the first write, so the
        // only file left is the one put there beforehand.
        EXPECT_THAT(many.tree, ElementsAre("keep.txt = old"));
    }
}

// Combine runs each case with each of the two forms, ten tests in all, with names such as
// ManyFilesInFoldersFile.
INSTANTIATE_TEST_SUITE_P(Cases, ZipUnpackConcurrency,
                         ::testing::Combine(::testing::ValuesIn(UnpackCases()), ::testing::Values(Form::File, Form::Memory)),
                         [](const auto& info) { return std::get<0>(info.param).name + FormName(std::get<1>(info.param)); });

} // namespace
