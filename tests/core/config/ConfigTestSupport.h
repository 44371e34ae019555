/*
 * The constructor saves the process-wide paths, playing flag and resource root before replacing
 * them, and the destructor puts them back in reverse order. Tests get their file locations from
 * the path getters and fill them through Write. Since the settings are global, overlapping objects
 * must be destroyed in the reverse order of their creation.
 */
#pragma once
// Points the application folders and the built-in resources at a scratch
// folder for one test and puts them back afterwards.
#include "host/Application.h"
#include "host/Resources.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

class ScratchApplication {
public:
    ScratchApplication() {
        m_oldPaths = {Host::Application::persistentDataPath(), Host::Application::streamingAssetsPath(),
                      Host::Application::dataPath(), Host::Application::temporaryCachePath()};
        m_oldPlaying = Host::Application::isPlaying();
        m_oldResources = Host::Resources::root();
        std::filesystem::create_directories(m_dir / "persistent");
        std::filesystem::create_directories(m_dir / "streaming");
        std::filesystem::create_directories(m_dir / "data");
        std::filesystem::create_directories(m_dir / "resources");
        // The order must match the one used for m_oldPaths. The cache folder is only named here,
        // not created.
        Host::Application::SetPaths({(m_dir / "persistent").string(), (m_dir / "streaming").string(),
                                     (m_dir / "data").string(), (m_dir / "cache").string()});
        Host::Application::SetPlaying(true);
        Host::Resources::SetRoot((m_dir / "resources").string());
    }
    // The body runs before m_dir is destroyed, so the globals no longer point into the scratch
    // folder by then.
    ~ScratchApplication() {
        Host::Resources::SetRoot(m_oldResources);
        Host::Application::SetPlaying(m_oldPlaying);
        Host::Application::SetPaths(m_oldPaths);
    }
    ScratchApplication(const ScratchApplication&) = delete;
    ScratchApplication& operator=(const ScratchApplication&) = delete;

    std::filesystem::path persistent() const { return m_dir / "persistent"; }
    // Not created by the constructor; Write creates it along with a file's other parent folders.
    std::filesystem::path bundleRoot() const { return m_dir / "persistent" / "Android"; }
    std::filesystem::path resources() const { return m_dir / "resources"; }
    std::filesystem::path data() const { return m_dir / "data"; }
    std::filesystem::path root() const { return m_dir.path(); }

    /// Writes a file below the scratch folder (parents created).
    static void Write(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes exactly as given, and opening replaces earlier content.
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

private:
    TempDir m_dir;
    Host::ApplicationPaths m_oldPaths;
    bool m_oldPlaying = false;
    std::string m_oldResources;
};

} // namespace TestSupport
