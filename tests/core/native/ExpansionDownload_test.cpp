// The expansion-file road as the launch scene walks it: start the bridge,
// register the listener, ask the status, download when the main file is
// missing and restart after a successful download.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Core/Native/ObbDownloader.h"
#include "Core/Native/UNative.h"
#include "host/MainThread.h"
#include "tests/core/native/NativeFixture.h"

namespace NativeTest {

using Host::JavaDelivery;
using Host::ObbDownloadScript;
using Host::ObbDownloadStep;
using VornEngine::Core::IObbDownloadListener;
using VornEngine::Core::ObbDownloader;
using VornEngine::Core::ObbDownloaderStatus;
using VornEngine::Core::UNative;

// Plays the launch scene's part: reports may come on any thread and are
// handed to the main thread, where they are noted and a success restarts.
class LaunchProbe : public IObbDownloadListener {
public:
    void OnProgress(int progress) override { Hand("progress " + std::to_string(progress)); }
    void OnSuccess() override {
        Hand("success", [] { UNative::utils()->Restart(); });
    }
    void OnFailed() override { Hand("failed"); }
    void OnPause(bool pause) override { Hand(pause ? "paused" : "resumed"); }
    void OnAbort() override { Hand("aborted"); }
    void OnError(int errorCode) override { Hand("error " + std::to_string(errorCode)); }

    /// What reached the main thread, in order.
    std::vector<std::string> onMain() {
        std::lock_guard lock(m_mutex);
        return m_onMain;
    }
    std::atomic<int> reports{0};
    std::atomic<bool> offMainThread{false};

    /// The launch scene's first frame; returns the status it saw.
    ObbDownloaderStatus Start() {
        ObbDownloader::SetDownloadListener(this);
        ObbDownloaderStatus status = ObbDownloader::ExpansionFileStatus();
        if (status == ObbDownloaderStatus::DownloadRequired) ObbDownloader::DownloadExpansion();
        return status;
    }

private:
    void Hand(std::string what, std::function<void()> then = {}) {
        ++reports;
        if (!Host::MainThread::IsMainThread()) offMainThread = true;
        Host::MainThread::Post([this, what = std::move(what), then = std::move(then)] {
            {
                std::lock_guard lock(m_mutex);
                m_onMain.push_back(what);
            }
            if (then) then();
        });
    }
    std::mutex m_mutex;
    std::vector<std::string> m_onMain;
};

class ExpansionDownload : public NativeFixture {
protected:
    void SetUp() override {
        NativeFixture::SetUp();
        engine = std::make_unique<Host::Engine>();
        UNative::Instance()->Initialize();
        Host::JavaWorld::ClearCalls();
    }
    void TearDown() override {
        standIn->JoinThreads();
        engine.reset();
        NativeFixture::TearDown();
    }
    bool MainFileExists() const { return std::filesystem::exists(ObbDir() + "/main.37.p.obb"); }

