#pragma once
// A fresh folder per test under the build tree (TAVIK_TEST_TMP), removed at
// the end of the test unless TAVIK_KEEP_TMP is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TAVIK_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path() / "tavik-tests";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = root / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        if (!std::getenv("TAVIK_KEEP_TMP")) {
            std::error_code ec;
            std::filesystem::remove_all(m_path, ec);
        }
    }
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::filesystem::path operator/(const std::string& rel) const { return m_path / rel; }

private:
    std::filesystem::path m_path;
};

} // namespace TestSupport
