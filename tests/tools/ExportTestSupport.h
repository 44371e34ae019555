/*
 * Reads and writes whole files as raw bytes, finds fixtures below the source folder, and records
 * error and warning lines for tests to search. Paths start at TAVIK_SOURCE_DIR, so the working
 * directory does not matter. Logs keeps a handler registered while it lives; the handler fills two
 * lists under a mutex, and the query methods search copies taken under the same mutex.
 */
#pragma once
// Shared pieces of the export tool tests: fixture paths, file reading, log
// capture and byte comparisons that show line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "host/Log.h"

namespace ExportTest {

inline std::filesystem::path Fixtures() { return std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/tools/fixtures"; }
inline std::string Workbook(const std::string& name) { return (Fixtures() / "workbooks" / name).string(); }
inline std::filesystem::path Expected(const std::string& name) { return Fixtures() / "expected" / name; }
inline std::string SampleLanguageWorkbook() {
    return (std::filesystem::path(TAVIK_SOURCE_DIR) / "content/VornAssets/i18n/Excel/i18n.xlsx").string();
}

// Gives "" for a file that cannot be opened as well as for an empty one, so a test that expects ""
// must check separately that the file exists. Binary mode keeps CR LF as it is.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// The text with CR, LF and tabs made visible, for failure messages.
inline std::string Visible(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

#define EXPECT_SAME_BYTES(actual, expected) \
    EXPECT_TRUE((actual) == (expected)) << "actual:\n" << ExportTest::Visible(actual) << "\nexpected:\n" << ExportTest::Visible(expected)

/// Error and warning lines written while it lives.
class Logs {
public:
    Logs() {
        m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType type) {
            std::lock_guard lock(m_mutex);
            if (type == Host::LogType::Error) m_errors.push_back(text);
            else if (type == Host::LogType::Warning) m_warnings.push_back(text);
        });
    }
    ~Logs() {
        // The handler holds a pointer to this object, so it must be gone before the lists are
        // destroyed.
        Host::Debug::RemoveLogMessageHandler(m_id);
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    std::vector<std::string> warnings() const {
        std::lock_guard lock(m_mutex);
        return m_warnings;
    }
    /// True when one error line holds every part.
    bool HasError(const std::vector<std::string>& parts) const { return Has(errors(), parts); }
    bool HasWarning(const std::vector<std::string>& parts) const { return Has(warnings(), parts); }
    // Errors come first, then warnings, so the order between the two kinds is lost.
    std::string All() const {
        std::string text;
        for (const auto& line : errors()) text += "E: " + line + "\n";
        for (const auto& line : warnings()) text += "W: " + line + "\n";
        return text;
    }

private:
    // The parts are substrings in any order, but one line must hold them all: "sheet 'map'" in one
    // line and "needs 2" in another do not match.
    static bool Has(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
        for (const std::string& line : lines) {
            bool all = true;
            for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    int m_id = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

} // namespace ExportTest
