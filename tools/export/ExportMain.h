#pragma once
// The command lines of the two export tools, callable in-process (the
// executables only forward their arguments). Exit status: 0 when everything
// was written and no error was logged, 1 after any error, 2 for bad usage.
#include <string>
#include <vector>

namespace VornEngine::Core::Excel {

/// vorn_tableexport [--config TableConfig.json] [--data-path P] [--excel-dir D]
///     [--data-out D] [--lua-out D] [--class-out D] [--i18n i18n.xlsx|language.lua]
///     [--only Army,Art] [--format CSV|JSON|LUA] [workbook ...]
///
/// Exports the named workbooks, or every .xlsx/.xls of the workbook folder.
/// The configuration's tableDictionary is keyed by the workbook's file name
/// without its extension; a workbook without an entry is exported under its
/// own name as an IntDictionary table, with a warning. --data-path sets the
/// project folder that the default folders lie in (VornAssets/Table/Excel,
/// VornAssets/Table/Data, VornAssets/i18n/Excel/i18n.xlsx). The class source
/// is written only with --class-out, the Lua table with --lua-out (or format LUA).
int TableExportMain(const std::vector<std::string>& args);

/// vorn_i18nexport (--languages English,ChineseSimplified | --config i18nConfig.json)
///     [--data-path P] [--workbook F] [--data-out D] [--index-out D] [--script-out F]
int I18nExportMain(const std::vector<std::string>& args);

} // namespace VornEngine::Core::Excel
