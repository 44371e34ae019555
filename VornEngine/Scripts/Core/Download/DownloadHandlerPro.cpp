/*
 * Turns the hooks of one web request into a file on disk. A constructor opens the temporary file
 * and takes its length as the resume offset, which headerRangeValue puts into the request.
 * OnResponse compares the answer with that offset and sets m_mode, which decides whether
 * OnContentLength, OnData and OnComplete act or ignore their call, so it has to run before them.
 * OnComplete verifies the lengths, runs the optional check and renames the file to its target. A
 * failure is recorded in m_error first, which stops the later steps, and shows through failed()
 * only after MarkFailed.
 */
#include "Core/Download/DownloadHandlerPro.h"
#include "Core/Download/ContentRange.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/OutsideName.h"
#include "host/Log.h"
#include "host/TypeName.h"
#include "host/net/http/HttpStatus.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(DownloadHandlerPro, "VornEngine.Core.DownloadHandlerPro");

namespace {

// Digits only: a sign, a blank or an empty text gives nothing. The limit of 18 digits keeps the
// value below 10^18, which fits std::int64_t, so the loop needs no overflow test.
std::optional<std::int64_t> ParseNumber(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}


// Separators are normalized before the split, so a savePath with backslashes yields the same
// folder. A bare file name has no folder and gets no leading "/", which would make it an absolute
// path.
std::string TempPathOf(const std::string& savePath, const std::string& fileName) {
    const std::string normal = FilePathUtils::ReplaceSeparator(savePath, "/");
    const std::string directory = std::filesystem::path(normal).parent_path().string();
    if (directory.empty()) return fileName + ".download";
    return FilePathUtils::ReplaceSeparator(directory + "/" + fileName + ".download", "/");
}

} // namespace

std::optional<ContentRange> ParseContentRange(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.substr(0, 6) != "bytes ") return std::nullopt;
    text.remove_prefix(6);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view span = text.substr(0, slash), total = text.substr(slash + 1);
    ContentRange range;
    if (total != "*") {
        auto n = ParseNumber(total);
        if (!n) return std::nullopt;
        range.total = *n;
    }
    if (span == "*") return range;
    const auto dash = span.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto a = ParseNumber(span.substr(0, dash)), b = ParseNumber(span.substr(dash + 1));
    // A missing number, as in "-5", is an empty text to ParseNumber and is refused here before
    // either value is dereferenced.
    if (!a || !b || *b < *a) return std::nullopt;
    range.start = *a;
    range.end = *b;
    return range;
}

DownloadHandlerPro::DownloadHandlerPro(const std::string& url, const std::string& savePath)
    : m_url(url), m_savePath(savePath) {
    m_fileName = FilePathUtils::GetFileName(FilePathUtils::ReplaceSeparator(m_savePath, "/"), false);
    m_tempPath = TempPathOf(m_savePath, m_fileName);
    if (!DeleteTarget()) {
        m_waiting = false;
        MarkFailed();  // never handed to a request, and no file touched
        return;
    }
    // The error code is not looked at: if the folder could not be made, the fopen below fails and
    // reports it.
    const auto directory = std::filesystem::path(m_tempPath).parent_path();
    std::error_code ec;
    if (!directory.empty()) std::filesystem::create_directories(directory, ec);
    m_fileStream = std::fopen(m_tempPath.c_str(), "ab");
    if (!m_fileStream) {
        Fail("cannot open '" + m_tempPath + "': " + std::strerror(errno));
        MarkFailed();  // never handed to a request
        return;
    }
    // Where an append stream stands right after opening is up to the implementation, so it is
    // moved to the end before its position is read as the length. A failed ftell gives -1, which
    // counts as 0.
    std::fseek(m_fileStream, 0, SEEK_END);
    const long length = std::ftell(m_fileStream);
    m_receiveTotalSize = m_totalSize = length > 0 ? length : 0;
}

DownloadHandlerPro::DownloadHandlerPro(Refused, const std::string& url, const std::string& savePath, std::string error)
    : m_url(url), m_savePath(savePath) {
    m_fileName = FilePathUtils::GetFileName(FilePathUtils::ReplaceSeparator(m_savePath, "/"), false);
    m_tempPath = TempPathOf(m_savePath, m_fileName);
    m_waiting = false;
    Fail(std::move(error));
    MarkFailed();
}

DownloadHandlerPro::~DownloadHandlerPro() { Release(); }

std::string DownloadHandlerPro::TemporaryPathOf(const std::string& savePath) {
    return TempPathOf(savePath, FilePathUtils::GetFileName(FilePathUtils::ReplaceSeparator(savePath, "/"), false));
}

