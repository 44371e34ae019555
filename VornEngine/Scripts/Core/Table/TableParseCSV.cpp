#include "Core/Table/TableParseCSV.h"

#include <cstring>

#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Excel2Table::TableParseCSV, "VornEngine.Core.Excel2Table.TableParseCSV");

namespace VornEngine::Core::Excel2Table {

namespace {

// Length of the run from `from` that holds none of the stop characters.
inline std::size_t RunLength(std::string_view text, std::size_t from, char a, char b, char c, char d) {
    std::size_t i = from;
    const std::size_t n = text.size();
    while (i < n) {
        const char ch = text[i];
        if (ch == a || ch == b || ch == c || ch == d) break;
        ++i;
    }
    return i - from;
}

} // namespace

TableParseCSV::TableParseCSV(std::string tableName) : TableParse(std::move(tableName), FormatOptions::CSV) {
    LoadAsset();
}

TableParseCSV::TableParseCSV(std::string tableName, std::string content)
    : TableParse(std::move(tableName), FormatOptions::CSV) {
    m_content = std::move(content);
}

std::vector<std::string_view> TableParseCSV::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n') ++p;
        if (p > start) lines.emplace_back(start, static_cast<std::size_t>(p - start));
        while (p < end && (*p == '\r' || *p == '\n')) ++p;
    }
    return lines;
}

void TableParseCSV::ParseCSVLine(std::string_view text, char separator, CellBuffer& out) {
    out.count = 0;
    auto current = [&out]() -> std::string& {
        if (out.cells.size() <= out.count) out.cells.emplace_back();
        return out.cells[out.count];
    };
    current().clear();
    auto finish = [&]() {
        ++out.count;
        current().clear();
    };
    bool inside = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (!inside) {
            if (c == '\r' || c == '\n') {
                if (!current().empty()) finish();
                if (out.count > 0) return;
                ++i;
            } else if (c == separator) {
                finish();
                ++i;
            } else if (c == '"') {
                inside = true;
                ++i;
            } else {
                const std::size_t run = RunLength(text, i, separator, '"', '\r', '\n');
                current().append(text.data() + i, run);
                i += run;
            }
        } else {
            const bool hasNext = i + 1 < n;
            const char next = hasNext ? text[i + 1] : '\0';
            if (c == '\\' && hasNext && next == '"') {
                current() += '"';
                i += 2;
            } else if (c == '"' && hasNext && next == '"') {
                current() += '"';
                i += 2;
            } else if (c == '\\' && hasNext && next == 'n') {
                current() += '\n';
                i += 2;
            } else if (c == '"') {
                finish();
                inside = false;
                i += hasNext && next == separator ? 2 : 1;
            } else {
                std::size_t run = RunLength(text, i, '\\', '"', '\\', '"');
                if (run == 0) run = 1;  // a backslash that starts no escape
                current().append(text.data() + i, run);
                i += run;
            }
        }
    }
    if (!current().empty()) finish();
}

std::vector<std::string> TableParseCSV::ParseCSVLine(std::string_view text, char separator) {
    CellBuffer buffer;
    ParseCSVLine(text, separator, buffer);
    buffer.cells.resize(buffer.count);
    return std::move(buffer.cells);
}

void TableParseCSV::Fail(std::size_t lineIndex, const std::string& what) const {
    throw TableParseError("[" + m_tableName + "] row " + std::to_string(lineIndex) + ": " + what);
}

void TableParseCSV::BuildData(const RowClass& rowClass) {
    _modelType = &rowClass;
    m_lines = SplitLines(m_content);
    m_header.clear();
    m_fields.clear();
    if (m_lines.empty()) throw TableParseError("[" + m_tableName + "] the table text is empty: there is no header line");
    m_header = TypeUtils::SplitDroppingEmpty(m_lines[0], ',');
    m_fields.reserve(m_header.size());
    for (std::string_view name : m_header) m_fields.push_back(rowClass.Find(name));
}

void TableParseCSV::CutLine(std::size_t lineIndex, CellBuffer& cells) const {
    ParseCSVLine(m_lines[lineIndex], ',', cells);
    if (cells.count < m_header.size())
        Fail(lineIndex, std::to_string(cells.count) + " cells, but the header names " + std::to_string(m_header.size()) +
                            " fields");
}

std::int32_t TableParseCSV::KeyOf(const CellBuffer& cells, std::size_t column, std::size_t lineIndex) const {
    std::int32_t key = 0;
    if (column >= cells.count || !TypeUtils::TryParseInt(cells.cells[column], key))
        Fail(lineIndex, "key cell " + std::to_string(column + 1) + " \"" + (column < cells.count ? cells.cells[column] : "") +
                            "\" is not a 32-bit integer");
    return key;
}

void TableParseCSV::SetValue(void* row, const RowField* field, std::string_view cell, std::size_t lineIndex,
                             std::size_t column) {
    if (!field)
        Fail(lineIndex, "header name '" + std::string(m_header[column]) + "' (column " + std::to_string(column + 1) +
                            ") names no field of " + std::string(_modelType->name));
    try {
        field->set(row, cell);
    } catch (const CellConversionError& e) {
        Fail(lineIndex, "column " + std::to_string(column + 1) + " '" + std::string(field->name) + "': " + e.what());
    }
}

std::shared_ptr<void> TableParseCSV::CreateInstance(const CellBuffer& line, std::size_t lineIndex) {
    std::shared_ptr<void> row = _modelType->create();
    for (std::size_t i = 0; i < m_fields.size(); ++i) SetValue(row.get(), m_fields[i], line.cells[i], lineIndex, i);
    return row;
}

void TableParseCSV::ParseArray(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    sink.Reserve(m_lines.size() - 1);
    CellBuffer cells;
    for (std::size_t k = 1; k < m_lines.size(); ++k) {
        CutLine(k, cells);
        sink.Append(CreateInstance(cells, k));
    }
}

void TableParseCSV::ParseIntDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    sink.Reserve(m_lines.size() - 1);
    CellBuffer cells;
    for (std::size_t k = 1; k < m_lines.size(); ++k) {
        CutLine(k, cells);
        const std::int32_t key = KeyOf(cells, 0, k);
        if (!sink.Add(key, CreateInstance(cells, k))) Fail(k, "duplicate key " + std::to_string(key));
    }
}

void TableParseCSV::ParseStringDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    sink.Reserve(m_lines.size() - 1);
    CellBuffer cells;
    for (std::size_t k = 1; k < m_lines.size(); ++k) {
        CutLine(k, cells);
        if (cells.count == 0) Fail(k, "the line has no key cell");
        const std::string key = cells.cells[0];
        if (!sink.Add(key, CreateInstance(cells, k))) Fail(k, "duplicate key \"" + key + "\"");
    }
}

void TableParseCSV::ParseInt2IntDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    CellBuffer cells;
    for (std::size_t k = 1; k < m_lines.size(); ++k) {
        CutLine(k, cells);
        const std::int32_t key1 = KeyOf(cells, 0, k);
        const std::int32_t key2 = KeyOf(cells, 1, k);
        if (sink.Contains(key1, key2))
            Fail(k, "duplicate key pair (" + std::to_string(key1) + ", " + std::to_string(key2) + ")");
        sink.Add(key1, key2, CreateInstance(cells, k));
    }
}

} // namespace VornEngine::Core::Excel2Table
