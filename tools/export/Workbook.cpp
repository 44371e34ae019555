/*
 * Turns a spreadsheet file into sheets of cell texts. Workbook::Read picks a reader by the file's
 * first bytes: ReadXlsx walks the XML parts of a zip archive, ReadXls asks freexl for one cell
 * after another. Both gather a sheet's cells in a map from row number to cells, and BuildSheet
 * turns that map into the padded grid. ReadXlsx has to load relationships and shared strings
 * before the first sheet, because sheets refer to both. Faults found on the way leave through Fail
 * as a WorkbookError, and owning handles close the archive or workbook as the exception passes.
 */
#include "Workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <freexl.h>
#include <pugixml.hpp>
#include <unzip.h>

namespace VornEngine::Core::Excel {

namespace {

// Limits that keep a malformed or hostile workbook from exhausting memory.
constexpr std::uint64_t MAX_ENTRY_BYTES = 512ull * 1024 * 1024;
constexpr std::size_t MAX_ROWS = 1048576;
constexpr std::size_t MAX_COLUMNS = 16384;
// Counts cells of the padded grid, not stored cells: a single text in the last column of the last
// row would ask for 1048576 * 16384 strings.
constexpr std::size_t MAX_CELLS = 64ull * 1024 * 1024;

// Being noreturn, it lets a function such as Workbook::Read end in this call without returning a
// value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw WorkbookError(path + ": " + what);
}

// A cell as found in the file, with its column counted from 0. Its row is the key of the map that
// holds it.
struct SparseCell {
    std::size_t column;
    std::string text;
};

// Builds the padded grid from the cells that hold text, dropping trailing
// rows without any.
WorkbookSheet BuildSheet(const std::string& path, std::string name,
                         const std::map<std::size_t, std::vector<SparseCell>>& cells) {
    WorkbookSheet sheet;
    sheet.name = std::move(name);
    // Only non-empty texts set the size. With a text at row 4, column 2 and an empty cell at row
    // 9, the sheet gets 5 rows and 3 columns.
    std::size_t rowCount = 0;
    for (const auto& [row, list] : cells)
        for (const SparseCell& cell : list)
            if (!cell.text.empty()) {
                rowCount = std::max(rowCount, row + 1);
                sheet.columnCount = std::max(sheet.columnCount, cell.column + 1);
            }
    // Must come before the assign below, which allocates the whole grid at once.
    if (rowCount * std::max<std::size_t>(sheet.columnCount, 1) > MAX_CELLS)
        Fail(path, "sheet '" + sheet.name + "' is too large");
    sheet.rows.assign(rowCount, std::vector<std::string>(sheet.columnCount));
    for (const auto& [row, list] : cells) {
        // The map is sorted by row, so the first row past the end means that the remaining ones
        // hold no text either.
        if (row >= rowCount) break;
        // Cells are placed by index, so their order in the list matters only when a column occurs
        // twice: then the last non-empty text wins.
        for (const SparseCell& cell : list)
            if (!cell.text.empty()) sheet.rows[row][cell.column] = cell.text;
    }
    return sheet;
}

// ---------------------------------------------------------------- xlsx

struct ZipCloser {
    // unique_ptr calls its deleter only for a non-null handle, so a failed open is not closed.
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// Replaces `out` with the unpacked entry. False means the entry was not found, and `out` then
// keeps its old text; the caller decides whether that matters. Trouble with an entry that was
// found throws.
bool ReadEntry(const std::string& path, unzFile zip, const std::string& entry, std::string& out) {
    // The 2 makes minizip compare entry names without regard to case.
    if (unzLocateFile(zip, entry.c_str(), 2) != UNZ_OK) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        Fail(path, "cannot read the archive entry " + entry);
    // Checked before the reserve below, which trusts the declared size for its allocation.
    if (info.uncompressed_size > MAX_ENTRY_BYTES) Fail(path, "archive entry " + entry + " is too large");
    if (unzOpenCurrentFile(zip) != UNZ_OK) Fail(path, "cannot open the archive entry " + entry);
    out.clear();
    out.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buffer[65536];
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (n < 0) {
            unzCloseCurrentFile(zip);
            Fail(path, "archive entry " + entry + " is damaged");
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Holds the limit against the bytes really read, independent of the size the archive
        // declares.
        if (out.size() > MAX_ENTRY_BYTES) {
            unzCloseCurrentFile(zip);
            Fail(path, "archive entry " + entry + " is too large");
        }
    }
    // minizip reports a checksum mismatch when a fully read entry is closed, so this result is the
    // only sign of such damage.
    if (unzCloseCurrentFile(zip) != UNZ_OK) Fail(path, "archive entry " + entry + " is damaged (checksum)");
    return true;
}

// Drops a namespace prefix, so "x:sheet" and "sheet" both compare equal to "sheet". The view
// points into `name` and must not outlive it.
std::string_view LocalName(const char* name) {
    std::string_view text(name);
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Gives a null node when nothing matches. pugixml treats a null node as having no children and
// empty text, so calls can be nested unchecked and a missing element reads as an empty one.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
    return {};
}

void ParseXml(const std::string& path, const std::string& entry, const std::string& text, pugi::xml_document& doc) {
    // Without parse_ws_pcdata pugixml drops text made only of whitespace, and a <t> holding a
    // single space would become empty. load_buffer parses its own copy, so ReadXlsx can reuse
    // `text` while the document is alive.
    const auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) Fail(path, entry + " is not well-formed XML (" + result.description() + ")");
}

// Expects a code of at most 0x10FFFF, which HexCode's four digits and the pair formula in
// DecodeEscapes both keep. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// `at` may lie past the end, as when DecodeEscapes looks for a second half after the last escape;
// the length test comes before the indexing. On false, `code` may hold a partial value.
bool HexCode(std::string_view text, std::size_t at, std::uint32_t& code) {
    // _xHHHH_ at position `at`
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    code = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        code <<= 4;
        if (c >= '0' && c <= '9') code |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') code |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') code |= static_cast<std::uint32_t>(c - 'A' + 10);
        else return false;
    }
    return true;
}

