/*
 * Adapts plain actions and archive extraction to the worker's task interface, and publishes unzip
 * progress through atomics. UnzipTreadTask passes its callback to ZipUtils; when that callback is
 * an UnpackCallback, each entry raises the count and the finish sets the result, removes the
 * source if asked, and raises done last.
 */
#include "Core/Routine/ThreadTasks.h"

#include "Core/Action/InvokeExtensions.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(SimpleTreadTask, "VornEngine.Core.SimpleTreadTask");
HOST_TYPE_NAME(UnzipTreadTask, "VornEngine.Core.UnzipTreadTask");
HOST_TYPE_NAME(UnpackCallback, "VornEngine.Core.UnpackCallback");

SimpleTreadTask::SimpleTreadTask(std::function<void()> taskAction) : m_taskAction(std::move(taskAction)) {}

void SimpleTreadTask::OnExecute() { ActionExtension::InvokeGracefully(m_taskAction); }

UnzipTreadTask::UnzipTreadTask(std::string sourcePath, std::string outPath,
                               std::shared_ptr<ZipUtils::UnzipCallback> callback)
    : m_sourcePath(std::move(sourcePath)), m_outPath(std::move(outPath)), m_callback(std::move(callback)) {}

UnzipTreadTask::UnzipTreadTask(std::shared_ptr<std::istream> stream, std::string outPath,
                               std::shared_ptr<ZipUtils::UnzipCallback> callback)
    : m_stream(std::move(stream)), m_outPath(std::move(outPath)), m_callback(std::move(callback)) {}

void UnzipTreadTask::OnExecute() {
    // ZipUtils gets raw pointers here; the task's shared pointers keep the stream and callback
    // alive during the call.
    if (m_stream) ZipUtils::UnzipFile(m_stream.get(), m_outPath, "", m_callback.get());
    else ZipUtils::UnzipFile(m_sourcePath, m_outPath, "", m_callback.get());
}

UnpackCallback::UnpackCallback(int maxCount) { Reset(maxCount); }

UnpackCallback::UnpackCallback(int maxCount, std::string sourcePath)
    : m_sourcePath(std::move(sourcePath)), m_deleteSource(true) {
    Reset(maxCount);
}

// Leaves the source path and the delete choice as constructed, so a reused callback deletes the
// same path at its next finish.
void UnpackCallback::Reset(int maxCount) {
    m_maxCount.store(maxCount, std::memory_order_release);
    m_count.store(0, std::memory_order_release);
    m_progress.store(0.0f, std::memory_order_release);
    m_succeeded.store(false, std::memory_order_release);
    m_done.store(false, std::memory_order_release);
}

void UnpackCallback::OnPostUnzip(const ZipUtils::ZipEntry& entry) {
    (void)entry;
    // fetch_add returns the old value, hence the + 1. The third of 4 expected entries gives 3 / 4
    // = 0.75; with 0 expected the division is skipped.
    const int count = m_count.fetch_add(1, std::memory_order_acq_rel) + 1;
    const int maxCount = m_maxCount.load(std::memory_order_acquire);
    if (maxCount > 0) m_progress.store(static_cast<float>(count) / static_cast<float>(maxCount), std::memory_order_release);
}

void UnpackCallback::OnFinished(bool result) {
    m_succeeded.store(result, std::memory_order_release);
    // Before done: whoever sees done may already act on the source's absence
    // (a failed package is deleted too, so that it is downloaded again).
    if (m_deleteSource) FilePathUtils::DeleteFile(m_sourcePath);
    // Overrides the ratio whatever the result: an unzip that fails after 1 of 4 entries goes from
    // 0.25 to 1.
    m_progress.store(1.0f, std::memory_order_release);
    m_done.store(true, std::memory_order_release);
}

} // namespace VornEngine::Core
