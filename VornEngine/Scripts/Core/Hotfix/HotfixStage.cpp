/*
 * Moves unpacked files from the stage folder into the data set by renames, with a journal file on
 * disk marking that a move is under way. Commit writes the journal and then runs Finish; Recover
 * runs the same Finish when it finds a journal, so a first attempt and a resumed one share one
 * path. An instance holds only paths and the hook, so progress lives on disk and a new instance
 * can go on from there. A failure returns early and leaves the journal for the next start.
 */
#include "Core/Hotfix/HotfixStage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Core/Utils/OutsideName.h"
#include "host/Files.h"
#include "host/Log.h"
#include "host/JsonRead.h"

namespace VornEngine::Core {

namespace fs = std::filesystem;

namespace {

constexpr const char* LOG_PREFIX = "[HotfixUpdate] ";

// Returns false in every case, so a failing step can store its reason and leave in one statement;
// a null pointer just drops the text.
bool SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

bool IsRecord(const std::string& relative) {
    // Exact comparison, so the caller has to pass a path relative to the bundle root with forward
    // slashes, as MoveStaged does through generic_string.
    return std::any_of(HotfixStage::RECORDS.begin(), HotfixStage::RECORDS.end(),
                       [&](const char* record) { return relative == record; });
}

} // namespace

HotfixStage::HotfixStage(std::string dataRoot, std::string platform, Hook hook)
    : m_dataRoot(std::move(dataRoot)), m_platform(std::move(platform)), m_hook(std::move(hook)) {
    // Built from the members because the parameters have already been moved from.
    m_folder = (fs::path(m_dataRoot) / STAGE_FOLDER).string();
    m_journal = (fs::path(m_dataRoot) / JOURNAL_FILE).string();
}

std::string HotfixStage::StagedPath(const std::string& relative) const {
    // With data root "/d", platform "p" and relative "config/a.json" this gives
    // "/d/HotfixStage/p/config/a.json", and BundlePath gives "/d/p/config/a.json".
    return (fs::path(m_folder) / m_platform / relative).string();
}

std::string HotfixStage::BundlePath(const std::string& relative) const {
    return (fs::path(m_dataRoot) / m_platform / relative).string();
}

void HotfixStage::Notify(const std::string& point) const {
    if (m_hook)
        m_hook(point);
}

bool HotfixStage::Clear(std::string* error) const {
    std::error_code ec;
    // Removing a folder that does not exist is no error, so a first run passes here too.
    fs::remove_all(m_folder, ec);
    if (ec)
        return SetError(error, "cannot remove '" + m_folder + "': " + ec.message());
    fs::create_directories(m_folder, ec);
    if (ec)
        return SetError(error, "cannot create '" + m_folder + "': " + ec.message());
    return true;
}

void HotfixStage::Discard() const {
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    if (ec)
        Host::Debug::LogError(std::string(LOG_PREFIX) + "cannot remove '" + m_folder + "': " + ec.message());
}

bool HotfixStage::Commit(const std::string& step, const std::vector<std::string>& packages, std::string* error) const {
    const nlohmann::json journal = {{"step", step}, {"packages", packages}};
    Host::Files::IoError io;
    // Until this write succeeds nothing has been moved, so a failure here leaves the data set
    // untouched.
    if (!Host::Files::WriteAllTextAtomic(m_journal, journal.dump(), &io))
        return SetError(error, io.message);
    Notify(step + ".journal");
    return Finish(step, packages, error);
}

bool HotfixStage::Finish(const std::string& step, const std::vector<std::string>& packages, std::string* error) const {
    // A failed move returns before a package is deleted or the stage removed, so what is still
    // staged stays available for the next attempt.
    if (!MoveStaged(step, error))
        return false;
    for (const std::string& package : packages) {
        // The journal is a file on the device like any other: its names are checked too.
        if (auto path = OutsideName::Below(m_dataRoot, package); path && OutsideName::IsFileName(package))
            Host::Files::DeleteFile(*path);
        else
            Host::Debug::LogWarning(std::string(LOG_PREFIX) + "the commit journal names the package '" +
                                    OutsideName::Printable(package) + "', which is not a file of the data folder");
    }
    Notify(step + ".cleanup");
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    if (ec)
        return SetError(error, "cannot remove '" + m_folder + "': " + ec.message());
    Host::Files::IoError io;
    // A false result without an error code is not treated as a failure; only a set code is.
    if (!Host::Files::DeleteFile(m_journal, &io) && io.code)
        return SetError(error, io.message);
    return true;
}

bool HotfixStage::MoveStaged(const std::string& step, std::string* error) const {
    const fs::path staged = fs::path(m_folder) / m_platform;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(m_folder, ec))
        if (item.path().filename() != m_platform)
            Host::Debug::LogWarning(std::string(LOG_PREFIX) + "'" + item.path().filename().string() +
                                    "' of the unpacked data is not below '" + m_platform + "/' and is left out");
    std::vector<std::string> files;
    if (fs::is_directory(staged, ec)) {
        for (auto it = fs::recursive_directory_iterator(staged, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // symlink_status does not follow links, so a link in the stage is not moved. Folders
            // are not collected either; the loop below creates the ones it needs.
            if (it->symlink_status().type() == fs::file_type::regular)
                files.push_back(it->path().lexically_relative(staged).generic_string());
        }
    }
    if (ec)
        return SetError(error, "cannot list '" + staged.string() + "': " + ec.message());
    // Data files first, then the records: a data set whose records are new is whole.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        // A record sorts after every data file whatever its name: "config/VersionConfig.json"
        // comes after "ui/a.bin". Files of the same kind go by name, which keeps the order the
        // same in each run.
        const bool ra = IsRecord(a), rb = IsRecord(b);
        return ra != rb ? rb : a < b;
    });
    bool recordsMoved = false;
    for (const std::string& relative : files) {
        const bool record = IsRecord(relative);
        const fs::path target = fs::path(BundlePath(relative));
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return SetError(error, "cannot create '" + target.parent_path().string() + "': " + ec.message());
        // Stage and bundle root both lie below the data root, so the file is renamed over its old
        // version rather than copied.
        fs::rename(staged / relative, target, ec);
        if (ec)
            return SetError(error, "cannot move '" + (staged / relative).string() + "' to '" + target.string() +
                                       "': " + ec.message());
        if (record)
            recordsMoved = true;
        else
            Notify(step + ".move");
    }
    if (recordsMoved)
        Notify(step + ".records");
    return true;
}

