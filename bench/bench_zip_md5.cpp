// Unzip and MD5 against the system tools, each side a whole process on the
// same files, over paired runs (see BenchSupport.h):
//   - unzip of a 50 MB archive of 2,000 files made by `zip -r`, against
//     `unzip -q`, with the client's unpack on all its threads and on one;
//   - MD5 of one 200 MB file, against `md5sum`;
//   - MD5 of 2,000 files of 100 KB (200 MB), against `md5sum` over the same
//     files, with the client's hashing on all its threads.
// The client's side is a small program over the client's code
// (bench/child/ByteWork.cpp), started per run, so its start-up and its first
// call are part of its time, as they are for the tools. Targets in bench/README.md.
//
// Usage: bench_zip_md5 [--quick] [--keep] [--pairs N]   (--quick: a tenth of the sizes)
#include "BenchSupport.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "Core/Utils/ZipUtils.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// File content that compresses like game data: text-like runs mixed with noise.
std::string Content(std::mt19937_64& engine, std::size_t size, bool binary) {
    std::string bytes(size, '\0');
    if (binary) {
        for (std::size_t i = 0; i < size; i += 8) {
            const std::uint64_t word = engine();
            std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(8, size - i));
        }
        return bytes;
    }
    static const char WORDS[] = "local function return end then if else for in pairs ipairs nil true false ";
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t r = engine();
        bytes[i] = (r % 8 == 0) ? static_cast<char>('a' + (r >> 8) % 26) : WORDS[(r >> 16) % (sizeof WORDS - 1)];
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, keep = false;
    int pairs = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        quick = quick || arg == "--quick";
        keep = keep || arg == "--keep";
        if (arg == "--pairs" && i + 1 < argc) pairs = std::max(1, std::atoi(argv[++i]));
    }
    if (quick) pairs = std::min(pairs, 5);
    const int fileCount = quick ? 200 : 2000;
    const std::size_t fileSize = 25 * 1024;                         // 2,000 x 25 KiB = 50 MB
    const std::size_t md5Size = (quick ? 20u : 200u) * 1000 * 1000;  // 200 MB
    const std::size_t manySize = 100 * 1000;                         // 2,000 x 100 KB = 200 MB
    // The client's side runs in a small program of its own (bench/child), so
    // that what is timed is the byte work and a process start, not the start
    // of the whole game.
    const std::string self = (fs::path(Bench::Self()).parent_path() / "bench_child_bytes").string();
    const unsigned threads = VornEngine::ParallelWork::Threads();
    Bench::PrintMachine();

    const fs::path root = fs::path(TAVIK_BINARY_DIR) / "bench-tmp" / "zip_md5";
    fs::remove_all(root);
    fs::create_directories(root / "src" / "Android");

    // The tree: 40 folders of 50 files, half text-like and half binary.
    std::mt19937_64 engine(1234);
    for (int i = 0; i < fileCount; ++i) {
        fs::path folder = root / "src" / "Android" / ("folder" + std::to_string(i % 40));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(i) + ".bytes"), std::ios::binary)
            << Content(engine, fileSize, i % 2 == 1);
    }
    const std::string archive = (root / "data.zip").string();
    if (!Bench::RunCommand("cd " + Bench::Quote((root / "src").string()) + " && zip -q -r " + Bench::Quote(archive) + " Android").ok) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }
    std::printf("archive: %d files, %.1f MB of data, %.1f MB zipped; client threads %u; %d pairs each\n", fileCount,
                fileCount * fileSize / 1e6, static_cast<double>(fs::file_size(archive)) / 1e6, threads, pairs);

    const fs::path ours = root / "out-client";
    const fs::path tool = root / "out-tool";
    auto clear = [&] {
        fs::remove_all(ours);
        fs::remove_all(tool);
    };
    auto unzipTool = [&] { return Bench::RunCommand("unzip -q -o " + Bench::Quote(archive) + " -d " + Bench::Quote(tool.string())); };
    auto unzipOurs = [&](unsigned n) {
        return [&, n] {
            return Bench::RunCommand(Bench::Quote(self) + " --child unzip " + Bench::Quote(archive) + " " +
                                     Bench::Quote(ours.string()) + " " + std::to_string(n));
        };
    };
    const Bench::Paired unzipMany = Bench::RunPaired(pairs, unzipOurs(threads), unzipTool, clear);
    clear();
    if (!unzipMany.ok || !unzipOurs(threads)().ok || !unzipTool().ok || !Bench::RunCommand("diff -rq " + Bench::Quote(ours.string()) + " " + Bench::Quote(tool.string())).ok) {
        std::fprintf(stderr, "an unzip failed, or the two unzips differ\n");
        return 1;
    }
    const Bench::Paired unzipOne = Bench::RunPaired(pairs, unzipOurs(1), unzipTool, clear);
    clear();

    const fs::path big = root / "big.bin";
    {
        std::ofstream out(big, std::ios::binary);
        for (std::size_t written = 0; written < md5Size; written += 1 << 20) {
            const std::string block = Content(engine, std::min<std::size_t>(1 << 20, md5Size - written), true);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const std::string bigName = Bench::Quote(big.string());
    const Bench::Paired md5One = Bench::RunPaired(
        pairs, [&] { return Bench::RunCommand(Bench::Quote(self) + " --child md5 " + bigName + " > /dev/null"); },
        [&] { return Bench::RunCommand("md5sum " + bigName + " > /dev/null"); });
    if (!md5One.ok ||
        !Bench::RunCommand("echo \"$(" + Bench::Quote(self) + " --child md5 " + bigName + ")  " + big.string() +
                           "\" | md5sum -c --status")
             .ok) {
        std::fprintf(stderr, "the client's MD5 differs from md5sum's\n");
        return 1;
    }
    fs::remove(big);

    const fs::path manyRoot = root / "many";
    const fs::path list = root / "many.list";
    {
        std::ofstream names(list, std::ios::binary);
        for (int i = 0; i < fileCount; ++i) {
            const fs::path file = manyRoot / ("folder" + std::to_string(i % 40)) / ("file" + std::to_string(i) + ".bytes");
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << Content(engine, manySize, true);
            names << file.string() << '\0';
        }
    }
    const std::string listName = Bench::Quote(list.string());
    const Bench::Paired md5Many = Bench::RunPaired(
        pairs, [&] { return Bench::RunCommand(Bench::Quote(self) + " --child md5many " + listName); },
        [&] { return Bench::RunCommand("xargs -0 -a " + listName + " md5sum > /dev/null"); });

    bool met = true;
    met &= Bench::ReportAtMost("unzip 2,000 files / 50 MB, all threads", "unzip -q", unzipMany, 0.35);
    met &= Bench::ReportAtMost("unzip 2,000 files / 50 MB, one thread", "unzip -q", unzipOne, 0.8);
    met &= Bench::ReportAtMost("MD5 of one 200 MB file", "md5sum", md5One, 1.02);
    met &= Bench::ReportAtMost("MD5 of 2,000 files / 200 MB, all threads", "md5sum", md5Many, 0.35);
    std::printf("(the figures are for %s sizes)\n", quick ? "a tenth of the" : "the full");
    if (!keep) fs::remove_all(root);
    return met ? 0 : 2;
}
