// The reader thread behind file:// and plain-path requests: one file at a
// time, in pieces, so a large packaged archive never blocks the main thread.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "host/net/detail/Transfer.h"
#include "host/net/detail/TransferWorkers.h"

namespace Host::Net::detail {

namespace {

// This is also the step at which Read notices a cancel or a backlog, since both are checked before
// each piece.
constexpr std::size_t PIECE_SIZE = 64 * 1024;

struct FileJob {
    TransferId id = 0;
    std::string path;
    std::shared_ptr<TransferListener> listener;
};

// Callers and the reader thread meet only in the fields under m_mutex: Start queues a job, Run
// takes the oldest, and Cancel either removes a queued job or flags the running one.
class FileWorker {
public:
    static FileWorker& Get() {
        static FileWorker worker;
        return worker;
    }
    // Null until the first Start has built the worker and again once its destruction begins, so a
    // cancel never starts a thread. The acquire load pairs with the release store in the
    // constructor.
    static FileWorker* IfStarted() { return s_started.load(std::memory_order_acquire); }

    TransferId Start(std::string path, std::shared_ptr<TransferListener> listener) {
        FileJob job{NextTransferId(), std::move(path), std::move(listener)};
        // The id is copied out before the job is moved into the queue. The reader may call the
        // listener before Start has returned this id.
        const TransferId id = job.id;
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return id;
    }

    void Cancel(TransferId id) {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const FileJob& j) { return j.id == id; });
        if (it != m_jobs.end()) {
            m_jobs.erase(it);
            return;
        }
        // An id that is neither queued nor current is ignored; CancelTransfer relies on this, as
        // it offers each id to both workers.
        if (m_current == id) m_cancelCurrent = true;
    }

private:
    FileWorker() {
        // Started in the body rather than the initializer list: m_thread is declared before the
        // mutex and the queue, which Run uses at once.
        m_thread = std::thread([this] { Run(); });
        s_started.store(this, std::memory_order_release);
    }
    ~FileWorker() {
        s_started.store(nullptr, std::memory_order_release);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            // Makes a running Read return at its next check, so the join does not wait for the
            // rest of a large file.
            m_cancelCurrent = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    bool Cancelled() {
        std::lock_guard lock(m_mutex);
        return m_cancelCurrent;
    }

    void Run() {
        for (;;) {
            // Declared before the lock at the end of the pass, so it is destroyed after that lock
            // is released and this reference to the listener is dropped without holding m_mutex.
            FileJob job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                // Set under the same lock as the pop, so Cancel finds the job either in the queue
                // or as current, with no gap between. Resetting the flag keeps an earlier cancel
                // from hitting this job.
                m_current = job.id;
                m_cancelCurrent = false;
            }
            Read(job);
            std::lock_guard lock(m_mutex);
            // Ids are handed out from 1, so 0 stands for no running job.
            m_current = 0;
        }
    }

    void Read(const FileJob& job) {
        auto fail = [&](int error) {
            job.listener->OnFinished({TransferError::Connection,
                                      "Cannot read file '" + job.path + "': " + std::strerror(error)});
        };
        struct stat info {};
        if (::stat(job.path.c_str(), &info) != 0) return fail(errno);
        // Checked before opening, because opening a FIFO for reading can block until a writer
        // appears.
        if (!S_ISREG(info.st_mode)) return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        std::FILE* file = std::fopen(job.path.c_str(), "rb");
        if (!file) return fail(errno);
        struct Closer {
            std::FILE* f;
            ~Closer() { std::fclose(f); }
        } closer{file};
        if (std::fseek(file, 0, SEEK_END) != 0) return fail(errno);
        const long length = std::ftell(file);
        if (length < 0) return fail(errno);
        std::fseek(file, 0, SEEK_SET);

        TransferHead head;
        head.statusCode = 200;
        head.contentLength = length;
        head.headers.emplace_back("Content-Length", std::to_string(length));
        job.listener->OnHead(head);

        std::string piece(PIECE_SIZE, '\0');
        for (;;) {
            // A backlogged pass comes back here too, so a held transfer can still be cancelled.
            if (Cancelled()) return;
            if (job.listener->Backlogged()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const std::size_t n = std::fread(piece.data(), 1, piece.size(), file);
            if (n > 0 && !job.listener->OnData(piece.data(), n)) {
                job.listener->OnFinished({TransferError::Rejected, "The received data was refused"});
                return;
            }
            // A short read means end of file or an error. A file of 131072 bytes gives two full
            // pieces, then a read of 0 that ends the loop without an OnData call.
            if (n < piece.size()) {
                // OnData has run since the read and may have changed errno, so a fixed code is
                // reported.
                if (std::ferror(file)) return fail(EIO);
                break;
            }
        }
        if (Cancelled()) return;
        job.listener->OnFinished({});
    }

    inline static std::atomic<FileWorker*> s_started{nullptr};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;           // under m_mutex
    std::deque<FileJob> m_jobs;    // under m_mutex
    TransferId m_current = 0;      // under m_mutex
    bool m_cancelCurrent = false;  // under m_mutex
};

} // namespace

TransferId StartFileTransfer(std::string path, std::shared_ptr<TransferListener> listener) {
    return FileWorker::Get().Start(std::move(path), std::move(listener));
}

void CancelFileTransfer(TransferId id) {
    if (FileWorker* worker = FileWorker::IfStarted()) worker->Cancel(id);
}

} // namespace Host::Net::detail
