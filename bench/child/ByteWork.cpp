// The client's byte work as command lines, for bench_zip_md5 to time as whole
// processes beside the system tools:
//   bench_child_bytes --child unzip <archive> <output folder> <threads>
//   bench_child_bytes --child md5 <file>          (prints the digest)
//   bench_child_bytes --child md5many <list>      (NUL-separated paths)
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "Core/Utils/ZipUtils.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Child(int argc, char** argv) {
    const std::string what = argc > 2 ? argv[2] : "";
    if (what == "unzip" && argc == 6) {
        VornEngine::ParallelWork::SetThreads(static_cast<unsigned>(std::stoul(argv[5])));
        return VornEngine::ZipUtils::UnzipFile(argv[3], argv[4]) ? 0 : 1;
    }
    if (what == "md5" && argc == 4) {
        std::printf("%s\n", VornEngine::AppUtils::MD5File(argv[3]).c_str());
        return 0;
    }
    if (what == "md5many" && argc == 4) {
        std::vector<std::string> files;
        std::ifstream list(argv[3]);
        for (std::string line; std::getline(list, line, '\0');)
            if (!line.empty()) files.push_back(line);
        int failed = 0;
        for (const auto& digest : VornEngine::AppUtils::MD5Files(files)) failed += digest.error.empty() ? 0 : 1;
        return failed == 0 && !files.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "bad child command\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv);
    std::fprintf(stderr, "usage: bench_child_bytes --child unzip|md5|md5many ...\n");
    return 2;
}
