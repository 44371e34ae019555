#pragma once
// Starts tools/fake_game_server.py (a process of its own, Debian's python3
// with python3-protobuf) for one test and stops it again. It shares no code
// with the client. Control lines ("push 202", "close rst", "stop", "listen",
// "hold", "release") go to its stdin; its capture records are read back from
// "<capture>.jsonl". The server also ends when this process goes away (its
// stdin closes) or its lifetime runs out, so nothing is left running.
//
//     TestSupport::GameServerProcess server(TestSupport::GameServerOptions{(dir / "gs").string()});
//     TCPSession::Connecte("127.0.0.1", server.port());
//     server.Control("push 202");
//     const int status = server.Stop();   // 0, or 3 when a frame broke its checks
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/PortScriptProcess.h"

extern char** environ;

namespace TestSupport {

struct GameServerOptions {
    std::string capture;   // capture prefix; "" = none (then Records() is empty)
    std::string scenario;  // scenario file; "" = none
    int lifetimeSeconds = 60;
};

class GameServerProcess {
public:
    using Options = GameServerOptions;

    GameServerProcess() : GameServerProcess(GameServerOptions()) {}
    explicit GameServerProcess(Options options) : m_options(std::move(options)) { Start(); }
    ~GameServerProcess() { Stop(); }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    int port() const { return m_port; }

    /// Sends one control line.
    void Control(const std::string& line) {
        const std::string text = line + "\n";
        if (m_stdin < 0 || write(m_stdin, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("GameServerProcess: the control line '" + line + "' could not be sent");
    }

    /// The capture records so far (one JSON object per line).
    std::vector<nlohmann::json> Records() const {
        std::vector<nlohmann::json> out;
        if (m_options.capture.empty()) return out;
        std::ifstream in(m_options.capture + ".jsonl");
        std::string line;
        while (std::getline(in, line)) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) out.push_back(std::move(j));
        }
        return out;
    }
    /// The records of one event ("frame", "violation", "accept", ...), with
    /// for frames only those of `dir` when given.
    std::vector<nlohmann::json> Records(const std::string& event, const std::string& dir = {}) const {
        std::vector<nlohmann::json> out;
        for (auto& r : Records())
            if (r.value("event", "") == event && (dir.empty() || r.value("dir", "") == dir)) out.push_back(std::move(r));
        return out;
    }

    /// Ends the server (closes its stdin) and returns its exit status (-1 when
    /// it had to be killed or was already stopped).
    int Stop() {
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        int result = -1;
        if (m_pid > 0) {
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            pid_t done = 0;
            while ((done = waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
                poll(nullptr, 0, 5);
            if (done == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            } else if (WIFEXITED(status)) {
                result = WEXITSTATUS(status);
            }
            m_pid = -1;
        }
        return result;
    }

private:
    void Start() {
        const std::string script = std::string(TAVIK_SOURCE_DIR) + "/tools/fake_game_server.py";
        std::vector<std::string> args = {TAVIK_PYTHON, script, "--lifetime", std::to_string(m_options.lifetimeSeconds),
                                         "--proto-py", std::string(TAVIK_BINARY_DIR) + "/protocol/py"};
        if (!m_options.capture.empty()) args.insert(args.end(), {"--capture", m_options.capture});
        if (!m_options.scenario.empty()) args.insert(args.end(), {"--scenario", m_options.scenario});
        TestSupport::PortScriptProcess started = TestSupport::StartPortScript(args, "GameServerProcess", script);
        m_pid = started.pid;
        m_stdin = started.stdinFd;
        if (started.port() == 0) {
            Stop();
            throw std::runtime_error("GameServerProcess: no port line from " + script + " (got '" + started.firstLine + "')");
        }
        m_port = started.port();
    }

    Options m_options;
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
};

} // namespace TestSupport
