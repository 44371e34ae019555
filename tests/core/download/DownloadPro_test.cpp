// Resumable downloads against the loopback server, driven by the frame loop:
// the Range each request carries, what every kind of answer does to the
// temporary file and the target, the parallel limit and the queue, and one
// handler per url.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Download/DownloadPro.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Application.h"
#include "host/Files.h"
#include "support/LogCapture.h"
#include "tests/support/ServerTest.h"

namespace {

using VornEngine::Core::DownloadHandlerPro;
using VornEngine::Core::DownloadPro;
using TestSupport::HttpServer;
using Handler = std::shared_ptr<DownloadHandlerPro>;

// Runs DownloadPro against a local server and checks the requests it sends and the files it
// leaves. A test publishes a file, may give its url a fault, asks for the download and steps the
// engine until the handler is done or failed. Bytes collect in a ".download" file beside the
// target, which is moved into place only when complete; what a failed transfer leaves there sets
// the offset of the next request. The application paths and the timeouts are shared state, so they
// are saved before each test and put back after it.
class DownloadProTest : public TestSupport::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        std::filesystem::create_directories(dir / "device");
        // Read before SetPaths replaces them, and in the order in which SetPaths takes them again
        // in TearDown.
        m_oldPaths = {Host::Application::persistentDataPath(), Host::Application::streamingAssetsPath(),
                      Host::Application::dataPath(), Host::Application::temporaryCachePath()};
        // The device's data folder: downloads may touch nothing outside it.
        Host::Application::SetPaths({(dir / "device").string(), (dir / "streaming").string(), (dir / "data").string(),
                                     (dir / "cache").string()});
        pro = DownloadPro::Instance();
        ASSERT_NE(pro, nullptr);
        // Tests may shorten the timeouts of this shared instance, so the values found here are put
        // back at the end.
        m_oldTimeouts = pro->timeouts;
    }
    void TearDown() override {
        pro->timeouts = m_oldTimeouts;
        Host::Application::SetPaths(m_oldPaths);
    }

    std::string Url(const std::string& name) const { return server().Url("/files/" + name); }
    std::string Save(const std::string& name) const { return (dir / "device" / name).string(); }
    // The marker keeps a missing file apart from an empty one, which matters where a temporary
    // file is expected to exist with no bytes in it.
    static std::string Read(const std::string& path) { return Host::Files::ReadAllBytes(path).value_or("<missing>"); }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failure is
    // reported, but the calling test carries on.
    static void Write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(Host::Files::WriteAllBytesAtomic(path, bytes));
    }
    // Ends on either outcome, so a true result only says that the download is over; callers still
    // check which way it went.
    bool Settle(const Handler& h) {
        return StepUntil([&] { return h->done() || h->failed(); });
    }

    DownloadPro* pro = nullptr;

private:
    Host::ApplicationPaths m_oldPaths;
    DownloadPro::Timeouts m_oldTimeouts;
};

TEST_F(DownloadProTest, FreshDownloadAsksFromZeroAndMovesTheFileIntoPlace) {
    const std::string content = HttpServer::Blob(25000);
    WriteFile("1.0.3.zip", content);
    Handler h = pro->Download(Url("1.0.3.zip"), Save("1.0.3.zip"));
    // No frame has been stepped yet, so everything up to the settling describes a download that
    // was accepted but has sent nothing.
    EXPECT_TRUE(h->waiting());
    EXPECT_FALSE(h->downloading());
    EXPECT_EQ(h->progress(), 0.0f);
    EXPECT_EQ(h->headerRangeValue(), "bytes=0-");
    // Only the last extension is replaced, so the dots of the version number survive.
    EXPECT_EQ(h->tempPath(), Save("1.0.3.download"));
    EXPECT_TRUE(std::filesystem::exists(h->tempPath()));  // opened at once, also while waiting

    ASSERT_TRUE(Settle(h));
    EXPECT_TRUE(h->done());
    EXPECT_FALSE(h->failed());
    EXPECT_FALSE(h->waiting());
    EXPECT_FALSE(h->downloading());
    EXPECT_EQ(h->progress(), 1.0f);
    EXPECT_EQ(h->totalSize(), 25000);
    EXPECT_EQ(h->receiveTotalSize(), 25000);
    EXPECT_EQ(h->contentSize(), 0);
    EXPECT_EQ(Read(Save("1.0.3.zip")), content);
    EXPECT_FALSE(std::filesystem::exists(h->tempPath()));

    const auto seen = server().RequestsFor("/files/1.0.3.zip");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "bytes=0-");
    // Even a fresh download sends a Range, so the server answers with partial content although it
    // delivers the complete file.
    EXPECT_EQ(seen[0].status, 206);
}

