#pragma once
// Starts tests/support/http_server.py on a loopback port for one test (or one
// suite) and stops it again. The server also ends on its own when this
// process goes away (its stdin closes) or its lifetime runs out, so nothing
// is left running.
//
//     TestSupport::HttpServer server(dir.str());
//     server.SetFault("/files/a.zip", "reset", {{"after", 500}});
//     ... request server.Url("/files/a.zip") ...
//     EXPECT_EQ(server.Requests()[0].range, "bytes=0-");
//
// Control calls are blocking HTTP requests on the calling thread.
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/PortScriptProcess.h"

extern char** environ;

namespace TestSupport {

/// One request the server saw.
struct RecordedRequest {
    std::string method;
    std::string path;   // with the query
    std::string range;  // the Range header, "" without one
    int status = 0;     // the status the server answered (0: none yet, or the connection was cut first)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::int64_t sent = 0;  // body bytes written, for the "endless" fault

    /// The header's value (name compared without case), "" when absent.
    std::string Header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (SameName(k, name)) return v;
        return {};
    }
    bool HasHeader(const std::string& name) const {
        for (const auto& h : headers)
            if (SameName(h.first, name)) return true;
        return false;
    }

private:
    static bool SameName(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
        return true;
    }
};

/// A certificate and key (PEM files) for a server that speaks HTTPS only.
struct TlsFiles {
    std::string certPath;
    std::string keyPath;
};

class HttpServer {
public:
    /// Starts the server serving `root` under /files/ (may be empty); with
    /// `tls` it speaks HTTPS, and its own control calls trust that certificate.
    /// With `logPath` every answered request is appended there as a JSON line.
    explicit HttpServer(const std::string& root = {}, int lifetimeSeconds = 120, TlsFiles tls = {},
                        std::string logPath = {})
        : m_tls(std::move(tls)), m_logPath(std::move(logPath)) {
        Start(root, lifetimeSeconds);
    }
    ~HttpServer() { Stop(); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:<port>" (https with TLS) followed by path.
    std::string Url(const std::string& path) const {
        return std::string(m_tls.certPath.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    /// Serves another folder under /files/.
    void SetRoot(const std::string& root) { Control("/_control/root", nlohmann::json{{"root", root}}); }
    /// Sets the fault of the path, replacing its earlier one (see http_server.py for
    /// the modes and their parameters; "times" limits it to that many requests).
    void SetFault(const std::string& path, const std::string& mode, nlohmann::json params = nlohmann::json::object()) {
        params["path"] = path;
        params["mode"] = mode;
        Control("/_control/fault", params);
    }
    /// One reply of a path's queue (the last one repeats).
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;
        bool cut = false;  // close the connection without an answer
    };
    /// Queues the path's replies, replacing its earlier ones.
    void SetReplies(const std::string& path, const std::vector<Reply>& replies) {
        nlohmann::json list = nlohmann::json::array();
        for (const Reply& r : replies)
            list.push_back({{"status", r.status}, {"body", r.body}, {"delay_ms", r.delayMs}, {"cut", r.cut}});
        Control("/_control/replies", nlohmann::json{{"path", path}, {"replies", list}});
    }
    /// Portal mode with a scenario (see http_server.py: "game_server",
    /// "files_path", "hotfix_root", "accounts", "routes" with per-request steps).
    void SetScenario(const nlohmann::json& scenario) { Control("/_control/scenario", scenario); }
    /// Forgets every recorded request, fault and reply.
    void Clear() { Control("/_control/clear", nlohmann::json::object()); }

    /// The requests seen so far, oldest first.
    std::vector<RecordedRequest> Requests() const {
        const nlohmann::json list = Control("/_control/requests", nullptr);
        std::vector<RecordedRequest> out;
        for (const auto& item : list) {
            RecordedRequest r;
            r.method = item.at("method").get<std::string>();
            r.path = item.at("path").get<std::string>();
            if (!item.at("range").is_null()) r.range = item.at("range").get<std::string>();
            if (!item.at("status").is_null()) r.status = item.at("status").get<int>();
            for (const auto& h : item.at("headers")) r.headers.emplace_back(h.at(0).get<std::string>(), h.at(1).get<std::string>());
            r.body = Base64Decode(item.at("body_b64").get<std::string>());
            if (item.contains("sent")) r.sent = item.at("sent").get<std::int64_t>();
            out.push_back(std::move(r));
        }
        return out;
    }
    /// The requests of one path (with its query), oldest first.
    std::vector<RecordedRequest> RequestsFor(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (auto& r : Requests())
            if (r.path == path) out.push_back(std::move(r));
        return out;
    }

    /// The bytes /blob/<n> serves: byte i is (i * 31 + 7) % 251.
    static std::string Blob(std::size_t n) {
        std::string out(n, '\0');
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i % 251 * 31 + 7) % 251);
        return out;
    }

