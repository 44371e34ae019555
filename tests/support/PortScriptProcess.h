#pragma once
// Starts a loopback test server script as a process of its own: stdin and
// stdout on pipes, its first line ("PORT <n>") read within 10 s. The caller
// keeps the process id and the stdin pipe (closing it ends the server).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

struct PortScriptProcess {
    pid_t pid = -1;
    int stdinFd = -1;
    /// The first line printed; "" when nothing came within the time.
    std::string firstLine;
    /// The port of a "PORT <n>" first line; 0 otherwise.
    int port() const { return firstLine.rfind("PORT ", 0) == 0 ? std::stoi(firstLine.substr(5)) : 0; }
};

/// `args[0]` is the program. Throws `who` + ": pipe failed" or ": could not
/// start <script>" when the process cannot be made.
inline PortScriptProcess StartPortScript(std::vector<std::string> args, const std::string& who,
                                         const std::string& script) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error(who + ": pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    PortScriptProcess started;
    const int rc = posix_spawn(&started.pid, args.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    started.stdinFd = in[1];
    if (rc != 0) {
        close(out[0]);
        close(in[1]);
        throw std::runtime_error(who + ": could not start " + script);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started.firstLine.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[64];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        started.firstLine.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    return started;
}

} // namespace TestSupport