TEST_F(DownloadProTest, ResumesFromAPartialTemporaryFile) {
    const std::string content = HttpServer::Blob(2000);
    WriteFile("pkg.zip", content);
    // The first quarter of the real content, as an interrupted download would have left it.
    Write(Save("pkg.download"), content.substr(0, 500));
    Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    EXPECT_EQ(h->receiveTotalSize(), 500);
    // Before the response the total is only what is on disk, so the progress is 500 of 500.
    EXPECT_EQ(h->totalSize(), 500);
    EXPECT_EQ(h->progress(), 1.0f);  // until the response's length is known
    EXPECT_EQ(h->headerRangeValue(), "bytes=500-");

    ASSERT_TRUE(Settle(h));
    EXPECT_TRUE(h->done());
    EXPECT_EQ(h->totalSize(), 2000);
    // Counts the bytes of this response alone: 2000 minus the 500 already on disk.
    // receiveTotalSize is the figure that includes both.
    EXPECT_EQ(h->receiveSize(), 1500);
    // Equal content shows that the new bytes were appended at the right place and not written over
    // the old ones.
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    const auto seen = server().RequestsFor("/files/pkg.zip");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "bytes=500-");
    EXPECT_EQ(seen[0].status, 206);
}

TEST_F(DownloadProTest, ProgressRisesToOneWithTheLastByte) {
    struct Row {
        std::string name;
        std::string mode;
        nlohmann::json params;
        std::size_t onDisk;  // bytes already in the temporary file
    };
    const std::vector<Row> rows = {
        {"announced length", "slow", {{"chunk", 3000}, {"delay_ms", 5}}, 0},
        // A 206 without Content-Length: its Content-Range names the whole length.
        {"chunked resume", "chunked", {{"chunk", 3000}}, 500},
    };
    const std::string content = HttpServer::Blob(20000);
    WriteFile("pkg.zip", content);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Forgets the requests and the fault of the previous row, so at(0) further down is this
        // row's request. The root is set again after each Clear.
        server().Clear();
        server().SetRoot(dir.str());
        // A leftover file would turn the row that starts from zero into a resume.
        std::filesystem::remove(Save("pkg.download"));
        if (row.onDisk > 0) Write(Save("pkg.download"), content.substr(0, row.onDisk));
        server().SetFault("/files/pkg.zip", row.mode, row.params);
        Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
        float last = 0.0f;
        bool steady = true;
        ASSERT_TRUE(StepUntil([&] {
            // Before the response a resume reads 1 (what is on disk of what is known);
            // from the first byte of the response on it only rises.
            if (h->receiveSize() == 0 && !h->done()) return false;
            // Measured against the complete file and not against this response: with 3500 of 20000
            // bytes on disk it must read 0.175.
            const float p = h->progress();
            // Two rules at once: the value never falls, and it reads 1 only when all 20000 bytes
            // are in. A total that stays unknown during the chunked resume would read 1 too early
            // and be caught here.
            steady = steady && p >= last && p <= 1.0f && (p < 1.0f || h->receiveTotalSize() == 20000);
            last = p;
            return h->done() || h->failed();
        }));
        EXPECT_TRUE(steady);
        EXPECT_TRUE(h->done());
        EXPECT_EQ(h->progress(), 1.0f);
        EXPECT_EQ(h->totalSize(), 20000);
        EXPECT_EQ(Read(Save("pkg.zip")), content);
        EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(0).status, 206);
    }
}