// Decodes the "_xHHHH_" escapes of stored texts in one pass ("_x005F_" is a
// literal underscore, so "_x005F_x000D_" stays the text "_x000D_").
std::string DecodeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        if (HexCode(text, i, code)) {
            std::uint32_t low = 0;
            // A character above 0xFFFF is stored as two escapes, a high and a low surrogate.
            // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both escapes,
            // 14 characters, are consumed.
            if (code >= 0xD800 && code < 0xDC00 && HexCode(text, i + 7, low) && low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 14;
            } else {
                AppendUtf8(out, code);
                i += 7;
            }
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The text of a shared or inline string: the <t> runs joined, phonetic runs skipped.
void StringItemText(pugi::xml_node node, std::string& out) {
    // Rich text wraps its <t> elements in runs, so other elements are entered recursively. Text is
    // appended, so the caller starts with an empty string.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view local = LocalName(child.name());
        if (local == "t") out += child.text().get();
        else if (local != "rPh") StringItemText(child, out);
    }
}

// Splits "AB12" into letters and digits: A gives 1, B gives 1 * 26 + 2 = 28, so column 27 and row
// 11, both from 0. Lower-case letters and "$" are refused. The outputs are set only on success.
bool ParseCellReference(std::string_view ref, std::size_t& row, std::size_t& column) {
    std::size_t i = 0;
    std::size_t col = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        col = col * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        // Tested inside the loop so that a long run of letters stops before `col` can overflow.
        if (col > MAX_COLUMNS) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    std::size_t r = 0;
    auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // The digits must reach the end of the text, and refusing row 0 keeps r - 1 from wrapping
    // around.
    if (ec != std::errc() || end != ref.data() + ref.size() || r == 0) return false;
    row = r - 1;
    column = col - 1;
    return true;
}