float DownloadHandlerPro::progress() const {
    // Tested before the sizes, so a finished empty file, with both sizes 0, still reports 1.
    if (m_done) return 1.0f;
    if (m_receiveTotalSize < 1 || m_totalSize < 1) return 0.0f;
    // Without an announced length the received bytes can pass the expected total.
    return static_cast<float>(std::min(1.0, static_cast<double>(m_receiveTotalSize) / static_cast<double>(m_totalSize)));
}

std::string DownloadHandlerPro::headerRangeValue() const { return "bytes=" + std::to_string(m_receiveTotalSize) + "-"; }

void DownloadHandlerPro::Download() {
    m_waiting = false;
    m_downloading = true;
}

void DownloadHandlerPro::Release() {
    if (!m_fileStream) return;
    std::fclose(m_fileStream);
    m_fileStream = nullptr;
}

void DownloadHandlerPro::Fail(std::string error) {
    // The first failure wins: once m_error is set, later calls neither replace the text nor log
    // again.
    if (failing() || m_done) return;
    // An empty text needs a substitute because failing() recognizes a failure by a non-empty
    // m_error.
    m_error = error.empty() ? "the download failed" : std::move(error);
    m_mode = Mode::Refuse;
    Host::Debug::LogWarning("DownloadHandlerPro '" + m_url + "': " + m_error);
}

void DownloadHandlerPro::MarkFailed() {
    if (m_done) return;
    if (m_error.empty()) m_error = "the download failed";
    m_failed = true;
}

// Reopening with "wb" drops the old bytes and leaves the stream open for the new body.
// m_requestStart becomes 0 too, so that OnContentLength counts the whole file from the beginning.
bool DownloadHandlerPro::Truncate() {
    Release();
    m_fileStream = std::fopen(m_tempPath.c_str(), "wb");
    if (!m_fileStream) {
        Fail("cannot empty '" + m_tempPath + "': " + std::strerror(errno));
        return false;
    }
    m_receiveTotalSize = m_totalSize = m_requestStart = 0;
    return true;
}

bool DownloadHandlerPro::DeleteTarget() {
    std::string why;
    // The location is tested before the delete, so a path outside the data folder is never passed
    // to DeleteFile.
    if (!OutsideName::IsBelow(AppUtils::DataRootDirectory(), m_savePath, &why)) {
        Fail("the target '" + m_savePath + "' " + why);
        return false;
    }
    FilePathUtils::DeleteFile(m_savePath);
    return true;
}

bool DownloadHandlerPro::PrepareRestart() {
    // Allows one restart: a second 416 that does not confirm the file's length ends in a failure
    // instead of another round.
    m_restarted = true;
    m_mode = Mode::Undecided;
    m_waiting = true;
    m_downloading = false;
    m_receiveSize = m_contentSize = 0;
    Release();
    m_fileStream = std::fopen(m_tempPath.c_str(), "ab");
    if (!m_fileStream) {
        Fail("cannot open '" + m_tempPath + "': " + std::strerror(errno));
        return false;
    }
    std::fseek(m_fileStream, 0, SEEK_END);
    const long length = std::ftell(m_fileStream);
    m_receiveTotalSize = m_totalSize = length > 0 ? length : 0;
    return true;
}

void DownloadHandlerPro::OnResponse(const Host::WebResponseHead& head) {
    if (failing()) return;
    m_requestStart = m_receiveTotalSize;
    m_receiveSize = 0;
    m_announced = -1;
    m_expectedTotal = -1;
    const std::string contentRange = head.GetHeader("Content-Range");
    switch (head.statusCode) {
        case 206: {
            const auto range = ParseContentRange(contentRange);
            // With 500 bytes on disk, "bytes 500-1499/1500" matches and sets the expected total to
            // 1500. An empty file and a range from 0 also match here, where nothing has to be
            // truncated.
            if (range && range->start == m_requestStart) {
                m_mode = Mode::Append;
                m_expectedTotal = range->total;
            } else if (range && range->start == 0) {
                // Must precede the first write, or the body would land behind the old bytes. On
                // false, Truncate has already recorded the failure.
                if (!Truncate()) return;
                m_mode = Mode::Rewrite;
                m_expectedTotal = range->total;
            } else {
                Fail("unexpected Content-Range '" + contentRange + "' for a download resumed at " +
                     std::to_string(m_requestStart));
                return;
            }
            // The whole length, until (and unless) a Content-Length says the same more precisely.
            if (m_expectedTotal > 0) m_totalSize = m_expectedTotal;
            return;
        }
        // m_expectedTotal stays -1, so only an announced Content-Length can reveal a short body.
        case 200:
            // The server ignored the Range: the body is the whole file.
            if (Truncate()) m_mode = Mode::Rewrite;
            return;
        case 416: {
            const auto range = ParseContentRange(contentRange);
            if (range && range->start < 0 && range->total == m_requestStart) {
                m_mode = Mode::Whole;  // the temporary file already holds the whole file
                m_totalSize = m_receiveTotalSize;
            } else if (!m_restarted) {
                // Nothing is written in this mode and OnComplete returns early; restartRequested()
                // then reports true and PrepareRestart readies the handler for the next request.
                if (Truncate()) m_mode = Mode::Restart;
            } else {
                Fail("HTTP 416 " + Host::Http::StatusCodeName(416) + " for a download from 0");
            }
            return;
        }
        default:
            Fail("HTTP " + std::to_string(head.statusCode) + " " + Host::Http::StatusCodeName(static_cast<int>(head.statusCode)));
            return;
    }
}