TEST_F(DownloadProTest, ServerThatIgnoresRangeStillGivesTheRightFile) {
    const std::string content = HttpServer::Blob(3000);
    WriteFile("pkg.zip", content);
    Write(Save("pkg.download"), std::string(700, 'x'));  // a stale prefix that must not survive
    // The request asks for bytes from 700 on, but the answer is a 200 with the file from its
    // start. Appending would give 3700 bytes with a wrong beginning, so the temporary file has to
    // be started over.
    server().SetFault("/files/pkg.zip", "ignore_range");
    Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    ASSERT_TRUE(Settle(h));
    EXPECT_TRUE(h->done());
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(0).status, 200);
}

TEST_F(DownloadProTest, ErrorStatusesMoveNothingAndKeepTheTemporaryFile) {
    struct Row {
        int status;
        std::string error;
    };
    for (const Row& row : {Row{404, "HTTP 404 NotFound"}, Row{500, "HTTP 500 InternalServerError"},
                           Row{403, "HTTP 403 Forbidden"}}) {
        SCOPED_TRACE(row.status);
        server().Clear();
        server().SetRoot(dir.str());
        WriteFile("pkg.zip", HttpServer::Blob(2000));
        // A shorter Blob is the beginning of a longer one. The retry below relies on this when it
        // completes these 500 bytes to the full 2000.
        Write(Save("pkg.download"), HttpServer::Blob(500));
        // The error page is a body like any other to the transfer, so it must be kept out of the
        // temporary file.
        server().SetFault("/files/pkg.zip", "status", {{"status", row.status}, {"body", "<html>error page</html>"}});
        Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
        ASSERT_TRUE(Settle(h));
        EXPECT_TRUE(h->failed());
        EXPECT_FALSE(h->done());
        EXPECT_EQ(h->error(), row.error);
        EXPECT_FALSE(std::filesystem::exists(Save("pkg.zip")));
        // Still exactly the 500 bytes: neither emptied nor extended by the error page.
        EXPECT_EQ(Read(Save("pkg.download")), HttpServer::Blob(500));
        EXPECT_EQ(pro->downloadCount(), 0);  // failed: DownloadPro is done with it
        // A retry right away is a new download that resumes.
        server().Clear();
        server().SetRoot(dir.str());
        Handler retry = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
        // A failed handler is finished for good; asking for its url again creates another one
        // instead of reviving it.
        EXPECT_NE(retry, h);
        ASSERT_TRUE(Settle(retry));
        EXPECT_TRUE(retry->done());
        EXPECT_EQ(Read(Save("pkg.zip")), HttpServer::Blob(2000));
        // The log was cleared before the retry, so the first entry is the retry's own request, and
        // it continues from the 500 bytes kept.
        EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(0).range, "bytes=500-");
    }
}

TEST_F(DownloadProTest, BrokenTransferFailsAndALaterDownloadResumes) {
    for (const std::string mode : {"reset", "truncate"}) {
        SCOPED_TRACE(mode);
        server().Clear();
        server().SetRoot(dir.str());
        const std::string content = HttpServer::Blob(30000);
        WriteFile("big.zip", content);
        std::filesystem::remove(Save("big.download"));
        // Cuts the connection after 12000 of 30000 bytes, and only once, so the second download of
        // the same url gets through.
        server().SetFault("/files/big.zip", mode, {{"after", 12000}, {"times", 1}});
        Handler first = pro->Download(Url("big.zip"), Save("big.zip"));
        ASSERT_TRUE(Settle(first));
        EXPECT_TRUE(first->failed());
        EXPECT_FALSE(first->done());
        EXPECT_FALSE(first->error().empty());
        EXPECT_FALSE(std::filesystem::exists(Save("big.zip")));
        const std::string kept = Read(Save("big.download"));
        // How much reaches the file before the break is not fixed, so the test accepts up to 12000
        // bytes and works with the size it finds.
        EXPECT_LE(kept.size(), 12000u);
        EXPECT_EQ(kept, content.substr(0, kept.size()));  // a true prefix
        EXPECT_EQ(pro->downloadCount(), 0);

        Handler second = pro->Download(Url("big.zip"), Save("big.zip"));
        EXPECT_NE(second, first);
        // The new handler takes its offset from the file on disk as soon as it is created, before
        // any request.
        EXPECT_EQ(second->receiveTotalSize(), static_cast<std::int64_t>(kept.size()));
        ASSERT_TRUE(Settle(second));
        EXPECT_TRUE(second->done());
        EXPECT_EQ(Read(Save("big.zip")), content);
        const auto seen = server().RequestsFor("/files/big.zip");
        ASSERT_EQ(seen.size(), 2u);
        // With 12000 bytes kept, for example, the second request must read "bytes=12000-".
        EXPECT_EQ(seen[1].range, "bytes=" + std::to_string(kept.size()) + "-");
    }
}