    std::unique_ptr<Host::Engine> engine;
    LaunchProbe probe;
};

TEST_F(ExpansionDownload, PresentMainFileNeedsNoDownload) {
    WriteObb("main.37.p.obb");
    EXPECT_EQ(probe.Start(), ObbDownloaderStatus::NoDownloadRequired);
    engine->StepFrames(2, 0.02f);
    EXPECT_EQ(CountCalls("downloadExpansion"), 0);
    EXPECT_TRUE(probe.onMain().empty());
    EXPECT_EQ(standIn->restarts(), 0);
}

TEST_F(ExpansionDownload, NoExternalStorageIsAnErrorWithoutDownload) {
    standIn->SetStorageState("unmounted");
    EXPECT_EQ(probe.Start(), ObbDownloaderStatus::Error);
    EXPECT_EQ(CountCalls("downloadExpansion"), 0);
    EXPECT_EQ(CountCalls("getExternalStorageDirectory"), 0);
}

TEST_F(ExpansionDownload, MissingFileIsDownloadedWithProgressAndTheApplicationRestarts) {
    standIn->QueueDownload({{ObbDownloadStep::Progress(0), ObbDownloadStep::Progress(50), ObbDownloadStep::Progress(100),
                             ObbDownloadStep::Success()},
                            JavaDelivery::NextFrame,
                            1});
    EXPECT_EQ(probe.Start(), ObbDownloaderStatus::DownloadRequired);
    EXPECT_FALSE(MainFileExists());
    // Frame 1 plays the first report; the probe's hand-off lands a frame later.
    std::vector<std::vector<std::string>> perFrame;
    for (int i = 0; i < 6; ++i) {
        engine->Step(0.02f);
        perFrame.push_back(probe.onMain());
    }
    EXPECT_EQ(perFrame[0], std::vector<std::string>{});
    EXPECT_EQ(perFrame[1], std::vector<std::string>{"progress 0"});
    EXPECT_EQ(perFrame[2], (std::vector<std::string>{"progress 0", "progress 50"}));
    EXPECT_EQ(perFrame[4], (std::vector<std::string>{"progress 0", "progress 50", "progress 100", "success"}));
    EXPECT_EQ(standIn->restarts(), 1);
    EXPECT_TRUE(MainFileExists());
    // Without a restart the status already sees the new file.
    EXPECT_EQ(ObbDownloader::ExpansionFileStatus(), ObbDownloaderStatus::NoDownloadRequired);

    const std::string obb = "com.helvane.vornkit.obbdownloader.ObbDownloader.";
    const std::string proxy = "com.helvane.vornkit.obbdownloader.core.download.ObbDownloadListener#.";
    const std::vector<std::string> expected = {
        obb + "setDownloadListener(com.helvane.vornkit.obbdownloader.core.download.ObbDownloadListener#)",
        "android.os.Environment.getExternalStorageState()",
        "android.os.Environment.getExternalStorageDirectory()",
        "java.io.File#.getPath()",
        "java.io.File#.dispose()",
        "android.os.Environment.getExternalStorageState()",
        obb + "downloadExpansion()",
        proxy + "onProgress(0)",
        proxy + "onProgress(50)",
        proxy + "onProgress(100)",
        proxy + "onSuccess()",
        "com.helvane.vornkit.core.Utils.restart()",
        // The status asks for the directory, then the main path asks again.
        "android.os.Environment.getExternalStorageState()",
        "android.os.Environment.getExternalStorageState()",
    };
    EXPECT_EQ(CallsWithoutIds(), expected);
}

// The plugin reports from a thread of its own; the reports reach the
// listener at once on that thread, and the probe hands them to the main thread.
TEST_F(ExpansionDownload, FailedOutcomesLeaveNoFileAndDoNotRestart) {
    struct Case {
        const char* name;
        std::vector<ObbDownloadStep> steps;
        std::vector<std::string> onMain;
    };
    const std::vector<Case> cases = {
        {"failed", {ObbDownloadStep::Progress(30), ObbDownloadStep::Failed()}, {"progress 30", "failed"}},
        {"aborted", {ObbDownloadStep::Pause(true), ObbDownloadStep::Abort()}, {"paused", "aborted"}},
        {"error", {ObbDownloadStep::Progress(0), ObbDownloadStep::Error(7)}, {"progress 0", "error 7"}},
    };
    for (const auto& c : cases) {
        LaunchProbe local;
        standIn->QueueDownload({c.steps, JavaDelivery::Thread});
        ASSERT_EQ(local.Start(), ObbDownloaderStatus::DownloadRequired) << c.name;
        standIn->JoinThreads();
        engine->Step(0.02f);
        EXPECT_EQ(local.onMain(), c.onMain) << c.name;
        EXPECT_TRUE(local.offMainThread.load()) << c.name;
        EXPECT_EQ(standIn->restarts(), 0) << c.name;
        EXPECT_FALSE(MainFileExists()) << c.name;
        ObbDownloader::RemoveDownloadListener(&local);
    }
}

TEST(ExpansionDownloadConcurrency, ThreadReportsReachTheMainThreadAndStopOnceTheListenerIsRemoved) {
    Host::JavaWorld::Clear();
    VornEngine::Core::NativeAndroid::Reset();
    TestSupport::TempDir dir;
    Host::AndroidStandIn::Settings s;
    s.packageName = "p";
    s.versionCode = 37;
    s.storageDirectory = dir.str();
    Host::AndroidStandIn standIn(s);
    Host::Engine engine;
    UNative::Instance()->Initialize();

    // A full download from the plugin's thread, handed to the main thread.
    ObbDownloadScript full{{}, JavaDelivery::Thread};
    for (int p = 0; p <= 100; ++p) full.steps.push_back(ObbDownloadStep::Progress(p));
    full.steps.push_back(ObbDownloadStep::Success());
    standIn.QueueDownload(full);
    {
        LaunchProbe probe;
        ASSERT_EQ(probe.Start(), ObbDownloaderStatus::DownloadRequired);
        standIn.JoinThreads();
        EXPECT_EQ(probe.reports.load(), 102);
        engine.StepFrames(2, 0.02f);
        const auto seen = probe.onMain();
        ASSERT_EQ(seen.size(), 102u);
        for (int p = 0; p <= 100; ++p) EXPECT_EQ(seen[p], "progress " + std::to_string(p));
        EXPECT_EQ(seen.back(), "success");
        EXPECT_EQ(standIn.restarts(), 1);
        ObbDownloader::RemoveDownloadListener(&probe);
    }

    // A listener removed while the plugin is still reporting is not called
    // after the removal returns, even though the plugin keeps going.
    std::filesystem::remove_all(dir.path() / "Android");
    ObbDownloadScript endless{{}, JavaDelivery::Thread};
    for (int i = 0; i < 2000; ++i) endless.steps.push_back(ObbDownloadStep::Progress(i % 101));
    standIn.QueueDownload(endless);
    auto probe = std::make_unique<LaunchProbe>();
    ASSERT_EQ(probe->Start(), ObbDownloaderStatus::DownloadRequired);
    while (probe->reports.load() < 10) std::this_thread::yield();
    ObbDownloader::RemoveDownloadListener(probe.get());
    const int atRemoval = probe->reports.load();
    standIn.JoinThreads();
    EXPECT_EQ(probe->reports.load(), atRemoval);
    engine.StepFrames(2, 0.02f);  // the posted hand-offs run while the probe still lives
    probe.reset();
    engine.StepFrames(1, 0.02f);
    VornEngine::Core::NativeAndroid::Reset();
    Host::JavaWorld::ClearCalls();
}

} // namespace NativeTest
