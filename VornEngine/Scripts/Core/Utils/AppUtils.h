#pragma once
// Where each kind of data lives on the device and in the authoring project,
// MD5 digests, and the store page.
//
// The folders come from the host's application paths: the path operations
// run on the main thread (a worker is handed the paths it needs). MD5 and
// MD5File are stateless and run on any thread.
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

namespace VornEngine {

/// Failure of AppUtils::MD5File; the message is "md5file() fail, error:" + the cause.
class MD5FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppUtils {
public:
    // Authoring project (data path = the application's data folder).
    /// <data path>/VornAssets
    static std::string VornAssetsRootDirectory();
    static std::string TableExcelDirectory();
    static std::string TableDataDirectory();
    /// VornAssets/Table/Data, relative: table data inside bundles.
    static std::string TableDataBundleRootDirectory();
    static std::string TableObjectDirectory();
    static std::string i18nExcelFilePath();
    static std::string i18nDataDirectory();
    static std::string i18nIndexDirectory();

    // Device data layout.
    /// <persistent data>/Android while the application plays (outside play
    /// mode, for tools: <streaming assets>/Android).
    static std::string BundleRootDirectory();
    /// <bundle root>/config
    static std::string ConfigDataDirectory();
    static std::string DBDataDirectory();
    /// The packaged read-only data followed by "/" (<data path>/Raw/ on iOS).
    static std::string AppRawPath();
    static std::string ConfigRawDirectory();
    /// "Config": the built-in resource folder of configuration records.
    static std::string ConfigResourceDirectory();
    /// <data path>/VornAssets/Config
    static std::string ConfigEditorDirectory();
    static std::string DBEditorDirectory();
    /// The persistent data folder itself (hot-update zips, purchase orders).
    static std::string DataRootDirectory();
    static std::string EditorPersistentDataRootDirectory();
    static std::string EditorResourceConfigRootDirectory();
    static std::string BuildRootDirectory();
    /// <build root>/<version text> of a Core::VersionConfig (its
    /// ToVersionString()). A template so that this folder, which the
    /// configuration records read through, does not include them.
    template <class VersionConfig>
    static std::string BuildVersionRootDirectory(const VersionConfig& version) {
        return CombinePath(BuildRootDirectory(), version.ToVersionString());
    }
    /// <build version root>/<resource text> (ToResourceString()).
    template <class VersionConfig>
    static std::string BuildVersionResourceRootDirectory(const VersionConfig& version) {
        return CombinePath(BuildVersionRootDirectory(version), version.ToResourceString());
    }

    /// MD5 of the UTF-8 bytes of the text as 32 lower-case hexadecimal digits.
    static std::string MD5(std::string_view source);
    /// MD5 of the file's bytes as 32 lower-case hexadecimal digits; throws
    /// MD5FileError on any failure. Any thread.
    static std::string MD5File(const std::string& file);

    /// One file's result in MD5Files: its digest, or the MD5FileError text.
    struct FileDigest {
        std::string md5;
        std::string error;  // empty when md5 holds the digest
    };
    /// MD5File of every listed file, spread over ParallelWork's threads; a
    /// path listed twice is hashed once. Result i belongs to files[i], the
    /// same as MD5File(files[i]) on one thread would give. Never throws for
    /// a file (its error goes into its result). Any thread.
    static std::vector<FileDigest> MD5Files(const std::vector<std::string>& files);

    /// Opens the store's details page of this application through an Android
    /// view intent: "market://details?id=" + the application identifier.
    static void OpenGooglePlayStore();
    /// Does nothing (there is no such store on this platform).
    static void OpenAppStore();

private:
    /// FilePathUtils::Combine of two parts.
    static std::string CombinePath(const std::string& a, const std::string& b);
};

} // namespace VornEngine