TEST_F(DownloadProTest, RangeNotSatisfiable) {
    const std::string content = HttpServer::Blob(2000);
    WriteFile("pkg.zip", content);

    // The temporary file is already whole: the server's "*/2000" matches it.
    Write(Save("pkg.download"), content);
    Handler whole = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    ASSERT_TRUE(Settle(whole));
    EXPECT_TRUE(whole->done());
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    // The request began at byte 2000 while the last byte of the file is 1999, so the range cannot
    // be satisfied. Because the length in the answer equals the size on disk, this status counts
    // as success.
    EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(0).status, 416);
    ASSERT_TRUE(StepUntil([&] { return pro->downloadCount() == 0; }));  // done is set before the request is let go

    // Any other 416: emptied and asked again from 0.
    server().Clear();
    server().SetRoot(dir.str());
    Write(Save("pkg.download"), std::string(1200, 'x'));
    // The reported length of 999 does not match the 1200 bytes on disk, so they cannot be the
    // finished file. The fault applies once, which lets the second request, from 0, be served
    // normally.
    server().SetFault("/files/pkg.zip", "range_416", {{"length", 999}, {"times", 1}});
    Handler restarted = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    ASSERT_TRUE(Settle(restarted));
    EXPECT_TRUE(restarted->done());
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    const auto seen = server().RequestsFor("/files/pkg.zip");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].range, "bytes=1200-");
    EXPECT_EQ(seen[1].range, "bytes=0-");
}

TEST_F(DownloadProTest, PartialContentFromTheWrongOffsetFails) {
    WriteFile("pkg.zip", HttpServer::Blob(2000));
    Write(Save("pkg.download"), HttpServer::Blob(100));
    // The answer claims to start at byte 7 although byte 100 was asked for. Appending it would put
    // bytes in the wrong place, so the download fails and the 100 bytes stay as they were.
    server().SetFault("/files/pkg.zip", "content_range", {{"start", 7}});
    Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    ASSERT_TRUE(Settle(h));
    EXPECT_TRUE(h->failed());
    EXPECT_EQ(Read(Save("pkg.download")), HttpServer::Blob(100));
}

TEST_F(DownloadProTest, SameUrlTwiceInOneFrameGivesOneHandler) {
    const std::string content = HttpServer::Blob(20000);
    WriteFile("pkg.zip", content);
    Handler a = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    // No frame lies between the two calls, so the url must be recognised before its download has
    // taken its first step.
    Handler b = pro->Download(Url("pkg.zip"), Save("other.zip"));  // savePath ignored
    EXPECT_EQ(a, b);
    ASSERT_TRUE(Settle(a));
    EXPECT_TRUE(a->done());
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    EXPECT_FALSE(std::filesystem::exists(Save("other.zip")));
    // A single request shows that the second call joined the running download and did not start a
    // hidden one.
    EXPECT_EQ(server().RequestsFor("/files/pkg.zip").size(), 1u);
}