bool HotfixStage::Recover(std::string* error) const {
    if (Host::Files::FileExists(m_journal)) {
        // These defaults stand when the journal holds nothing usable: the staged files are still
        // moved, and no package is deleted.
        std::string step = "commit";
        std::vector<std::string> packages;
        try {
            const nlohmann::json journal = Host::JsonRead::Parse(Host::Files::ReadAllText(m_journal).value_or("{}"));
            step = journal.value("step", step);
            packages = journal.value("packages", packages);
        } catch (const std::exception& e) {
            // The journal is written atomically; a damaged one still says a commit was under way.
            Host::Debug::LogWarning(std::string(LOG_PREFIX) + "the commit journal cannot be read (" + e.what() +
                                    "); the commit is finished without deleting packages");
        }
        Host::Debug::Log(std::string(LOG_PREFIX) + "finishing the " + step + " commit an earlier run left");
        if (!Finish(step, packages, error))
            return false;
    }
    Sweep();
    return true;
}

void HotfixStage::Sweep() const {
    std::error_code ec;
    const fs::path bundle = fs::path(m_dataRoot) / m_platform;
    // Paths are collected first and deleted afterwards, so no folder changes while it is being
    // iterated.
    std::vector<fs::path> leftovers;
    if (fs::is_directory(bundle, ec)) {
        for (auto it = fs::recursive_directory_iterator(bundle, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& path = it->path();
            if (it->symlink_status().type() == fs::file_type::regular && path.extension() == ".unzip-tmp")
                leftovers.push_back(path);
        }
    }
    // Looks only at the top level of the data root. A ".download" file that holds bytes is kept,
    // and so is one whose size cannot be read.
    for (const auto& item : fs::directory_iterator(m_dataRoot, ec)) {
        std::error_code sizeError;
        if (item.symlink_status().type() == fs::file_type::regular && item.path().extension() == ".download" &&
            fs::file_size(item.path(), sizeError) == 0 && !sizeError)
            leftovers.push_back(item.path());
    }
    for (const fs::path& path : leftovers) {
        Host::Debug::Log(std::string(LOG_PREFIX) + "removing the leftover '" + path.string() + "'");
        Host::Files::DeleteFile(path);
    }
}

} // namespace VornEngine::Core
