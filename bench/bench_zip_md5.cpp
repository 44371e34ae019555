// Unzip and MD5 throughput against the system tools, measured in the same run
// on the same files:
//   - unzip of a 50 MB archive of 2,000 files made by `zip -r`, against `unzip -q`;
//   - MD5 of a 200 MB file, against `md5sum`.
// Each side runs a few times and its best time counts, so both read from a warm
// page cache. Targets: unzip within 1.3x of the tool, MD5 within 1.1x.
//
// Usage: bench_zip_md5 [--quick] [--keep]   (--quick: a tenth of the sizes)
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ZipUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int RUNS = 3;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return status;
}

double Seconds(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best of RUNS, with `prepare` (not timed) before each run.
double Best(const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < RUNS; ++i) {
        prepare();
        best = std::min(best, Seconds(work));
    }
    return best;
}

// File content that compresses like game data: text-like runs mixed with noise.
std::string Content(std::mt19937& engine, std::size_t size, bool binary) {
    std::string bytes(size, '\0');
    if (binary) {
        for (char& c : bytes)
            c = static_cast<char>(engine() & 0xFF);
        return bytes;
    }
    static const char WORDS[] = "local function return end then if else for in pairs ipairs nil true false ";
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (engine() % 8 == 0) ? static_cast<char>('a' + engine() % 26) : WORDS[engine() % (sizeof WORDS - 1)];
    return bytes;
}

void Report(const char* what, double ours, double tool, double target, const char* toolName) {
    const double ratio = ours / tool;
    std::printf("%-34s client %8.3f s   %-9s %8.3f s   ratio %5.2fx   target <= %.1fx   %s\n", what, ours, toolName, tool,
                ratio, target, ratio <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        quick = quick || arg == "--quick";
        keep = keep || arg == "--keep";
    }
    const int fileCount = quick ? 200 : 2000;
    const std::size_t fileSize = 25 * 1024;                        // 2,000 x 25 KiB = 50 MB
    const std::size_t md5Size = (quick ? 20u : 200u) * 1000 * 1000; // 200 MB

    const fs::path root = fs::path(TAVIK_BINARY_DIR) / "bench-tmp" / "zip_md5";
    fs::remove_all(root);
    fs::create_directories(root / "src" / "Android");

    // The tree: 40 folders of 50 files, half text-like and half binary.
    std::mt19937 engine(1234);
    for (int i = 0; i < fileCount; ++i) {
        fs::path folder = root / "src" / "Android" / ("folder" + std::to_string(i % 40));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(i) + ".bytes"), std::ios::binary)
            << Content(engine, fileSize, i % 2 == 1);
    }
    const std::string archive = (root / "data.zip").string();
    if (Shell("cd " + Quote((root / "src").string()) + " && zip -q -r " + Quote(archive) + " Android") != 0) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }
    std::printf("archive: %d files, %.1f MB of data, %.1f MB zipped\n", fileCount,
                fileCount * fileSize / 1e6, static_cast<double>(fs::file_size(archive)) / 1e6);

    const fs::path ours = root / "out-client";
    const fs::path tool = root / "out-tool";
    bool unzipOk = true;
    const double unzipTool = Best([&] { fs::remove_all(tool); },
                                  [&] { unzipOk = Shell("unzip -q -o " + Quote(archive) + " -d " + Quote(tool.string())) == 0 && unzipOk; });
    const double unzipOurs = Best([&] { fs::remove_all(ours); },
                                  [&] { unzipOk = VornEngine::ZipUtils::UnzipFile(archive, ours.string()) && unzipOk; });
    if (!unzipOk || Shell("diff -rq " + Quote(ours.string()) + " " + Quote(tool.string())) != 0) {
        std::fprintf(stderr, "an unzip failed, or the two unzips differ\n");
        return 1;
    }

    const fs::path big = root / "big.bin";
    {
        std::ofstream out(big, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t written = 0; written < md5Size; written += block.size()) {
            for (char& c : block)
                c = static_cast<char>(engine() & 0xFF);
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), md5Size - written)));
        }
    }
    std::string digest;
    const double md5Tool = Best([] {}, [&] { Shell("md5sum " + Quote(big.string()) + " > /dev/null"); });
    const double md5Ours = Best([] {}, [&] { digest = VornEngine::AppUtils::MD5File(big.string()); });

    std::printf("MD5 of %.0f MB: %s\n", md5Size / 1e6, digest.c_str());
    if (Shell("echo " + Quote(digest + "  " + big.string()) + " | md5sum -c --status") != 0) {
        std::fprintf(stderr, "the client's MD5 differs from md5sum's\n");
        return 1;
    }
    Report("unzip 2,000 files / 50 MB", unzipOurs, unzipTool, 1.3, "unzip -q");
    Report("MD5 of a 200 MB file", md5Ours, md5Tool, 1.1, "md5sum");
    std::printf("client unzip %.0f MB/s, client MD5 %.0f MB/s\n", fileCount * fileSize / 1e6 / unzipOurs,
                md5Size / 1e6 / md5Ours);

    if (!keep)
        fs::remove_all(root);
    return 0;
}
