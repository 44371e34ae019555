#pragma once
// Resumable downloads of files into local paths, at most a few at once
// (DownloadHandlerPro.h holds one download's file and state).
//
//     auto handler = DownloadPro::Instance()->Download(url, savePath);
//     ... every frame: handler->progress(), handler->done(), handler->failed()
//
// Download(url, savePath):
//   - a url whose download is starting (its routine has not taken its first
//     step), running, or waiting gets that download's handler (savePath is
//     then ignored), so one file is never written by two requests;
//   - otherwise a new handler is made and, when fewer than the parallel limit
//     (2) of downloads are running, started; else it waits, first in first
//     out, until a running download finishes.
// A started download takes its first step one frame later: only then does it
// count as running and make its request (a GET with "Range: bytes=N-", N the
// bytes already in the temporary file). So a batch of calls in one frame with
// nothing running starts every download of the batch; the limit holds against
// downloads started in earlier frames.
// A target whose temporary file another download of a different url is
// using (targets differing only by extension share one) gets a handler that
// is failed at once, without touching either file (logged).
// A target outside the data folder (AppUtils::DataRootDirectory) gets a
// handler that is failed at once, without touching any file: a download never
// deletes or writes anything else.
// Every request has a connect time-out and a stall time-out (`timeouts`); a
// download that runs out of one fails with TIMED_OUT_ERROR, keeping what it
// received for a later resume.
// With a `check`, the complete file is handed to it before it is moved into
// place; a file it refuses is never moved: the handler fails with the reason
// and the temporary file is emptied, so the next download starts from 0.
// Each finished download, whatever its outcome, starts at most one waiting one.
// A download that ends without `done` becomes `failed` (with its `error`)
// once it has left DownloadPro, so a Download of the same url made after
// seeing `failed` builds a new handler that resumes from the temporary file.
// Nothing is retried here.
//
// The component singleton on "VornEngine/DownloadPro". Main thread.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Download/DownloadHandlerPro.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/net/WebRequest.h"
#include "host/scene/Object.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

class DownloadPro : public ComponentSingleton<DownloadPro> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/DownloadPro"};
    static constexpr const char* CANCELLED_ERROR = "The download was cancelled";
    static constexpr const char* TIMED_OUT_ERROR = "timed out";

    /// The time-outs of each download request, in milliseconds.
    struct Timeouts {
        int connectMs = 15000;
        /// A stall: fewer than stallMinBytes arrive within stallMs (a server
        /// that never answers, or one that trickles a few bytes a second).
        int stallMs = 30000;
        int stallMinBytes = 1024;
    };
    /// Read when a request is made; changing it does not touch running ones.
    Timeouts timeouts;

    /// Judges a complete download before it is moved into place: "" accepts
    /// it, any other text is why not. Called on the main thread with the
    /// temporary file's path.
    using Check = DownloadHandlerPro::Check;

    DownloadPro();
    ~DownloadPro() override;

    /// Parallel limit 2, nothing running or waiting.
    void InitializeSingleton() override;
    /// Replaces the parallel limit (not checked); running downloads go on.
    void SetMultiDownloadCount(int multiDownloadCount);
    /// Starts or queues the download of url into savePath; see above. The
    /// check of a url already starting, running or waiting stays as it was.
    std::shared_ptr<DownloadHandlerPro> Download(const std::string& url, const std::string& savePath, Check check = {});
    /// Stops the url's download wherever it is (waiting, starting or running):
    /// its handler fails with CANCELLED_ERROR and keeps its temporary file. Nothing for an unknown url.
    void CancelDownload(const std::string& url);
    /// The same for this handler, when it is the one of its url's download.
    void CancelDownload(const std::shared_ptr<DownloadHandlerPro>& handler);

    int multiDownloadCount() const { return m_multiDownloadCount; }
    /// Downloads past their first step and not yet finished.
    int downloadCount() const { return m_downloadCount; }
    /// Handlers waiting for a free place, in start order.
    std::size_t waitingCount() const { return m_waitDic.size(); }

protected:
    void OnDestroyed() override;

private:
    static Host::Routine DownloadRoutine(Host::WeakRef<DownloadPro> self, std::shared_ptr<DownloadHandlerPro> handler);
    void StartDownload(const std::shared_ptr<DownloadHandlerPro>& handler);
    /// Starts the oldest waiting download when fewer than the limit run.
    void StartNextIfFree();
    void DownloadFinished(const std::shared_ptr<Host::WebRequest>& request);
    std::shared_ptr<DownloadHandlerPro> Find(const std::string& url) const;
    std::shared_ptr<DownloadHandlerPro> FindByTemporaryPath(const std::string& tempPath) const;

    int m_multiDownloadCount = 2;
    int m_downloadCount = 0;
    std::map<std::string, std::shared_ptr<Host::WebRequest>> m_requestDic;
    std::vector<std::pair<std::string, std::shared_ptr<DownloadHandlerPro>>> m_waitDic;  // first in, first out
    std::map<std::string, std::shared_ptr<DownloadHandlerPro>> m_startingDic;  // started, first step not yet taken
};

} // namespace VornEngine::Core
