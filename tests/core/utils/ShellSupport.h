#pragma once
// Runs the peer tools (zip, unzip, md5sum, python3) that make fixtures and
// check what the client writes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace TestSupport {

struct CommandResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

/// Runs a shell command line, collecting its output.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// Single-quotes a text for the shell.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

/// Runs a Python script (the interpreter the build names) with arguments.
inline CommandResult RunPython(const std::filesystem::path& folder, const std::string& script,
                               const std::vector<std::string>& args = {}) {
    const std::filesystem::path file = folder / "fixture.py";
    std::ofstream(file, std::ios::binary) << script;
    std::string command = std::string(TAVIK_PYTHON) + " " + Quote(file.string());
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    return RunCommand(command);
}

/// Output lines without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Every regular file below a folder, as relative "/"-separated paths, sorted.
inline std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(std::filesystem::relative(item.path(), folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace TestSupport
