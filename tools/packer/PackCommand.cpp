/*
 * Turns a command line into one run of the bundle packer or bundle reader. The arguments are first
 * split into positional values and options, and only then is the command matched together with its
 * count of positional values. A build that succeeds can also leave a stamp and a dependency file,
 * so a build system knows when to run it again. Failures of those two writes are added to the
 * packer's own result, so one error list decides both the closing message and the exit code.
 */
#include "PackCommand.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <span>

#include <fmt/format.h>

#include "host/Files.h"
#include "host/Log.h"
#include "host/bundle/BundleFormat.h"
#include "host/bundle/Packer.h"

namespace Host {

namespace {

namespace fs = std::filesystem;

std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

int ListBundle(const std::string& path) {
    auto bytes = Files::ReadAllBytes(path);
    if (!bytes) {
        Debug::LogError("pack: cannot read " + path);
        return 1;
    }
    std::string error;
    // Parse reports failure through an empty result plus the error text. The span only views the
    // buffer in bytes, which stays alive until the function returns.
    auto contents = BundleFormat::Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
    if (!contents) {
        Debug::LogError(fmt::format("pack: '{}' is not a readable bundle: {}", path, error));
        return 1;
    }
    std::printf("bundle %s\n", contents->bundleName.c_str());
    for (const auto& d : contents->dependencies) std::printf("  depends on %s\n", d.c_str());
    for (const auto& e : contents->entries)
        std::printf("  %-16s %10llu  crc %08x  %s\n", ToString(e.kind).c_str(), static_cast<unsigned long long>(e.size),
                    e.crc32, e.name.c_str());
    return 0;
}

constexpr const char* USAGE =
    "usage:\n"
    "  vorn_pack build <description.json> <output folder> [--clean] [--depfile <file> --stamp <file>]\n"
    "  vorn_pack scripts <script folder> <output folder>\n"
    "  vorn_pack zip <folder> <zip file> [--prefix <entry prefix>]\n"
    "  vorn_pack list <bundle file>\n";

// The stamp and dependency files the build system reads (written atomically);
// a failure is an error of the run.
void WriteOutput(BundlePacker::Result& r, const std::string& path, const std::string& text) {
    Files::IoError error;
    if (!Files::WriteAllBytesAtomic(path, text, &error)) {
        Debug::LogError("pack: " + error.message);
        r.errors.push_back(error.message);
    }
}

} // namespace

int PackCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string& cmd = args[0];
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;
    bool clean = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--clean") {
            clean = true;
        } else if (a == "--depfile" || a == "--stamp" || a == "--prefix") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), USAGE);
                return 2;
            }
            // The increment consumes the value too, so it is not read again as a positional
            // argument.
            flags[a] = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (cmd == "build" && positional.size() == 2) {
        BundlePacker::Result r = BundlePacker::Build(positional[0], positional[1], BundlePacker::Options{clean});
        // The stamp marks a finished build, so a failed one must not touch it. The dependency file
        // sits inside this branch because the stamp's path is its target.
        if (r.ok() && flags.count("--stamp")) {
            WriteOutput(r, flags["--stamp"], "packed\n");
            // Checked again because writing the stamp may just have added an error.
            if (r.ok() && flags.count("--depfile")) {
                std::string dep = DepfileEscape(fs::absolute(flags["--stamp"]).string()) + ":";
                // Each input goes on a continuation line of its own. Stamp /o/s with inputs /a and
                // /b gives "/o/s:" followed by two indented lines, each joined to the one before
                // by a backslash.
                for (const auto& in : r.inputs) dep += " \\\n  " + DepfileEscape(fs::absolute(in).string());
                dep += "\n";
                WriteOutput(r, flags["--depfile"], dep);
            }
        }
        if (r.ok()) std::printf("vorn_pack: wrote %zu files to %s\n", r.outputs.size(), positional[1].c_str());
        else std::fprintf(stderr, "vorn_pack: %zu error(s)\n", r.errors.size());
        return r.ok() ? 0 : 1;
    }
    if (cmd == "scripts" && positional.size() == 2) {
        BundlePacker::Result r = BundlePacker::PackScripts(positional[0], positional[1]);
        if (!r.ok()) std::fprintf(stderr, "vorn_pack: %zu error(s)\n", r.errors.size());
        return r.ok() ? 0 : 1;
    }
    if (cmd == "zip" && positional.size() == 2) {
        std::string error;
        if (!BundlePacker::PackZip(positional[0], positional[1], flags.count("--prefix") ? flags["--prefix"] : "", error)) {
            Debug::LogError("pack: " + error);
            return 1;
        }
        return 0;
    }
    if (cmd == "list" && positional.size() == 1) return ListBundle(positional[0]);
    // Reached by an unknown command and also by a known one with the wrong number of positional
    // values, such as "build" with only a description.
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace Host