void DownloadHandlerPro::OnContentLength(std::int64_t contentLength) {
    // In the other modes the length belongs to a body that is not part of the file, such as that
    // of a 416, and must not change the totals.
    if (m_mode != Mode::Append && m_mode != Mode::Rewrite) return;
    // For a resumed download with 500 bytes on disk and 1000 announced, this gives 1500.
    m_totalSize = m_requestStart + contentLength;
    m_contentSize = contentLength;
    m_announced = contentLength;
}

bool DownloadHandlerPro::OnData(const std::uint8_t* data, int dataLength) {
    if (!data || dataLength <= 0) return false;
    if (m_mode == Mode::Whole) return true;  // the 416's own body: not part of the file
    if ((m_mode != Mode::Append && m_mode != Mode::Rewrite) || !m_fileStream) return false;
    const auto n = static_cast<std::size_t>(dataLength);
    if (std::fwrite(data, 1, n, m_fileStream) != n) {
        Fail("cannot write '" + m_tempPath + "': " + std::strerror(errno));
        return false;
    }
    m_receiveTotalSize += dataLength;
    m_receiveSize += dataLength;
    m_contentSize -= dataLength;
    return true;
}

void DownloadHandlerPro::OnComplete() {
    if (failing()) return;
    if (m_mode == Mode::Append || m_mode == Mode::Rewrite) {
        // fwrite may only have filled the buffer, so a full disk can first show up here, before
        // the file is moved.
        if (m_fileStream && std::fflush(m_fileStream) != 0) {
            Fail("cannot write '" + m_tempPath + "': " + std::strerror(errno));
            return;
        }
        if (m_announced >= 0 && m_receiveSize != m_announced) {
            Fail("the body ended after " + std::to_string(m_receiveSize) + " of " + std::to_string(m_announced) + " bytes");
            return;
        }
        // Catches what the previous test cannot: a body that matches its own length while the file
        // as a whole still differs from the total in Content-Range.
        if (m_expectedTotal >= 0 && m_receiveTotalSize != m_expectedTotal) {
            Fail("the file has " + std::to_string(m_receiveTotalSize) + " of " + std::to_string(m_expectedTotal) + " bytes");
            return;
        }
    } else if (m_mode != Mode::Whole) {
        return;
    }
    // Closed before the check and the rename, so the check reads complete contents and no open
    // handle can block the move on Windows.
    Release();
    if (m_check) {
        if (std::string why = m_check(m_tempPath); !why.empty()) {
            // Truncate leaves the stream open, hence the Release after it. If the refused bytes
            // stayed, a later request could be answered with a 416 confirming their length, and
            // the same file would be refused again.
            Truncate();
            Release();
            Fail("the downloaded file is refused: " + why);
            return;
        }
    }
    m_waiting = false;
    m_downloading = false;
    // Repeated from construction, since a file may have appeared at the target during the
    // download.
    if (!DeleteTarget()) return;
    std::error_code ec;
    std::filesystem::rename(m_tempPath, m_savePath, ec);
    // The temporary file stays complete after a failed move, so a later handler can finish through
    // the 416 branch without fetching the body again.
    if (ec) {
        Fail("cannot move '" + m_tempPath + "' to '" + m_savePath + "': " + ec.message());
        return;
    }
    m_totalSize = m_receiveTotalSize;  // also when no length was announced
    // Set last: from here on Fail and MarkFailed do nothing.
    m_done = true;
}

} // namespace VornEngine::Core
