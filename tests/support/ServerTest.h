#pragma once
// A test fixture for network tests of any folder: one loopback server per
// test suite (its requests and faults cleared, and its /files/ root set to the
// test's own folder, before each test) and an engine per test, whose frames
// deliver what the transfers report.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <memory>
#include <string>

#include "host/Log.h"
#include "host/scene/Engine.h"
#include "tests/support/HttpServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace TestSupport {

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<TestSupport::HttpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override {
        server().Clear();
        server().SetRoot(dir.str());
    }

    static TestSupport::HttpServer& server() { return *s_server; }
    bool StepUntil(const std::function<bool()>& done) { return TestSupport::StepUntil(engine, done); }
    /// Writes a file under the served folder (served at /files/<name>).
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    inline static std::unique_ptr<TestSupport::HttpServer> s_server;
    Host::Engine engine;
    TestSupport::TempDir dir;
};

/// A loopback port that nothing listens on (bound, then closed).
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace TestSupport