TEST_F(DownloadProTest, TargetsSharingATemporaryFileNeverShareADownload) {
    // pkg.zip and pkg.bin both use pkg.download: the second must not append to it.
    WriteFile("a.zip", HttpServer::Blob(20000));
    WriteFile("b.bin", std::string(20000, 'b'));
    // A download normally deletes its target when it is created. This content shows that the
    // refusal comes before that deletion.
    Write(Save("pkg.bin"), "kept");
    TestSupport::LogCapture log;
    Handler first = pro->Download(Url("a.zip"), Save("pkg.zip"));
    Handler second = pro->Download(Url("b.bin"), Save("pkg.bin"));
    EXPECT_NE(first, second);
    // Refused during the call itself, with no frame stepped, so the caller can see the failure at
    // once.
    EXPECT_TRUE(second->failed());
    EXPECT_FALSE(second->waiting());
    EXPECT_NE(second->error().find("in use by the download of '" + Url("a.zip") + "'"), std::string::npos);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(Read(Save("pkg.bin")), "kept");  // untouched
    ASSERT_TRUE(Settle(first));
    EXPECT_TRUE(first->done());
    EXPECT_EQ(Read(Save("pkg.zip")), HttpServer::Blob(20000));
    // The refused download must never reach the server, even after the first one has let go of the
    // file.
    EXPECT_TRUE(server().RequestsFor("/files/b.bin").empty());

    // Once the first has finished, the other target may use the file.
    ASSERT_TRUE(StepUntil([&] { return pro->downloadCount() == 0; }));
    // Waited for the count and not just for done, because done is set slightly earlier, while the
    // temporary file may still be held.
    Handler later = pro->Download(Url("b.bin"), Save("pkg.bin"));
    ASSERT_TRUE(Settle(later));
    EXPECT_TRUE(later->done());
    EXPECT_EQ(Read(Save("pkg.bin")), std::string(20000, 'b'));
}

TEST_F(DownloadProTest, RunningAndWaitingUrlsGiveTheirHandler) {
    WriteFile("slow.zip", HttpServer::Blob(20000));
    WriteFile("queued.zip", HttpServer::Blob(100));
    // Ten chunks 30 ms apart keep this download running for about 0.3 s, long enough to ask for it
    // again and to queue another behind it.
    server().SetFault("/files/slow.zip", "slow", {{"chunk", 2000}, {"delay_ms", 30}});
    pro->SetMultiDownloadCount(1);
    Handler running = pro->Download(Url("slow.zip"), Save("slow.zip"));
    // The limit looks at running downloads, and a download counts as running only after its first
    // step. Without this wait the next url would not have to queue.
    ASSERT_TRUE(StepUntil([&] { return running->downloading(); }));
    EXPECT_EQ(pro->Download(Url("slow.zip"), Save("x.zip")), running);
    Handler waiting = pro->Download(Url("queued.zip"), Save("queued.zip"));
    EXPECT_TRUE(waiting->waiting());
    EXPECT_EQ(pro->Download(Url("queued.zip"), Save("y.zip")), waiting);
    ASSERT_TRUE(Settle(waiting));
    // With a limit of one, the queued download can start only after this one has finished.
    EXPECT_TRUE(running->done());
    EXPECT_TRUE(waiting->done());
}

TEST_F(DownloadProTest, ParallelLimitQueuesInOrder) {
    for (const char* name : {"a", "b", "c", "d"}) WriteFile(std::string(name) + ".zip", HttpServer::Blob(20000));
    // Slows the first two so that they still occupy both places when c and d are requested.
    for (const char* name : {"a", "b"})
        server().SetFault(std::string("/files/") + name + ".zip", "slow", {{"chunk", 4000}, {"delay_ms", 40}});
    Handler a = pro->Download(Url("a.zip"), Save("a.zip"));
    Handler b = pro->Download(Url("b.zip"), Save("b.zip"));
    // Needed before c and d: until the first step neither a nor b counts as running, and c would
    // start instead of queueing.
    engine.Step(1.0f / 60);
    EXPECT_EQ(pro->downloadCount(), 2);  // both past their first step
    Handler c = pro->Download(Url("c.zip"), Save("c.zip"));
    Handler d = pro->Download(Url("d.zip"), Save("d.zip"));
    EXPECT_EQ(pro->waitingCount(), 2u);

    // Each finished download starts one waiting download, the oldest first:
    // at every frame, no more have left the queue than have finished, and d
    // never leaves before c.
    bool inOrder = true;
    ASSERT_TRUE(StepUntil([&] {
        const int finished = a->done() + b->done() + c->done();
        const int started = !c->waiting() + !d->waiting();
        // The bools are added as numbers. When a alone has finished, finished is 1 and at most one
        // download may have left the queue; that one has to be c, so d must wait for as long as c
        // does.
        inOrder = inOrder && started <= finished && (c->waiting() ? d->waiting() : true);
        return a->done() && b->done() && c->done() && d->done();
    }));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(pro->waitingCount(), 0u);
    EXPECT_EQ(pro->downloadCount(), 0);
}