// Parsing and writing again gives equal numbers one spelling: "1.50E1" becomes "15". Text that is
// not wholly a number, or is out of range for a double, is returned unchanged.
std::string NumberText(std::string_view raw) {
    double value = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) return std::string(raw);
    return NumberCellText(value);
}

// Relationship targets are relative to the "xl" folder unless they start with "/". Both
// "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" become "xl/worksheets/sheet1.xml", the
// form of a zip entry name.
std::string ResolveTarget(std::string target) {
    if (!target.empty() && target.front() == '/') return target.substr(1);
    while (target.rfind("./", 0) == 0) target = target.substr(2);
    return "xl/" + target;
}

Workbook ReadXlsx(const std::string& path) {
    Zip zip(unzOpen64(path.c_str()));
    if (!zip) Fail(path, "not a readable zip archive");
    Workbook book;
    book.path = path;

    std::string text;
    if (!ReadEntry(path, zip.get(), "xl/workbook.xml", text)) Fail(path, "xl/workbook.xml is missing");
    pugi::xml_document workbookXml;
    ParseXml(path, "xl/workbook.xml", text, workbookXml);

    std::unordered_map<std::string, std::string> targets;
    // This part may be absent; the sheets are then looked up by their numbered default names.
    if (ReadEntry(path, zip.get(), "xl/_rels/workbook.xml.rels", text)) {
        pugi::xml_document rels;
        ParseXml(path, "xl/_rels/workbook.xml.rels", text, rels);
        for (pugi::xml_node rel : Child(rels, "Relationships").children())
            if (rel.type() == pugi::node_element && LocalName(rel.name()) == "Relationship")
                targets[rel.attribute("Id").value()] = ResolveTarget(rel.attribute("Target").value());
    }

    std::vector<std::string> shared;
    // May be absent as well, when no cell uses a shared string. A cell that refers to one anyway
    // fails at the index check.
    if (ReadEntry(path, zip.get(), "xl/sharedStrings.xml", text)) {
        pugi::xml_document sst;
        ParseXml(path, "xl/sharedStrings.xml", text, sst);
        for (pugi::xml_node si : Child(sst, "sst").children()) {
            if (si.type() != pugi::node_element || LocalName(si.name()) != "si") continue;
            std::string item;
            StringItemText(si, item);
            // Empty items are stored too: cells refer to strings by position, and leaving one out
            // would shift those after it.
            shared.push_back(DecodeEscapes(item));
        }
    }

    const pugi::xml_node sheets = Child(Child(workbookXml, "workbook"), "sheets");
    std::size_t position = 0;
    for (pugi::xml_node sheetNode : sheets.children()) {
        if (sheetNode.type() != pugi::node_element || LocalName(sheetNode.name()) != "sheet") continue;
        const std::string name = sheetNode.attribute("name").value();
        std::string relId;
        // The relationship id is a namespaced attribute, usually "r:id". Matching the ending
        // accepts other prefixes as well and passes over "sheetId".
        for (pugi::xml_attribute attribute : sheetNode.attributes()) {
            const std::string_view attributeName = attribute.name();
            if (attributeName.size() > 3 && attributeName.substr(attributeName.size() - 3) == ":id")
                relId = attribute.value();
        }
        std::string entry;
        // Without a known relationship the place in the workbook decides: the first sheet is read
        // from "xl/worksheets/sheet1.xml".
        if (auto it = targets.find(relId); it != targets.end()) entry = it->second;
        else entry = "xl/worksheets/sheet" + std::to_string(position + 1) + ".xml";
        ++position;
        if (!ReadEntry(path, zip.get(), entry, text)) Fail(path, "sheet '" + name + "': " + entry + " is missing");
        pugi::xml_document sheetXml;
        ParseXml(path, entry, text, sheetXml);

        std::map<std::size_t, std::vector<SparseCell>> cells;
        std::size_t nextRow = 0;
        const pugi::xml_node sheetData = Child(Child(sheetXml, "worksheet"), "sheetData");
        for (pugi::xml_node rowNode : sheetData.children()) {
            if (rowNode.type() != pugi::node_element || LocalName(rowNode.name()) != "row") continue;
            // A row without an "r" attribute follows the one before it: after r="5", index 4, it
            // gets index 5. Cells do the same with nextColumn.
            std::size_t row = nextRow;
            if (const pugi::xml_attribute r = rowNode.attribute("r")) {
                std::size_t number = 0;
                const std::string_view value = r.value();
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (ec != std::errc() || end != value.data() + value.size() || number == 0 || number > MAX_ROWS)
                    Fail(path, "sheet '" + name + "': bad row number '" + std::string(value) + "'");
                row = number - 1;
            }
            // Numbered rows are limited above; this stops an unnumbered row that follows row
            // 1048576.
            if (row >= MAX_ROWS) Fail(path, "sheet '" + name + "': too many rows");
            nextRow = row + 1;
            std::size_t nextColumn = 0;
            // Rows that repeat a number share one list, so their cells are merged.
            auto& list = cells[row];
            for (pugi::xml_node cellNode : rowNode.children()) {
                if (cellNode.type() != pugi::node_element || LocalName(cellNode.name()) != "c") continue;
                std::size_t column = nextColumn;
                if (const pugi::xml_attribute r = cellNode.attribute("r")) {
                    std::size_t refRow = 0;
                    // The row part of the reference is only checked for form; the cell is filed
                    // under the row of its enclosing element.
                    if (!ParseCellReference(r.value(), refRow, column))
                        Fail(path, "sheet '" + name + "': bad cell reference '" + std::string(r.value()) + "'");
                }
                if (column >= MAX_COLUMNS) Fail(path, "sheet '" + name + "': too many columns");
                nextColumn = column + 1;
                // A missing "t" reads as "" and, like types not named below, ends in the number
                // branch.
                const std::string_view type = cellNode.attribute("t").value();
                const std::string value = Child(cellNode, "v").text().get();
                std::string cell;
                if (type == "s") {
                    std::size_t index = 0;
                    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
                    // An empty value fails here too, since from_chars finds no digits in it.
                    if (ec != std::errc() || end != value.data() + value.size() || index >= shared.size())
                        Fail(path, "sheet '" + name + "', cell " + ColumnName(column) + std::to_string(row + 1) +
                                       ": shared string '" + value + "' does not exist");
                    cell = shared[index];
                } else if (type == "inlineStr") {
                    std::string item;
                    StringItemText(Child(cellNode, "is"), item);
                    cell = DecodeEscapes(item);
                } else if (type == "str") {
                    cell = DecodeEscapes(value);
                } else if (type == "b") {
                    cell = value.empty() ? "" : (value == "0" ? "FALSE" : "TRUE");
                } else if (type == "e" || type == "d") {
                    cell = value;
                } else {
                    cell = value.empty() ? std::string() : NumberText(value);
                }
                list.push_back({column, std::move(cell)});
            }
        }
        book.sheets.push_back(BuildSheet(path, name, cells));
    }
    return book;
}

