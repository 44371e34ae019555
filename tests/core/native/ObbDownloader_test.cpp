// The expansion-file bridge: directory, paths and status, what is kept and
// what is asked again, the listener registration and the adapter's forwarding.
#include <gtest/gtest.h>

#include <mutex>

#include "Core/Native/ObbDownloader.h"
#include "tests/core/native/NativeFixture.h"
#include "support/LogCapture.h"

namespace NativeTest {

using VornEngine::Core::IObbDownloadListener;
using VornEngine::Core::ObbDownloader;
using VornEngine::Core::ObbDownloaderStatus;
using VornEngine::Core::ObbDownloaderStatusName;
using VornEngine::Core::ObbDownloadListenerAdapter;

// Records every listener operation as text.
class RecordingListener : public IObbDownloadListener {
public:
    void OnProgress(int progress) override { Add("OnProgress(" + std::to_string(progress) + ")"); }
    void OnSuccess() override { Add("OnSuccess()"); }
    void OnFailed() override { Add("OnFailed()"); }
    void OnPause(bool pause) override { Add(std::string("OnPause(") + (pause ? "true" : "false") + ")"); }
    void OnAbort() override { Add("OnAbort()"); }
    void OnError(int errorCode) override { Add("OnError(" + std::to_string(errorCode) + ")"); }

    std::vector<std::string> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    void Add(std::string s) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back(std::move(s));
    }
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

using ObbDownloaderTest = NativeFixture;

TEST_F(ObbDownloaderTest, StatusFollowsTheFilesOfTheCurrentVersionCode) {
    struct Case {
        const char* name;
        std::string state;
        std::vector<std::string> files;
        ObbDownloaderStatus status;
    };
    const std::vector<Case> cases = {
        {"nothing there", "mounted", {}, ObbDownloaderStatus::DownloadRequired},
        {"only a patch file", "mounted", {"patch.37.p.obb"}, ObbDownloaderStatus::DownloadRequired},
        {"main file of an older version", "mounted", {"main.36.p.obb"}, ObbDownloaderStatus::DownloadRequired},
        {"main file of another package", "mounted", {"main.37.q.obb"}, ObbDownloaderStatus::DownloadRequired},
        {"main file", "mounted", {"main.37.p.obb"}, ObbDownloaderStatus::NoDownloadRequired},
        {"main and patch", "mounted", {"main.37.p.obb", "patch.37.p.obb"}, ObbDownloaderStatus::NoDownloadRequired},
        {"storage not mounted", "unmounted", {"main.37.p.obb"}, ObbDownloaderStatus::Error},
        {"storage removed", "removed", {}, ObbDownloaderStatus::Error},
    };
    for (const auto& c : cases) {
        VornEngine::Core::NativeAndroid::Reset();
        std::filesystem::remove_all(dir.path() / "Android");
        for (const auto& f : c.files) WriteObb(f);
        standIn->SetStorageState(c.state);
        EXPECT_EQ(ObbDownloader::ExpansionFileStatus(), c.status) << c.name;
    }
}

TEST_F(ObbDownloaderTest, PathsAreBuiltFromStorageVersionCodeAndPackage) {
    WriteObb("main.37.p.obb");
    WriteObb("patch.37.p.obb");
    EXPECT_EQ(ObbDownloader::ExpansionFileDirectory(), ObbDir());
    EXPECT_EQ(ObbDownloader::MainObbPath(), ObbDir() + "/main.37.p.obb");
    EXPECT_EQ(ObbDownloader::PatchObbPath(), ObbDir() + "/patch.37.p.obb");
}

TEST_F(ObbDownloaderTest, DirectoryIsAskedOnceWhileMountedAndTheFileHandleIsReleased) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ObbDownloader::ExpansionFileDirectory(), ObbDir());
    EXPECT_EQ(CountCalls("getExternalStorageState"), 3);
    EXPECT_EQ(CountCalls("getExternalStorageDirectory"), 1);
    const auto all = CallsWithoutIds();
    ASSERT_GE(all.size(), 5u);
    const std::vector<std::string> firstRead(all.begin(), all.begin() + 5);
    EXPECT_EQ(firstRead, (std::vector<std::string>{
                             "android.os.Environment.getExternalStorageState()",
                             "android.os.Environment.getExternalStorageDirectory()",
                             "java.io.File#.getPath()",
                             "com.vorn.player.VornPlayerActivity.get currentActivity()",
                             "android.app.Activity#.getPackageName()",
                         }));
    EXPECT_EQ(CountCalls("java.io.File#"), 2);  // getPath and dispose
    EXPECT_EQ(CountCalls(".dispose()"), 1);
}