TEST_F(DownloadProTest, ABatchInOneFrameStartsEveryDownload) {
    std::vector<Handler> handlers;
    for (int i = 0; i < 5; ++i) {
        WriteFile("f" + std::to_string(i) + ".zip", HttpServer::Blob(1000 + i));
        handlers.push_back(pro->Download(Url("f" + std::to_string(i) + ".zip"), Save("f" + std::to_string(i) + ".zip")));
    }
    // All five are accepted although they exceed the parallel limit, because none of them counts
    // as running before the first step. The limit holds back only requests that come after that
    // step.
    EXPECT_EQ(pro->waitingCount(), 0u);
    engine.Step(1.0f / 60);
    // After one frame the count stands above the limit, so code that reads it must not take the
    // limit as its upper bound.
    EXPECT_EQ(pro->downloadCount(), 5);
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& h : handlers)
            if (!h->done()) return false;
        return true;
    }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Read(Save("f" + std::to_string(i) + ".zip")), HttpServer::Blob(1000 + i));
}

TEST_F(DownloadProTest, LimitZeroQueuesEvenWhenNothingRuns) {
    WriteFile("pkg.zip", HttpServer::Blob(10));
    // A download starts at once only while fewer are running than the limit allows. With zero that
    // is never the case, so the request stays queued.
    pro->SetMultiDownloadCount(0);
    Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
    engine.StepFrames(5, 1.0f / 60);
    EXPECT_TRUE(h->waiting());
    EXPECT_EQ(pro->waitingCount(), 1u);
    EXPECT_TRUE(server().RequestsFor("/files/pkg.zip").empty());
}