// ---------------------------------------------------------------- xls

struct XlsCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

std::string XlsErrorText(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "file not found";
    case FREEXL_CRAFTED_FILE: return "the workbook is damaged";
    case FREEXL_INSUFFICIENT_MEMORY: return "out of memory";
    default: return "not a readable binary workbook (error " + std::to_string(code) + ")";
    }
}

Workbook ReadXls(const std::string& path) {
    const void* raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    // Takes ownership before the result is checked, so a handle left by a failed open is closed as
    // well.
    std::unique_ptr<const void, XlsCloser> handle(raw);
    if (opened != FREEXL_OK) Fail(path, XlsErrorText(opened));
    Workbook book;
    book.path = path;
    unsigned int sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) Fail(path, "cannot count the sheets");
    // freexl takes the sheet index as an unsigned short; the second bound keeps the casts below
    // from wrapping.
    for (unsigned int s = 0; s < sheetCount && s < 65535; ++s) {
        const char* sheetName = nullptr;
        if (freexl_get_worksheet_name(raw, static_cast<unsigned short>(s), &sheetName) != FREEXL_OK)
            Fail(path, "cannot read the name of sheet " + std::to_string(s));
        const std::string name = sheetName ? sheetName : "";
        // The size and cell calls below work on the active sheet, so it has to be selected first.
        if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(s)) != FREEXL_OK)
            Fail(path, "cannot select sheet '" + name + "'");
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
            Fail(path, "cannot read the size of sheet '" + name + "'");
        if (rows > MAX_ROWS) Fail(path, "sheet '" + name + "': too many rows");
        std::map<std::size_t, std::vector<SparseCell>> cells;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                    Fail(path, "sheet '" + name + "', cell " + ColumnName(c) + std::to_string(r + 1) + " cannot be read");
                std::string text;
                // freexl delivers dates and times as ready-made text, so they share the text
                // branch. Other types, such as empty cells, leave `text` empty.
                switch (value.type) {
                case FREEXL_CELL_INT: text = std::to_string(value.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = NumberCellText(value.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = value.value.text_value ? value.value.text_value : ""; break;
                default: break;
                }
                // Rows without text get no map entry; BuildSheet fills such gaps with empty
                // strings.
                if (!text.empty()) cells[r].push_back({c, std::move(text)});
            }
        }
        book.sheets.push_back(BuildSheet(path, name, cells));
    }
    return book;
}

} // namespace

