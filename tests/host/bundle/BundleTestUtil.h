#pragma once
// Helpers shared by the bundle and resource tests: log capture, file helpers,
// and driving asynchronous loads to completion without waiting on a clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "host/AsyncOperation.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/Resources.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/LoadWorker.h"

namespace BundleTest {

class LogCapture {
public:
    LogCapture() {
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({type, text});
        });
    }
    ~LogCapture() { Host::Debug::RemoveLogMessageHandler(m_id); }

    std::vector<std::string> Errors() const { return OfType(Host::LogType::Error); }
    std::vector<std::string> Warnings() const { return OfType(Host::LogType::Warning); }
    /// The one error line logged, or "" (with a test failure) when there is not exactly one.
    std::string SingleError() const {
        auto e = Errors();
        EXPECT_EQ(e.size(), 1u) << Joined(e);
        return e.empty() ? std::string() : e.front();
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    std::vector<std::string> OfType(Host::LogType t) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& [type, text] : m_lines)
            if (type == t) out.push_back(text);
        return out;
    }
    mutable std::mutex m_mutex;
    std::vector<std::pair<Host::LogType, std::string>> m_lines;
    int m_id = 0;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Lets the background loader finish what it was given, then runs one main
/// thread drain: that drain completes the operations.
inline void RunLoaderThenDrain() {
    Host::LoadWorker::WaitIdle();
    Host::MainThread::Drain();
}

/// Base fixture: binds the test thread as the main thread, starts and ends
/// with no bundle loaded, no resource root and an empty main-thread queue.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::MainThread::BindCurrentThread();
        Host::LoadWorker::WaitIdle();
        Host::MainThread::Drain();
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }
    void TearDown() override {
        Host::LoadWorker::WaitIdle();
        Host::MainThread::Drain();
        Host::MainThread::Drain();
        Host::AssetBundle::UnloadAllAssetBundles(true);
        Host::Resources::SetRoot("");
    }
};

} // namespace BundleTest
