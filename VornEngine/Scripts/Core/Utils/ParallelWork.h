#pragma once
// Byte work spread over the cores: hashing many files, inflating the entries
// of one archive. Each call starts its threads and joins them before it
// returns; nothing is shared between calls. Any thread.
#include <cstddef>
#include <functional>

namespace VornEngine::ParallelWork {

/// Threads a call uses: the hardware's count, capped at 8 (more only fight
/// over the disk and the allocator), or what SetThreads chose.
unsigned Threads();
/// 1 makes every call run on the calling thread alone; 0 restores the default.
void SetThreads(unsigned threads);

/// Runs work(i) once for every i in [0, count), on up to `threads` threads
/// (the calling thread is one of them); indices are handed out in ascending
/// order. A work item that throws stops the handing out; once all threads
/// are joined, the exception of the lowest index that threw is rethrown.
void For(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);
inline void For(std::size_t count, const std::function<void(std::size_t)>& work) { For(count, Threads(), work); }

} // namespace VornEngine::ParallelWork
