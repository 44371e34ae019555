#pragma once
// The worker-thread tasks of the framework, and the unzip callback whose
// progress the main thread polls.
#include <atomic>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "Core/Routine/ThreadTaskService.h"
#include "Core/Utils/ZipUtils.h"

namespace VornEngine::Core {

/// A task that runs one parameterless action.
class SimpleTreadTask : public IThreadTask {
public:
    explicit SimpleTreadTask(std::function<void()> taskAction);
    /// Runs the action; nothing when it is empty. Worker thread.
    void OnExecute() override;

private:
    std::function<void()> m_taskAction;
};

/// A task that unzips an archive (a file, or a readable stream) into a
/// folder, without a password, reporting entries and the finish to a callback.
class UnzipTreadTask : public IThreadTask {
public:
    UnzipTreadTask(std::string sourcePath, std::string outPath, std::shared_ptr<ZipUtils::UnzipCallback> callback);
    /// From a seekable stream holding the archive; the task keeps the stream
    /// until it has run.
    UnzipTreadTask(std::shared_ptr<std::istream> stream, std::string outPath,
                   std::shared_ptr<ZipUtils::UnzipCallback> callback);
    /// ZipUtils::UnzipFile from the stream when one was given, else from the
    /// file. The callback's notifications run on the worker thread.
    void OnExecute() override;

private:
    std::string m_sourcePath;
    std::shared_ptr<std::istream> m_stream;
    std::string m_outPath;
    std::shared_ptr<ZipUtils::UnzipCallback> m_callback;
};

/// Unzip progress for the main thread to poll. Written by the worker (entry
/// and finish notifications), read by the main thread without a lock: every
/// field is atomic, written with release and read with acquire, and `done`
/// is published last, so a reader that sees done also sees the final
/// progress, the result and the source file gone.
///
/// `done` and `progress` say only that the unzip has ended; `succeeded` says
/// whether it worked (false until the finish, and after a failed unzip).
class UnpackCallback : public ZipUtils::UnzipCallback {
public:
    /// Expects `maxCount` entries; keeps the source.
    explicit UnpackCallback(int maxCount);
    /// Expects `maxCount` entries; deletes the source file when the unzip ends.
    UnpackCallback(int maxCount, std::string sourcePath);

    /// Expected count = maxCount; count, progress, done and succeeded cleared.
    /// Main thread, before the unzip is queued.
    void Reset(int maxCount);

    /// 0 to 1: entries written / expected (above 1 when the archive holds more
    /// entries than expected; stays 0 while 0 are expected); 1 once done.
    float progress() const { return m_progress.load(std::memory_order_acquire); }
    /// True once the unzip has ended, whatever its result.
    bool done() const { return m_done.load(std::memory_order_acquire); }
    /// True once the unzip has ended and succeeded.
    bool succeeded() const { return m_succeeded.load(std::memory_order_acquire); }
    /// Entries written so far.
    int count() const { return m_count.load(std::memory_order_acquire); }
    /// Entries expected.
    int maxCount() const { return m_maxCount.load(std::memory_order_acquire); }
    /// The source file deleted at the end (empty when kept).
    const std::string& sourcePath() const { return m_sourcePath; }
    bool deleteSource() const { return m_deleteSource; }

    /// count + 1; progress = count / expected when entries are expected. Worker thread.
    void OnPostUnzip(const ZipUtils::ZipEntry& entry) override;
    /// Records the result, deletes the source file when asked, then progress = 1
    /// and done = true. Worker thread.
    void OnFinished(bool result) override;

private:
    std::atomic<int> m_maxCount{0};
    std::atomic<int> m_count{0};
    std::string m_sourcePath;
    bool m_deleteSource = false;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_succeeded{false};
};

} // namespace VornEngine::Core