TEST_F(DownloadProTest, TargetIsDeletedAtConstructionAndTemporaryNamesFollowTheTarget) {
    Write(Save("old.zip"), "stale");
    // Keeps the download from ever starting, so the missing target below can only be the work of
    // its construction.
    pro->SetMultiDownloadCount(0);
    Handler h = pro->Download(Url("old.zip"), Save("old.zip"));
    EXPECT_FALSE(std::filesystem::exists(Save("old.zip")));

    struct Row {
        std::string save;
        std::string temp;
    };
    const std::string root = (dir / "device").string();
    // The rows cover a name with several dots, a name without an extension, which simply gains
    // one, and doubled slashes, which are folded into one.
    const std::vector<Row> rows = {
        {root + "/packs/1.0.3.zip", root + "/packs/1.0.3.download"},
        {root + "/data", root + "/data.download"},
        {root + "//double//slash.bin", root + "/double/slash.download"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // A new url for each row, because a known url would return the earlier handler and its old
        // path.
        Handler t = pro->Download(Url("t" + std::to_string(i)), row.save);
        EXPECT_EQ(t->tempPath(), row.temp);
        // Nothing here creates the folders "packs" or "double", so the download has to make them
        // when it opens its temporary file.
        EXPECT_TRUE(std::filesystem::exists(row.temp));
    }
}

TEST_F(DownloadProTest, CancelKeepsTheTemporaryFile) {
    WriteFile("slow.zip", HttpServer::Blob(40000));
    WriteFile("queued.zip", HttpServer::Blob(10));
    // Eight chunks 60 ms apart take about half a second, which leaves time to cancel after the
    // first bytes and before the last.
    server().SetFault("/files/slow.zip", "slow", {{"chunk", 5000}, {"delay_ms", 60}});
    pro->SetMultiDownloadCount(1);
    Handler running = pro->Download(Url("slow.zip"), Save("slow.zip"));
    // Waits for bytes and not just for the start, so that there is something to keep when the
    // transfer is cancelled.
    ASSERT_TRUE(StepUntil([&] { return running->receiveTotalSize() > 0; }));
    Handler queued = pro->Download(Url("queued.zip"), Save("queued.zip"));
    pro->CancelDownload(queued);
    // A queued download has no request to wait for, so it fails within the call.
    EXPECT_TRUE(queued->failed());
    EXPECT_EQ(queued->error(), DownloadPro::CANCELLED_ERROR);
    // Cancels by url, where the call before used the handler; both ways lead to the same error
    // text.
    pro->CancelDownload(Url("slow.zip"));
    EXPECT_FALSE(running->failed());  // until its request has been let go
    ASSERT_TRUE(StepUntil([&] { return running->failed(); }));
    EXPECT_EQ(pro->downloadCount(), 0);
    EXPECT_EQ(running->error(), DownloadPro::CANCELLED_ERROR);
    EXPECT_FALSE(std::filesystem::exists(Save("slow.zip")));
    const std::string kept = Read(Save("slow.download"));
    EXPECT_FALSE(kept.empty());
    // What is kept must be a true beginning of the file, otherwise a later resume would build on
    // wrong bytes.
    EXPECT_EQ(kept, HttpServer::Blob(40000).substr(0, kept.size()));
    EXPECT_TRUE(server().RequestsFor("/files/queued.zip").empty());
}

TEST_F(DownloadProTest, CancellingAStartingDownloadPassesItsPlaceOn) {
    for (const char* name : {"a", "b", "c"}) WriteFile(std::string(name) + ".zip", HttpServer::Blob(5000));
    pro->SetMultiDownloadCount(1);
    Handler a = pro->Download(Url("a.zip"), Save("a.zip"));
    // Makes a count as running; without this step b would not queue behind it.
    engine.Step(1.0f / 60);  // a runs
    Handler b = pro->Download(Url("b.zip"), Save("b.zip"));
    Handler c = pro->Download(Url("c.zip"), Save("c.zip"));
    ASSERT_EQ(pro->waitingCount(), 2u);
    // a has finished and handed its place to b, whose first step is still to come.
    ASSERT_TRUE(StepUntil([&] { return pro->waitingCount() == 1; }));
    // b has left the queue, as the count of 1 shows, yet it still reports waiting because its
    // first step has not run. This gap between the two is what the test is about.
    EXPECT_TRUE(b->waiting());
    EXPECT_EQ(pro->Download(Url("b.zip"), Save("b.zip")), b);  // starting: still its download
    // b holds the only place without having sent a request. If cancelling it did not hand that
    // place on, c would wait forever.
    pro->CancelDownload(b);
    EXPECT_TRUE(b->failed());
    ASSERT_TRUE(StepUntil([&] { return c->done() || c->failed(); }));
    EXPECT_TRUE(c->done());
    // The cancelled download must not send its request on the frame in which it would have
    // started.
    EXPECT_TRUE(server().RequestsFor("/files/b.zip").empty());
}

TEST_F(DownloadProTest, TargetsOutsideTheDataFolderAreRefusedWithoutTouchingAFile) {
    WriteFile("pkg.zip", HttpServer::Blob(100));
    Write((dir / "outside.zip").string(), "keep");
    // This is the temporary name that belongs to outside.zip. With both files present, deleting
    // the target and opening the temporary file would each leave a trace.
    Write((dir / "outside.download").string(), "keep too");
    const std::vector<std::string> targets = {
        (dir / "device" / ".." / "outside.zip").string(),  // climbs out
        (dir / "outside.zip").string(),                    // beside the data folder
        (dir / "device").string(),                         // the data folder itself
        "outside.zip",                                     // relative: not below it
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        Handler h = pro->Download(Url("pkg.zip"), target);
        // Checked before any frame is stepped: the path is judged during the call.
        EXPECT_TRUE(h->failed());
        EXPECT_NE(h->error().find("is not below"), std::string::npos) << h->error();
    }
    // Gives a wrongly accepted download several frames to start, so that the checks below would
    // notice it.
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(Read((dir / "outside.zip").string()), "keep");
    EXPECT_EQ(Read((dir / "outside.download").string()), "keep too");
    // The third target is this folder itself, and deleting an existing target would have hit it.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "device"));
    EXPECT_TRUE(server().RequestsFor("/files/pkg.zip").empty());
}

TEST_F(DownloadProTest, StalledTransfersTimeOutAndKeepWhatArrived) {
    struct Row {
        std::string name;
        std::string mode;
        nlohmann::json params;
        std::size_t kept;  // bytes of the temporary file afterwards
    };
    // Each row stalls differently. The second is the subtle one: bytes keep arriving, but at one
    // per 40 ms only about 7 come in during 300 ms, so a timer that merely waits for silence would
    // never fire.
    const std::vector<Row> rows = {
        {"never answers", "hang", nlohmann::json::object(), 0},
        {"a byte at a time", "slow", {{"chunk", 1}, {"delay_ms", 40}}, 0},
        {"stops mid-body", "stall", {{"after", 3000}}, 3000},
    };
    pro->timeouts = {2000, 300, 256};  // short for the test: fewer than 256 bytes in 300 ms is a stall
    const std::string content = HttpServer::Blob(6000);
    WriteFile("pkg.zip", content);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().Clear();
        server().SetRoot(dir.str());
        // Each row must start from zero, as a resume would change how many bytes are kept.
        std::filesystem::remove(Save("pkg.download"));
        server().SetFault("/files/pkg.zip", row.mode, row.params);
        Handler h = pro->Download(Url("pkg.zip"), Save("pkg.zip"));
        ASSERT_TRUE(Settle(h));
        EXPECT_TRUE(h->failed());
        EXPECT_EQ(h->error(), DownloadPro::TIMED_OUT_ERROR);
        EXPECT_FALSE(std::filesystem::exists(Save("pkg.zip")));
        const std::string kept = Read(Save("pkg.download"));
        // Only the row that stops after 3000 bytes has a fixed amount. The other rows give 0 to
        // mean that the size is not checked, since a few single bytes may have arrived.
        if (row.kept > 0) {
            EXPECT_EQ(kept, content.substr(0, row.kept));
        }
        EXPECT_EQ(kept, content.substr(0, kept.size()));  // what arrived is a true prefix, kept for a resume
    }
}

