/*
 * Turns the arguments of two export tools into option structures, runs the exports and maps the
 * outcome to an exit status. Both entry points take the same path: CommandLine sorts the
 * arguments, --data-path is applied, a configuration may be read, and the settled options go to
 * ExportTable or I18n::RunExport. An ExportLog local to the call is passed down and consulted at
 * the end, so an error logged deep inside an export still changes the status. The --data-path step
 * has to come before the default folders are asked for, because it changes the application paths
 * held by the host.
 */
#include "ExportMain.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "Core/Config/Config.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/i18n/i18nConfig.h"
#include "I18nExport.h"
#include "TableExport.h"
#include "host/Application.h"

namespace VornEngine::Core::Excel {

namespace {

namespace fs = std::filesystem;

// Options of the form --name value, and positional arguments.
struct CommandLine {
    // Keyed by the option with its leading dashes, as in "--only". A repeated option keeps its
    // last value.
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
    // Empty after a complete parse. Parsing stops at the first error, so the other two members may
    // then be incomplete and callers test this one first.
    std::string error;

    // An option takes the next argument as its value whatever it looks like: "--only --config"
    // stores "--config" as the value of --only. There are no options without a value.
    CommandLine(const std::vector<std::string>& args, const std::vector<std::string>& known) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg.rfind("--", 0) != 0) {
                positional.push_back(arg);
                continue;
            }
            if (std::find(known.begin(), known.end(), arg) == known.end()) {
                error = "unknown option " + arg;
                return;
            }
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return;
            }
            // The increment consumes the value, so the loop does not see it again as a positional
            // argument.
            values[arg] = args[++i];
        }
    }
    // An absent option gives nullopt, which callers can tell apart from an option given with an
    // empty value.
    std::optional<std::string> Get(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// The comma added to the text flushes the last item without extra code after the loop. Empty items
// are dropped and blanks are kept: "A,,B" gives A and B, and an empty text gives no items.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (char c : text + ",") {
        if (c == ',') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

// SetPaths receives a whole ApplicationPaths, so the three other paths are read back first and
// passed on with their current values.
void UseDataPath(const std::string& dataPath) {
    Host::ApplicationPaths paths;
    paths.persistentDataPath = Host::Application::persistentDataPath();
    paths.streamingAssetsPath = Host::Application::streamingAssetsPath();
    paths.temporaryCachePath = Host::Application::temporaryCachePath();
    paths.dataPath = dataPath;
    Host::Application::SetPaths(paths);
}

// Accepts the extension in either case. Names starting with "~$" are the owner files Excel puts
// beside an open workbook; they carry the same extension but hold no sheets.
bool IsWorkbookName(const fs::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can have for non-ASCII names.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string name = file.filename().string();
    return (extension == ".xlsx" || extension == ".xls") && name.rfind("~$", 0) != 0;
}

// Returns the bad-usage status so that callers can report and leave in one return statement.
int Usage(const std::string& tool, const std::string& error, const std::string& usage) {
    std::cerr << tool << ": " << error << "\nusage: " << usage << "\n";
    return 2;
}

} // namespace