    static std::string Base64Encode(const std::string& bytes) {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        std::size_t i = 0;
        for (; i + 2 < bytes.size(); i += 3) {
            const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
            out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
        }
        if (i + 1 == bytes.size()) {
            const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
            out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
        } else if (i + 2 == bytes.size()) {
            const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
        }
        return out;
    }

    static std::string Base64Decode(const std::string& text) {
        auto value = [](char c) -> int {
            if (c >= 'A' && c <= 'Z') return c - 'A';
            if (c >= 'a' && c <= 'z') return c - 'a' + 26;
            if (c >= '0' && c <= '9') return c - '0' + 52;
            if (c == '+') return 62;
            if (c == '/') return 63;
            return -1;
        };
        std::string out;
        int buffer = 0, bits = 0;
        for (char c : text) {
            const int v = value(c);
            if (v < 0) continue;
            buffer = (buffer << 6) | v;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += static_cast<char>((buffer >> bits) & 0xFF);
            }
        }
        return out;
    }

private:
    void Start(const std::string& root, int lifetimeSeconds) {
        const std::string script = std::string(TAVIK_SOURCE_DIR) + "/tests/support/http_server.py";
        std::vector<std::string> args = {TAVIK_PYTHON, script, "--lifetime", std::to_string(lifetimeSeconds)};
        if (!root.empty()) {
            args.push_back("--root");
            args.push_back(root);
        }
        if (!m_logPath.empty()) {
            args.push_back("--log");
            args.push_back(m_logPath);
        }
        if (!m_tls.certPath.empty()) {
            args.push_back("--tls");
            args.push_back(m_tls.certPath);
            args.push_back(m_tls.keyPath);
        }
        TestSupport::PortScriptProcess started = TestSupport::StartPortScript(args, "HttpServer", script);
        m_pid = started.pid;
        m_stdin = started.stdinFd;
        if (started.port() == 0) {
            Stop();
            throw std::runtime_error("HttpServer: no port line from " + script + " (got '" + started.firstLine + "')");
        }
        m_port = started.port();
    }

    void Stop() {
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    static size_t Collect(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    }

    /// POSTs the JSON (GET when null) to a control path and returns the reply.
    nlohmann::json Control(const std::string& path, const nlohmann::json& body) const {
        CURL* easy = curl_easy_init();
        std::string reply;
        const std::string url = Url(path);
        const std::string text = body.is_null() ? std::string() : body.dump();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
        if (!m_tls.certPath.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_tls.certPath.c_str());  // verified, against this CA
        if (!body.is_null()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, text.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
        }
        const CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (code != CURLE_OK) throw std::runtime_error("HttpServer: control " + path + " failed: " + curl_easy_strerror(code));
        nlohmann::json parsed = nlohmann::json::parse(reply);
        if (parsed.is_object() && parsed.contains("ok") && !parsed["ok"].get<bool>())
            throw std::runtime_error("HttpServer: control " + path + ": " + parsed.value("error", std::string()));
        return parsed;
    }

    TlsFiles m_tls;
    std::string m_logPath;
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
};

} // namespace TestSupport