TEST_F(DownloadProTest, ARefusedFileIsNotMovedAndIsDownloadedAgainFromZero) {
    const std::string content = HttpServer::Blob(4000);
    WriteFile("pkg.zip", content);
    Write(Save("pkg.download"), std::string(1000, 'x'));  // a stale prefix: the whole file comes out wrong
    std::vector<std::string> checked;
    // Receives the path of the complete temporary file before it is moved. An empty result accepts
    // the file; other text refuses it and becomes part of the error.
    auto check = [&](const std::string& temp) -> std::string {
        // Keeps what each call saw, so the number of calls can be checked at the end.
        checked.push_back(Read(temp));
        return Read(temp) == content ? "" : "not the file";
    };
    Handler bad = pro->Download(Url("pkg.zip"), Save("pkg.zip"), check);
    ASSERT_TRUE(Settle(bad));
    EXPECT_TRUE(bad->failed());
    EXPECT_EQ(bad->error(), "the downloaded file is refused: not the file");
    EXPECT_FALSE(std::filesystem::exists(Save("pkg.zip")));
    // The refused file has 4000 bytes, 1000 wrong and 3000 right, the same length as the real one.
    // Had it stayed, the retry would ask from 4000, get a 416 whose length matches, and be refused
    // again.
    EXPECT_EQ(Read(Save("pkg.download")), "");  // emptied: nothing to resume from

    Handler good = pro->Download(Url("pkg.zip"), Save("pkg.zip"), check);
    ASSERT_TRUE(Settle(good));
    EXPECT_TRUE(good->done());
    EXPECT_EQ(Read(Save("pkg.zip")), content);
    // One call per finished download: the file is not checked in parts or a second time after the
    // move.
    ASSERT_EQ(checked.size(), 2u);
    // Index 1 is the second download; index 0 is the first one's request, which resumed from the
    // stale bytes.
    EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(1).range, "bytes=0-");
}

} // namespace
