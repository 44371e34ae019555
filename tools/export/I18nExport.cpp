/*
 * Converts a language workbook into numbered text files per language, a C++ header and a Lua
 * script of constants, and can turn model and key names back into those numbers for table exports.
 * RunExport reads the workbook, validates it, swaps in the text files and then writes the two
 * indexes. Numbers are positions: a sheet's place gives the model number and the text file's name,
 * while a key's row gives the key number and the line in that file. The outputs therefore belong
 * together and have to come from the same read. LanguageIndex gets the same numbers from a
 * workbook's sheets or by parsing the generated script.
 */
#include "I18nExport.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "TableClassSource.h"
#include "host/Application.h"

namespace VornEngine::Core::I18n {

namespace {

namespace fs = std::filesystem;
using Excel::ColumnName;
using Excel::ExportLog;

// Removes all trailing line ends, not just one, and leaves those inside the text alone.
void StripLineEnds(std::string& text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
}

// Lua's reserved words: a model name is a key of the script's language_model table.
constexpr std::string_view LUA_KEYWORDS[] = {"and",   "break", "do",  "else", "elseif", "end",    "false",
                                             "for",   "function", "goto", "if", "in",   "local",  "nil",
                                             "not",   "or",    "repeat", "return", "then", "true", "until",
                                             "while"};

// A leading digit is allowed, since the key is written behind its model name: key "1" of sheet
// Menu becomes Menu_1. An empty key is refused.
bool KeyCharacters(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Joins lines with the line end, then ends the block with one: an empty
// block is one empty line.
std::string Block(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text + "\n";
}

// Common start of the validation messages, so that an error can be traced to its workbook and
// sheet.
std::string Where(const ExcelReader& reader, const ExcelSheet& sheet) {
    return reader.path() + ", sheet '" + sheet.name + "'";
}

} // namespace

// Compares with the exact spelling ToString gives, case included, and returns nullopt when no
// language matches.
std::optional<LanguageId> LanguageIdByName(std::string_view name) {
    for (int i = 0; i < LANGUAGE_ID_COUNT; ++i) {
        const auto id = static_cast<LanguageId>(i);
        if (ToString(id) == name) return id;
    }
    return std::nullopt;
}

// The four getters work out their default at the time of the call, not when the options are built,
// so a data path set earlier in the run is taken into account.
std::string ExcelReaderOptions::WorkbookPath() const {
    return workbookPath.empty() ? AppUtils::i18nExcelFilePath() : workbookPath;
}
std::string ExcelReaderOptions::DataDirectory() const {
    return dataDirectory.empty() ? AppUtils::i18nDataDirectory() : dataDirectory;
}
std::string ExcelReaderOptions::IndexDirectory() const {
    return indexDirectory.empty() ? AppUtils::i18nIndexDirectory() : indexDirectory;
}
std::string ExcelReaderOptions::ScriptIndexPath() const {
    return scriptIndexPath.empty() ? FilePathUtils::Combine(Host::Application::dataPath(), "LuaScripts/language.lua")
                                   : scriptIndexPath;
}

// ------------------------------------------------------------------ sheets

std::string ExcelSheet::ToValueString(std::size_t index) const {
    // Each entry of columns is one worksheet row, and index picks the language column within it.
    // The loop starts at 1 because slot 0 belongs to the heading.
    std::string text;
    for (std::size_t r = 1; r < columns.size(); ++r) {
        // A row without that column contributes an empty line instead of being skipped, which
        // keeps the lines after it at their key numbers.
        std::string value = index < columns[r].values.size() ? columns[r].values[index] : std::string();
        StripLineEnds(value);
        text += value;
        text += '\n';
    }
    // Drops the final line end and with it any empty texts at the end of the sheet: the texts "A",
    // "", "B", "" become "A", an empty line and "B". The file can thus have fewer lines than the
    // sheet has keys.
    StripLineEnds(text);
    return text;
}

// Key numbers start at 0 in each sheet, so row slot 1 gets 0. In a sheet Menu whose first two keys
// are Ok and Back, Menu_Ok is 0 and Menu_Back is 1, the same as their line positions in the text
// file.
std::string ExcelSheet::ToSourceKeyString() const {
    std::vector<std::string> lines;
    for (std::size_t r = 1; r < columns.size(); ++r)
        lines.push_back("\tstatic constexpr std::int32_t " + name + "_" + columns[r].key + " = " + std::to_string(r - 1) +
                        ";");
    return Block(lines);
}

// Uses the numbering of ToSourceKeyString, so C++ and Lua agree. The tab, the " = " and the
// closing comma are also the form that LanguageIndex::FromScriptIndex requires.
std::string ExcelSheet::ToScriptKeyString() const {
    std::vector<std::string> lines;
    for (std::size_t r = 1; r < columns.size(); ++r)
        lines.push_back("\t" + name + "_" + columns[r].key + " = " + std::to_string(r - 1) + ",");
    return Block(lines);
}

// The count is that of the row slots, heading included: a sheet with a heading and four keys
// reports 5.
std::string ExcelSheet::ToString() const {
    return "sheet name: " + name + " column count: " + std::to_string(columns.size());
}

// Clears the sheets before the file is opened, so that a read that throws does not leave those of
// an earlier workbook behind.
void ExcelReader::Read() {
    m_sheets.clear();
    Read(Excel::Workbook::Read(m_options.WorkbookPath()));
}

// Copies the workbook into the row-based form used by validation and output. Source rows must be
// at least columnCount cells wide, because cells are taken by index without a check.
void ExcelReader::Read(const Excel::Workbook& workbook) {
    m_path = workbook.path;
    m_sheets.clear();
    m_sheets.reserve(workbook.sheets.size());
    for (const Excel::WorkbookSheet& source : workbook.sheets) {
        ExcelSheet sheet;
        sheet.name = source.name;
        sheet.columnCount = source.columnCount;
        // A sheet without any row still has its heading slot.
        sheet.columns.resize(std::max<std::size_t>(source.rows.size(), 1));
        if (!source.rows.empty()) sheet.heading = source.rows[0];
        for (std::size_t r = 1; r < source.rows.size(); ++r) {
            ExcelColumn& column = sheet.columns[r];
            // Sized to the full width, so a language's index in values equals its worksheet
            // column. Slot 0 stays empty because the key is kept separately.
            column.values.assign(source.columnCount, std::string());
            for (std::size_t c = 0; c < source.columnCount; ++c) {
                if (c == 0) column.key = source.rows[r][c];
                else column.values[c] = source.rows[r][c];
            }
        }
        m_sheets.push_back(std::move(sheet));
    }
}

// -------------------------------------------------------------- validation

bool ValidateNames(const ExcelReader& reader, ExportLog& log) {
    // The log may already hold errors from earlier work; comparing with this count makes the
    // result speak for this call alone.
    const std::size_t before = log.errors();
    std::set<std::string> models;
    for (const ExcelSheet& sheet : reader.sheets()) {
        const std::string where = Where(reader, sheet);
        const bool luaKeyword =
            std::find(std::begin(LUA_KEYWORDS), std::end(LUA_KEYWORDS), sheet.name) != std::end(LUA_KEYWORDS);
        // The Lua words are checked in addition to IsIdentifier because the sheet name stands
        // alone as a key in the script. Keys do not need that check, since they are written with a
        // model name and an underscore in front.
        if (!Excel2Table::TableClassSource::IsIdentifier(sheet.name) || luaKeyword)
            log.Error(where + ": the sheet name is not an identifier ([A-Za-z_][A-Za-z0-9_]*, no keyword)");
        else if (sheet.name.find('_') != std::string::npos)
            log.Error(where + ": a model name must not contain \"_\" (key constants are <model>_<key>)");
        if (!models.insert(sheet.name).second) log.Error(where + ": the sheet name occurs twice");
        // Created anew for each sheet, so the same key may appear in different sheets; the model
        // prefix keeps the constants apart.
        std::set<std::string> keys;
        for (std::size_t r = 1; r < sheet.columns.size(); ++r) {
            const std::string& key = sheet.columns[r].key;
            // Row slots count from 0 and worksheet rows from 1, so slot 1, the first key, is
            // reported as row 2.
            const std::string at = where + ", row " + std::to_string(r + 1) + ", column A";
            if (!KeyCharacters(key) || !Excel2Table::TableClassSource::IsIdentifier(sheet.name + "_" + key))
                log.Error(at + ": the key name '" + key + "' is not made of identifier characters ([A-Za-z0-9_])");
            else if (!keys.insert(key).second)
                log.Error(at + ": the key name '" + key + "' occurs twice in the sheet");
        }
    }
    return log.errors() == before;
}

// Checks all sheets and logs what it finds instead of stopping at the first error, so one run
// shows the whole list. Nothing is written here.
bool Validate(const ExcelReader& reader, ExportLog& log) {
    const std::size_t before = log.errors();
    // The result can be ignored because errors logged by this call are part of the count compared
    // at the end.
    ValidateNames(reader, log);
    const auto& languages = reader.options().languages;
    if (languages.empty()) log.Error("no export language given");
    for (const ExcelSheet& sheet : reader.sheets()) {
        const std::string where = Where(reader, sheet);
        // Column A holds the keys, so two languages need at least three columns. Further columns
        // are accepted and not exported.
        if (sheet.columnCount < languages.size() + 1) {
            log.Error(where + ": the sheet has " + std::to_string(sheet.columnCount > 0 ? sheet.columnCount - 1 : 0) +
                      " language column(s), the export needs " + std::to_string(languages.size()));
            // The checks below read values[p + 1] directly, which would lie outside the row in a
            // sheet that is too narrow.
            continue;
        }
        for (std::size_t p = 0; p < languages.size(); ++p) {
            const std::string languageName = ToString(languages[p]);
            // Languages are assigned by position, so the heading serves as a cross-check: an empty
            // one is accepted and a different one gives a warning, which does not stop the export.
            const std::string heading = p + 1 < sheet.heading.size() ? sheet.heading[p + 1] : std::string();
            if (!heading.empty() && heading != languageName)
                log.Warning(where + ", column " + ColumnName(p + 1) + ": the heading '" + heading +
                            "' does not name the export language " + languageName);
            for (std::size_t r = 1; r < sheet.columns.size(); ++r) {
                // Works on a copy stripped the way ToValueString strips it, so a line end at the
                // end of a cell is not an error. A break inside the text would take an extra line
                // and move the following keys off their numbers.
                std::string text = sheet.columns[r].values[p + 1];
                StripLineEnds(text);
                if (text.find('\n') != std::string::npos)
                    log.Error(where + ", row " + std::to_string(r + 1) + " (key " + sheet.columns[r].key +
                              "), language " + languageName + " (column " + ColumnName(p + 1) +
                              "): the text holds a line break, which the language files cannot hold");
            }
        }
    }
    return log.errors() == before;
}

// ------------------------------------------------------------------ outputs

Excel2Text::Excel2Text(const ExcelReader& reader, ExportLog& log) {
    // The constructor does the whole job. Files go to a staging folder first, so a failed write
    // costs the staging folder and leaves the existing texts in place.
    const ExcelReaderOptions& options = reader.options();
    const fs::path data = fs::path(options.DataDirectory());
    const fs::path staging = data.string() + ".export";
    const fs::path previous = data.string() + ".previous";
    std::error_code ec;
    try {
        FilePathUtils::DirectoryClean(staging.string());
    } catch (const std::exception& e) {
        log.Error("cannot prepare " + staging.string() + ": " + e.what());
        return;
    }
    for (std::size_t s = 0; s < reader.sheets().size(); ++s) {
        for (std::size_t p = 0; p < options.languages.size(); ++p) {
            // The file is named after the sheet's position, which is also its model number: the
            // third sheet in English goes to English/2.txt.
            const std::string file = FilePathUtils::Combine(staging.string(), ToString(options.languages[p]),
                                                            std::to_string(s) + ".txt");
            if (!FilePathUtils::FileWriteAllText(file, reader.sheets()[s].ToValueString(p + 1))) {
                log.Error("cannot write " + file + "; the language files are left as they were");
                fs::remove_all(staging, ec);
                return;
            }
        }
    }
    // Swap the new folder in: the old one steps aside first so that a failed
    // rename can put it back.
    fs::remove_all(previous, ec);
    const bool hadData = fs::exists(data, ec);
    if (hadData) {
        // Renaming a directory onto one that is not empty fails, which is why a leftover previous
        // folder is removed before this step.
        fs::rename(data, previous, ec);
        if (ec) {
            log.Error("cannot replace " + data.string() + ": " + ec.message());
            fs::remove_all(staging, ec);
            return;
        }
    }
    fs::rename(staging, data, ec);
    if (ec) {
        log.Error("cannot move the new language files to " + data.string() + ": " + ec.message());
        // The recovery steps use their own error code and do not check it; the failed move has
        // already been logged.
        std::error_code ignored;
        if (hadData) fs::rename(previous, data, ignored);
        fs::remove_all(staging, ignored);
        return;
    }
    // The new texts are in place by now, so failing to delete the old folder does not turn the
    // export into a failure.
    fs::remove_all(previous, ec);
    m_succeeded = true;
}

// Model constants are the sheet positions and match the text file names. Reordering sheets
// therefore changes the generated numbers, and code built with an older header would pick other
// texts.
std::string Excel2Index::Source(const std::vector<ExcelSheet>& sheets) {
    std::string text = "// VornEngine\n// i18n auto generate\n#pragma once\n#include <cstdint>\n\n";
    text += "class LanguageModel {\npublic:\n\tLanguageModel() = delete;\n";
    for (std::size_t s = 0; s < sheets.size(); ++s)
        text += "\tstatic constexpr std::int32_t " + sheets[s].name + " = " + std::to_string(s) + ";\n";
    text += "};\n\nclass LanguageKey {\npublic:\n\tLanguageKey() = delete;\n";
    for (const ExcelSheet& sheet : sheets) text += sheet.ToSourceKeyString();
    text += "};\n";
    return text;
}

// The source text is built in the initializer list, before the body writes it to the file.
Excel2Index::Excel2Index(const ExcelReader& reader, ExportLog& log) : m_builder(Source(reader.sheets())) {
    const std::string file = FilePathUtils::Combine(reader.options().IndexDirectory(), "i18nIndex.h");
    m_succeeded = FilePathUtils::FileWriteAllText(file, m_builder);
    if (!m_succeeded) log.Error("cannot write " + file);
}

// FromScriptIndex compares the two table headings and the closing brace with whole lines, so a
// change to their spelling or spacing here has to be made there too.
std::string Excel2LuaIndex::Script(const std::vector<ExcelSheet>& sheets) {
    std::string text = "--[[ aotu generated]]\n--[[\n * @Description: i18 model & key\n ]]\n";
    text += "language_model = {\n";
    for (std::size_t s = 0; s < sheets.size(); ++s) text += "\t" + sheets[s].name + " = " + std::to_string(s) + ",\n";
    text += "}\nlanguage_key = {\n";
    for (const ExcelSheet& sheet : sheets) text += sheet.ToScriptKeyString();
    text += "}\n";
    return text;
}

Excel2LuaIndex::Excel2LuaIndex(const ExcelReader& reader, ExportLog& log) : m_builder(Script(reader.sheets())) {
    const std::string file = reader.options().ScriptIndexPath();
    m_succeeded = FilePathUtils::FileWriteAllText(file, m_builder);
    if (!m_succeeded) log.Error("cannot write " + file);
}

// The order keeps damage small: validation comes before the first write, and the indexes are
// written after the text files have been swapped in. If the texts fail, the old indexes stay with
// the old texts.
bool RunExport(const ExcelReaderOptions& options, ExportLog& log) {
    ExcelReader reader(options);
    try {
        reader.Read();
    } catch (const std::exception& e) {
        log.Error(std::string("cannot read the language workbook: ") + e.what());
        return false;
    }
    if (!Validate(reader, log)) {
        log.Error(reader.path() + ": the language export stopped before writing anything");
        return false;
    }
    if (!Excel2Text(reader, log).succeeded()) return false;
    // The script is attempted even when the header could not be written, so both failures show up
    // in one run.
    const bool index = Excel2Index(reader, log).succeeded();
    const bool script = Excel2LuaIndex(reader, log).succeeded();
    return index && script;
}

// ------------------------------------------------------------ name lookups

LanguageIndex LanguageIndex::FromSheets(const std::vector<ExcelSheet>& sheets) {
    // Builds the numbers directly from sheets, using the same positions as the generated indexes.
    // emplace keeps the first of two equal names, so the names should have passed ValidateNames
    // before.
    LanguageIndex index;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        index.models.emplace(sheets[s].name, static_cast<int>(s));
        for (std::size_t r = 1; r < sheets[s].columns.size(); ++r)
            index.keys.emplace(sheets[s].name + "_" + sheets[s].columns[r].key, static_cast<int>(r - 1));
    }
    return index;
}

// Parses the script line by line rather than as general Lua. Lines outside the two tables are
// ignored, whereas a line inside one that breaks the expected form throws.
LanguageIndex LanguageIndex::FromScriptIndex(std::string_view text) {
    LanguageIndex index;
    // Points to the map that receives entries, and is null while the parser is outside both
    // tables.
    std::unordered_map<std::string, int>* table = nullptr;
    std::size_t at = 0;
    std::size_t lineNumber = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Accepts files with Windows line ends, which would otherwise fail the whole-line
        // comparisons below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == "language_model = {") table = &index.models;
        else if (line == "language_key = {") table = &index.keys;
        else if (line == "}") table = nullptr;
        else if (table && !line.empty()) {
            // "\t<name> = <number>,"
            const auto eq = line.find(" = ");
            if (line.front() != '\t' || eq == std::string_view::npos || line.back() != ',')
                throw std::runtime_error("script index line " + std::to_string(lineNumber) + " is not '<name> = <number>,'");
            // For a tab followed by "Menu = 3," eq is 5 and the line is 10 characters long: the
            // name is the 4 characters from 1, and the number is the 10 - 5 - 4 = 1 character from
            // 8. The checks above guarantee that neither length falls below zero.
            const std::string name(line.substr(1, eq - 1));
            const std::string number(line.substr(eq + 3, line.size() - eq - 4));
            std::size_t used = 0;
            int value = 0;
            try {
                value = std::stoi(number, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // std::stoi stops at the first character it cannot use, so "3x" is found by comparing
            // the used length with the size. An empty number needs its own test, since there both
            // are 0.
            if (used != number.size() || number.empty())
                throw std::runtime_error("script index line " + std::to_string(lineNumber) + ": '" + number +
                                         "' is not a number");
            table->emplace(name, value);
        }
        if (end == text.size()) break;
    }
    return index;
}

// The detected file format decides between a workbook and a generated script. Failures are thrown
// for the caller to report; details about bad names are already in the log by then.
LanguageIndex LanguageIndex::Load(const std::string& path, ExportLog& log) {
    if (Excel::Workbook::DetectFormat(path) != Excel::WorkbookFormat::Unknown) {
        ExcelReader reader(ExcelReaderOptions{});
        reader.Read(Excel::Workbook::Read(path));
        // Validate would be too strict here, because it reports an error when no export languages
        // are set, and looking up names needs none.
        if (!ValidateNames(reader, log)) throw std::runtime_error(path + ": the language workbook has bad names");
        return FromSheets(reader.sheets());
    }
    bool read = false;
    const std::string text = FilePathUtils::FileReadAllText(path, read);
    if (!read) throw std::runtime_error(path + ": cannot read the language index");
    return FromScriptIndex(text);
}

} // namespace VornEngine::Core::I18n