// Bad arguments, an unreadable configuration or a failed language index end the run before any
// table is exported. From the workbook loop on, a failure is logged and the next workbook still
// gets its turn.
int TableExportMain(const std::vector<std::string>& args) {
    using namespace Excel2Table;
    static const std::string USAGE =
        "vorn_tableexport [--config TableConfig.json] [--data-path P] [--excel-dir D] [--data-out D] [--lua-out D] "
        "[--class-out D] [--i18n i18n.xlsx|language.lua] [--only A,B] [--format CSV|JSON|LUA] [workbook ...]";
    const CommandLine line(args, {"--config", "--data-path", "--excel-dir", "--data-out", "--lua-out", "--class-out",
                                  "--i18n", "--only", "--format"});
    if (!line.error.empty()) return Usage("vorn_tableexport", line.error, USAGE);
    if (auto dataPath = line.Get("--data-path")) UseDataPath(*dataPath);
    const bool projectFolders = line.Get("--data-path").has_value();

    ExportLog log;
    TableConfig config;
    if (auto path = line.Get("--config")) {
        bool read = false;
        const std::string text = FilePathUtils::FileReadAllText(*path, read);
        if (!read) {
            log.Error(*path + ": cannot read the table configuration");
            return 1;
        }
        try {
            config = Config::Parse<TableConfig>(text);
        } catch (const std::exception& e) {
            log.Error(*path + ": " + e.what());
            return 1;
        }
    }
    // Applied after the configuration is parsed, so the command line overrides the format in the
    // file.
    if (auto format = line.Get("--format")) {
        if (*format == "CSV") config.outFormatOptions = FormatOptions::CSV;
        else if (*format == "JSON") config.outFormatOptions = FormatOptions::JSON;
        else if (*format == "LUA") config.outFormatOptions = FormatOptions::LUA;
        else return Usage("vorn_tableexport", "unknown format " + *format, USAGE);
    }

    std::optional<I18n::LanguageIndex> languages;
    // A path given with --i18n is used as it stands, and a failure to load it ends the run. The
    // project's own workbook is a quiet default, taken when --data-path was given and the file
    // exists; otherwise tables are exported without a language index.
    std::optional<std::string> languageSource = line.Get("--i18n");
    if (!languageSource && projectFolders && FilePathUtils::FileExists(AppUtils::i18nExcelFilePath()))
        languageSource = AppUtils::i18nExcelFilePath();
    if (languageSource) {
        try {
            languages = I18n::LanguageIndex::Load(*languageSource, log);
        } catch (const std::exception& e) {
            log.Error(std::string("cannot load the language index: ") + e.what());
            return 1;
        }
    }

    // An empty folder means that none is known; whether that matters is decided below, once the
    // workbook list and the format are settled.
    const std::string excelDir = line.Get("--excel-dir").value_or(projectFolders ? AppUtils::TableExcelDirectory() : "");
    const std::string dataOut = line.Get("--data-out").value_or(projectFolders ? AppUtils::TableDataDirectory() : "");
    std::vector<std::string> workbooks = line.positional;
    if (workbooks.empty()) {
        if (excelDir.empty()) return Usage("vorn_tableexport", "no workbook and no --excel-dir", USAGE);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(excelDir, ec))
            if (entry.is_regular_file(ec) && IsWorkbookName(entry.path())) workbooks.push_back(entry.path().string());
        if (ec) {
            log.Error(excelDir + ": cannot list the workbook folder: " + ec.message());
            return 1;
        }
        // Directory iteration has no specified order; sorting makes the export and its messages
        // come in the same order on each run.
        std::sort(workbooks.begin(), workbooks.end());
    }
    // Filters named workbooks as well as listed ones, comparing file names without extension and
    // with exact case. "Army,Art" keeps "D/Army.xlsx" and drops "D/army.xlsx". A name that matches
    // no workbook is ignored.
    if (auto only = line.Get("--only")) {
        const auto names = SplitList(*only);
        std::erase_if(workbooks, [&](const std::string& path) {
            return std::find(names.begin(), names.end(), fs::path(path).stem().string()) == names.end();
        });
    }
    if (workbooks.empty()) log.Warning("vorn_tableexport: no workbook to export");
    const bool needData = config.outFormatOptions != FormatOptions::LUA;
    if (needData && dataOut.empty()) return Usage("vorn_tableexport", "no --data-out (or --data-path)", USAGE);

    for (const std::string& workbook : workbooks) {
        const std::string stem = fs::path(workbook).stem().string();
        TableExportRequest request;
        request.workbookPath = workbook;
        request.options.outFormatOptions = config.outFormatOptions;
        request.options.tableModelNamespace = config.tableModelNamespace;
        // The table name falls back to the file name when the entry leaves it empty: Army.xlsx
        // with an empty tableName is exported as table Army.
        if (auto it = config.tableDictionary.find(stem); it != config.tableDictionary.end()) {
            request.options.tableName = it->second.tableName.empty() ? stem : it->second.tableName;
            request.options.dataFormatOptions = it->second.dataFormatOptions;
        } else {
            // Without --config no entry can be expected, so the warning would be noise.
            if (line.Get("--config"))
                log.Warning(workbook + ": no tableDictionary entry '" + stem + "'; exported as table " + stem +
                            " (IntDictionary)");
            request.options.tableName = stem;
        }
        request.options.dataOutDirectory = dataOut;
        request.options.luaOutDirectory = line.Get("--lua-out").value_or("");
        request.options.tableModelOutDirectory = line.Get("--class-out").value_or("");
        request.writeLua = line.Get("--lua-out").has_value();
        request.writeClass = line.Get("--class-out").has_value();
        // Logged per workbook instead of ending the run at once; the error count makes the final
        // status 1.
        if (config.outFormatOptions == FormatOptions::LUA && request.options.luaOutDirectory.empty()) {
            log.Error(workbook + ": format LUA needs --lua-out");
            continue;
        }
        // The pointer refers into the optional above, which outlives this loop. A null pointer
        // stands for no language index.
        if (ExportTable(request, languages ? &*languages : nullptr, log))
            log.Info("vorn_tableexport: exported " + workbook + " as table " + request.options.tableName);
    }
    // The log decides, not the return values of ExportTable, so an error logged by an export that
    // still returned true counts too.
    if (!log.ok()) {
        std::cerr << "vorn_tableexport: " << log.errors() << " error(s)\n";
        return 1;
    }
    return 0;
}