std::string NumberCellText(double value) {
    // The bound keeps the cast within int64 and the digits exact. A value of 1e15 takes the
    // general form below and gives "1e+15".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        const auto integer = static_cast<std::int64_t>(value);
        return std::to_string(integer);  // -0.0 gives "0"
    }
    char buffer[64];
    // Fifteen significant digits hide the rounding noise of binary fractions, and the general form
    // drops trailing zeros: one third gives "0.333333333333333", 2.50 gives "2.5".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The letters have no zero digit, hence the n - 1 in both steps. Column 27: n = 28 gives 27 % 26 =
// 1, "B", then n = 27 / 26 = 1 gives "A", so "AB". ParseCellReference does the reverse.
std::string ColumnName(std::size_t column) {
    std::string name;
    std::size_t n = column + 1;
    while (n > 0) {
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return name;
}

WorkbookFormat Workbook::DetectFormat(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[8] = {};
    if (!in.read(reinterpret_cast<char*>(magic), sizeof magic)) {
        // A zip shorter than 8 bytes is not a workbook either.
        return WorkbookFormat::Unknown;
    }
    static constexpr unsigned char XLS[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::equal(magic, magic + 8, XLS)) return WorkbookFormat::Xls;
    // Any zip archive passes as Xlsx here; ReadXlsx rejects one that has no "xl/workbook.xml".
    if (magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4) return WorkbookFormat::Xlsx;
    return WorkbookFormat::Unknown;
}

Workbook Workbook::Read(const std::string& path) {
    // DetectFormat answers Unknown for a missing file too, so opening it first lets the two cases
    // have different messages.
    if (!std::ifstream(path, std::ios::binary)) Fail(path, "cannot open the file");
    switch (DetectFormat(path)) {
    case WorkbookFormat::Xlsx: return ReadXlsx(path);
    case WorkbookFormat::Xls: return ReadXls(path);
    case WorkbookFormat::Unknown: break;
    }
    Fail(path, "not a workbook (neither an .xlsx nor an .xls file)");
}

} // namespace VornEngine::Core::Excel