TEST_F(ObbDownloaderTest, FileHandleIsReleasedWhenReadingItsPathFails) {
    auto file = std::make_shared<Host::JavaObject>("java.io.File");
    file->DefineMethod("getPath", [](const Host::JavaArgs&) -> Host::JavaValue {
        throw Host::JavaException("java.lang.SecurityException: denied");
    });
    Host::JavaWorld::DefineStaticMethod(Host::AndroidClasses::ENVIRONMENT, "getExternalStorageDirectory",
                                        [file](const Host::JavaArgs&) -> Host::JavaValue { return Host::JavaRef(file); });
    EXPECT_THROW(ObbDownloader::ExpansionFileDirectory(), Host::JavaException);
    EXPECT_TRUE(file->disposed());
}

TEST_F(ObbDownloaderTest, AMissingMainFileIsLookedUpAgainAFoundOneIsKept) {
    EXPECT_EQ(ObbDownloader::ExpansionFileStatus(), ObbDownloaderStatus::DownloadRequired);
    WriteObb("main.37.p.obb");  // the download finished
    EXPECT_EQ(ObbDownloader::ExpansionFileStatus(), ObbDownloaderStatus::NoDownloadRequired);
    std::filesystem::remove(ObbDir() + "/main.37.p.obb");
    EXPECT_EQ(ObbDownloader::MainObbPath(), ObbDir() + "/main.37.p.obb");
}

TEST_F(ObbDownloaderTest, UnmountedAfterALookupDropsTheDirectoryButKeepsTheMainPath) {
    WriteObb("main.37.p.obb");
    ASSERT_EQ(ObbDownloader::ExpansionFileStatus(), ObbDownloaderStatus::NoDownloadRequired);
    standIn->SetStorageState("unmounted");
    EXPECT_EQ(ObbDownloader::ExpansionFileDirectory(), "");
    EXPECT_EQ(ObbDownloader::ExpansionFileStatus(), ObbDownloaderStatus::Error);
    EXPECT_EQ(ObbDownloader::MainObbPath(), ObbDir() + "/main.37.p.obb");
    // Mounted again: the directory is asked for anew.
    standIn->SetStorageState("mounted");
    EXPECT_EQ(ObbDownloader::ExpansionFileDirectory(), ObbDir());
    EXPECT_EQ(CountCalls("getExternalStorageDirectory"), 2);
}

TEST_F(ObbDownloaderTest, NullListenerChangesNothing) {
    RecordingListener first;
    ObbDownloader::SetDownloadListener(&first);
    auto adapter = ObbDownloader::obbDownloadListenerAdapter();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->interfaceName(), "com.helvane.vornkit.obbdownloader.core.download.ObbDownloadListener");
    ObbDownloader::SetDownloadListener(nullptr);
    EXPECT_EQ(ObbDownloader::obbDownloadListenerAdapter(), adapter);
    EXPECT_EQ(standIn->listener(), adapter);
    EXPECT_EQ(CountCalls("setDownloadListener"), 1);
    standIn->Report(Host::ObbDownloadStep::Progress(3));
    EXPECT_EQ(first.seen(), std::vector<std::string>{"OnProgress(3)"});
}

TEST_F(ObbDownloaderTest, ANewListenerReplacesTheKeptAdapter) {
    RecordingListener first, second;
    ObbDownloader::SetDownloadListener(&first);
    ObbDownloader::SetDownloadListener(&second);
    EXPECT_EQ(ObbDownloader::obbDownloadListenerAdapter()->listener(), &second);
    standIn->Report(Host::ObbDownloadStep::Failed());
    EXPECT_TRUE(first.seen().empty());
    EXPECT_EQ(second.seen(), std::vector<std::string>{"OnFailed()"});
}

