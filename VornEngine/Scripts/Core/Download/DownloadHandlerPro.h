#pragma once
// The receiver of one resumable download (DownloadPro.h): it appends the body
// to a temporary file beside the target and, when the body is complete,
// moves that file into place.
//
// Temporary file: the target's folder, "/", the target's name without its
// last extension, ".download" ("packs/1.0.3.zip" -> "packs/1.0.3.download",
// "data" -> "data.download"). Its bytes survive a failed or interrupted
// download, so a later handler of the same target asks only for the rest.
//
// What each answer does with the temporary file (N = its length when the
// request was made, sent as "Range: bytes=N-"):
//   206 whose Content-Range starts at N    the body is appended;
//   206 starting at 0, or 200              the file is emptied and the body
//                                          written (a server that ignores
//                                          Range still gives the right file);
//   416 "Content-Range: bytes */N"         the file is already whole: done;
//   any other 416                          the file is emptied and the
//                                          download asked again from 0 (once);
//   anything else (404, 500, another 206)  failed; nothing is moved, the
//                                          file is kept as it was.
// A body that breaks off, or ends short of the announced length, leaves the
// handler failed with the bytes received so far kept. A complete file that
// its check refuses is not moved: the handler fails and the temporary file is
// emptied (its bytes cannot be resumed from).
// The target is deleted (at construction and before the move) only when it
// lies below the data folder (OutsideName::IsBelow of
// AppUtils::DataRootDirectory); a handler of any other target is failed at
// once and touches no file. `done` is set only
// after the complete file has been moved to savePath; `failed` and `error`
// say why a download ended without it.
//
// Main thread (the web request calls the hooks there); counters and flags are
// plain values for the caller to poll each frame.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "host/net/DownloadHandler.h"

namespace VornEngine::Core {

class DownloadPro;

class DownloadHandlerPro : public Host::DownloadHandler {
public:
    /// Judges the complete temporary file: "" to move it into place, else why not.
    using Check = std::function<std::string(const std::string& tempPath)>;

    /// Deletes the target file, opens the temporary file for appending and
    /// counts its bytes. A target outside the data folder, or a temporary file
    /// that cannot be opened, leaves the handler failed (logged). Called by DownloadPro.
    DownloadHandlerPro(const std::string& url, const std::string& savePath);
    ~DownloadHandlerPro() override;

    const std::string& url() const { return m_url; }
    const std::string& savePath() const { return m_savePath; }
    /// True from construction until the request starts.
    bool waiting() const { return m_waiting; }
    /// True from the start of the request until the body is complete.
    bool downloading() const { return m_downloading; }
    /// True once the complete file is at savePath; never cleared.
    bool done() const { return m_done; }
    /// True once the download has ended without `done` (see above) and
    /// DownloadPro has let go of it: a new Download of the url then makes a
    /// new handler, which resumes from the temporary file. Never cleared.
    bool failed() const { return m_failed; }
    /// Why it failed (set as soon as the failure is seen); "" otherwise.
    const std::string& error() const { return m_error; }
    /// Bytes expected in the whole file: on disk at the start plus this
    /// response's length (or the whole length its Content-Range names when it
    /// announces none); the file's length once done.
    std::int64_t totalSize() const { return m_totalSize; }
    /// Bytes of the current response still to come.
    std::int64_t contentSize() const { return m_contentSize; }
    /// Bytes in the temporary file.
    std::int64_t receiveTotalSize() const { return m_receiveTotalSize; }
    /// Bytes received by the current request.
    std::int64_t receiveSize() const { return m_receiveSize; }
    /// receiveTotalSize / totalSize when both are at least 1, else 0; never
    /// above 1 (a body without a length can run past the estimate); 1 once done.
    float progress() const;
    /// "bytes=<receiveTotalSize>-".
    std::string headerRangeValue() const;
    /// The temporary file's path.
    const std::string& tempPath() const { return m_tempPath; }
    /// The temporary file of a target: its folder, "/", its name without the last extension, ".download".
    static std::string TemporaryPathOf(const std::string& savePath);

    /// waiting = false, downloading = true.
    void Download();
    /// Closes the temporary file; again: nothing more.
    void Release();

protected:
    void OnResponse(const Host::WebResponseHead& head) override;
    void OnContentLength(std::int64_t contentLength) override;
    bool OnData(const std::uint8_t* data, int dataLength) override;
    void OnComplete() override;
    void OnDispose() override { Release(); }

private:
    friend class DownloadPro;
    struct Refused {};
    /// A handler that touches no file and is failed from the start with `error`.
    DownloadHandlerPro(Refused, const std::string& url, const std::string& savePath, std::string error);
    enum class Mode { Undecided, Append, Rewrite, Whole, Restart, Refuse };

    /// Records the failure: nothing more is written or moved.
    void Fail(std::string error);
    /// Makes the failure visible (failed()), once the download is over.
    void MarkFailed();
    bool failing() const { return !m_error.empty() && !m_done; }
    /// Empties the temporary file and zeroes the counters. False (failed) when it cannot.
    bool Truncate();
    /// Deletes the target when it lies below the data folder; false (failed) otherwise.
    bool DeleteTarget();
    /// For DownloadPro: ready for a new request after a 416 asked for a restart.
    bool PrepareRestart();
    bool restartRequested() const { return m_mode == Mode::Restart && !failing(); }

    std::string m_url;
    std::string m_savePath;
    bool m_waiting = true;
    bool m_downloading = false;
    bool m_done = false;
    bool m_failed = false;
    std::string m_error;
    std::int64_t m_totalSize = 0;
    std::int64_t m_contentSize = 0;
    std::int64_t m_receiveTotalSize = 0;
    std::int64_t m_receiveSize = 0;
    std::FILE* m_fileStream = nullptr;
    std::string m_tempPath;
    std::string m_fileName;

    Mode m_mode = Mode::Undecided;
    std::int64_t m_requestStart = 0;    // bytes on disk when the response came
    std::int64_t m_expectedTotal = -1;  // the whole file's length when the answer names it
    std::int64_t m_announced = -1;      // this response's Content-Length
    bool m_restarted = false;
    Check m_check;
    bool m_cancelled = false;
};

} // namespace VornEngine::Core
