// Arbitrary bytes unzipped as a downloaded update package (ZipUtils over an
// archive in memory, as the hot update unpacks). Beyond "no crash, no
// sanitizer report": nothing is written outside the output folder (its
// parent holds the output folder and nothing else afterwards, and nothing
// inside it is a link), and OnFinished runs exactly once, with the result the
// call returned.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "Core/Utils/ZipUtils.h"
#include "host/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path g_root;   // holds only the output folder
fs::path g_output;

class Counting : public VornEngine::ZipUtils::UnzipCallback {
public:
    int finished = 0;
    std::optional<bool> result;
    void OnFinished(bool ok) override {
        ++finished;
        result = ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "fuzz_unzip.XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    // The output folder sits two levels down, so that an entry climbing one
    // or two levels would still land in a folder the check can see.
    g_root = fs::path(pattern);
    g_output = g_root / "a" / "out";
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_root, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(g_output, ec);
    Counting callback;
    const bool ok = VornEngine::ZipUtils::UnzipFile(std::span<const std::uint8_t>(data, size), g_output.string(), "",
                                                    &callback);
    if (callback.finished != 1 || callback.result != ok) __builtin_trap();

    // Nothing beside the output folder, at either level above it.
    for (const fs::path& dir : {g_root, g_root / "a"}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path name = entry.path().filename();
            if (!(dir == g_root && name == "a") && !(dir != g_root && name == "out")) __builtin_trap();
        }
    }
    for (auto it = fs::recursive_directory_iterator(g_output); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_symlink()) __builtin_trap();
    fs::remove_all(g_output, ec);
    return 0;
}