TEST_F(ObbDownloaderTest, AdapterForwardsEveryJavaMethodByName) {
    RecordingListener listener;
    auto adapter = std::make_shared<ObbDownloadListenerAdapter>(&listener);
    const std::vector<std::pair<std::pair<std::string, Host::JavaArgs>, std::string>> cases = {
        {{"onProgress", {int32_t(0)}}, "OnProgress(0)"},
        {{"onProgress", {int32_t(100)}}, "OnProgress(100)"},
        {{"onSuccess", {}}, "OnSuccess()"},
        {{"onFailed", {}}, "OnFailed()"},
        {{"onPause", {true}}, "OnPause(true)"},
        {{"onPause", {false}}, "OnPause(false)"},
        {{"onAbort", {}}, "OnAbort()"},
        {{"onError", {int32_t(-3)}}, "OnError(-3)"},
    };
    std::vector<std::string> expected;
    for (const auto& [call, text] : cases) {
        adapter->CallFromJava(call.first, call.second);
        expected.push_back(text);
    }
    EXPECT_EQ(listener.seen(), expected);
}

TEST_F(ObbDownloaderTest, AdapterRefusesUnknownMethodsAndWrongArguments) {
    RecordingListener listener;
    auto adapter = std::make_shared<ObbDownloadListenerAdapter>(&listener);
    const std::vector<std::pair<std::string, Host::JavaArgs>> cases = {
        {"onFinish", {}},
        {"OnProgress", {int32_t(1)}},
        {"onProgress", {}},
        {"onProgress", {std::string("50")}},
        {"onPause", {int32_t(1)}},
        {"onError", {}},
        {"onSuccess", {int32_t(1)}},
    };
    for (const auto& [method, args] : cases) EXPECT_THROW(adapter->CallFromJava(method, args), Host::JavaException) << method;
    EXPECT_TRUE(listener.seen().empty());
}

TEST_F(ObbDownloaderTest, RemovedListenerIsNeverCalledAgain) {
    RecordingListener other;
    auto listener = std::make_unique<RecordingListener>();
    ObbDownloader::SetDownloadListener(listener.get());
    ObbDownloader::RemoveDownloadListener(&other);  // not the registered one: nothing changes
    standIn->Report(Host::ObbDownloadStep::Progress(5));
    ObbDownloader::RemoveDownloadListener(listener.get());
    listener.reset();
    TestSupport::LogCapture log;
    standIn->Report(Host::ObbDownloadStep::Success());
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"[ObbDownloader] onSuccess dropped: the listener was removed"});
}

TEST_F(ObbDownloaderTest, DownloaderCallsReachThePluginByTheirJavaNames) {
    ObbDownloader::Connect();
    ObbDownloader::DownloadExpansion();
    ObbDownloader::PauseDownload();
    ObbDownloader::ContinueDownload();
    ObbDownloader::AbortDownload();
    ObbDownloader::Disconnect();
    const std::string obb = "com.helvane.vornkit.obbdownloader.ObbDownloader.";
    EXPECT_EQ(Host::JavaWorld::callTexts(),
              (std::vector<std::string>{obb + "connect()", obb + "downloadExpansion()", obb + "pauseDownload()",
                                        obb + "continueDownload()", obb + "abortDownload()", obb + "disconnect()"}));
}

TEST(ObbDownloaderStatusNames, NamesByNumber) {
    EXPECT_STREQ(ObbDownloaderStatusName(0), "NoDownloadRequired");
    EXPECT_STREQ(ObbDownloaderStatusName(1), "DownloadRequired");
    EXPECT_STREQ(ObbDownloaderStatusName(2), "Error");
    EXPECT_EQ(ObbDownloaderStatusName(3), nullptr);
    EXPECT_EQ(ObbDownloaderStatusName(-1), nullptr);
}

} // namespace NativeTest