// Languages come from --languages or, failing that, from --config; when both are given the
// configuration file is not opened.
int I18nExportMain(const std::vector<std::string>& args) {
    static const std::string USAGE =
        "vorn_i18nexport (--languages English,ChineseSimplified | --config i18nConfig.json) [--data-path P] "
        "[--workbook F] [--data-out D] [--index-out D] [--script-out F]";
    const CommandLine line(args, {"--languages", "--config", "--data-path", "--workbook", "--data-out", "--index-out",
                                  "--script-out"});
    if (!line.error.empty()) return Usage("vorn_i18nexport", line.error, USAGE);
    if (!line.positional.empty()) return Usage("vorn_i18nexport", "unexpected argument " + line.positional[0], USAGE);
    if (auto dataPath = line.Get("--data-path")) UseDataPath(*dataPath);

    ExportLog log;
    I18n::ExcelReaderOptions options;
    if (auto list = line.Get("--languages")) {
        // The order of the names matters, because languages are matched to workbook columns by
        // position: for "English,ChineseSimplified", English is read from column B and
        // ChineseSimplified from column C.
        for (const std::string& name : SplitList(*list)) {
            const auto id = I18n::LanguageIdByName(name);
            if (!id) return Usage("vorn_i18nexport", "unknown language " + name, USAGE);
            options.languages.push_back(*id);
        }
    } else if (auto path = line.Get("--config")) {
        bool read = false;
        const std::string text = FilePathUtils::FileReadAllText(*path, read);
        if (!read) {
            log.Error(*path + ": cannot read the language configuration");
            return 1;
        }
        try {
            options.languages = Config::Parse<i18nConfig>(text).languages;
        } catch (const std::exception& e) {
            log.Error(*path + ": " + e.what());
            return 1;
        }
        // The parsed ids are checked against the range 0 to LANGUAGE_ID_COUNT - 1 before they are
        // turned into names for folders and messages.
        for (LanguageId id : options.languages)
            if (static_cast<int>(id) < 0 || static_cast<int>(id) >= LANGUAGE_ID_COUNT) {
                log.Error(*path + ": language number " + std::to_string(static_cast<int>(id)) + " does not exist");
                return 1;
            }
    } else {
        return Usage("vorn_i18nexport", "no --languages and no --config", USAGE);
    }
    const bool projectFolders = line.Get("--data-path").has_value();
    // Options left empty here are replaced by project defaults inside ExcelReaderOptions. Those
    // defaults need a project folder, hence the check below that all four are given when
    // --data-path is not.
    options.workbookPath = line.Get("--workbook").value_or("");
    options.dataDirectory = line.Get("--data-out").value_or("");
    options.indexDirectory = line.Get("--index-out").value_or("");
    options.scriptIndexPath = line.Get("--script-out").value_or("");
    if (!projectFolders && (options.workbookPath.empty() || options.dataDirectory.empty() ||
                            options.indexDirectory.empty() || options.scriptIndexPath.empty()))
        return Usage("vorn_i18nexport", "without --data-path every path option is needed", USAGE);
    if (!I18n::RunExport(options, log) || !log.ok()) {
        std::cerr << "vorn_i18nexport: " << log.errors() << " error(s)\n";
        return 1;
    }
    return 0;
}

} // namespace VornEngine::Core::Excel
