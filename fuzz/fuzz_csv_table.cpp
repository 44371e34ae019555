// Arbitrary text read as a CSV table, the way the client reads its tables
// (TableParseCSV over text at hand). Beyond "no crash, no sanitizer report":
// only the reader's own error (TableParseError) escapes; the two forms of the
// line cutter give the same cells; the lines cut on several threads are the
// lines cut on one; and a table read with its rows built on worker threads
// gives the same rows, or the same first failure, as a read on one thread.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Core/Table/RowClass.h"
#include "Core/Table/TableParse.h"
#include "Core/Table/TableParseCSV.h"
#include "host/Log.h"

namespace {

using namespace VornEngine::Core::Excel2Table;

struct FuzzRow {
    std::int32_t id{};
    std::int64_t big{};
    double ratio{};
    std::string name;
    bool on{};
    std::optional<std::vector<std::int32_t>> list;
    std::uint8_t small{};
    static const RowClass& Schema() {
        static constexpr RowField fields[] = {
            RowField::Of<&FuzzRow::id, FieldType::Int>("id"),
            RowField::Of<&FuzzRow::big, FieldType::Long>("big"),
            RowField::Of<&FuzzRow::ratio, FieldType::Double>("ratio"),
            RowField::Of<&FuzzRow::name, FieldType::String>("name"),
            RowField::Of<&FuzzRow::on, FieldType::Boolean>("on"),
            RowField::Of<&FuzzRow::list, FieldType::ArrayInt>("list"),
            RowField::Of<&FuzzRow::small, FieldType::Byte>("small"),
        };
        static const RowClass rowClass = RowClass::Of<FuzzRow>("FuzzRow", fields);
        return rowClass;
    }
    // Bit for bit, so that two NaNs read from one cell compare equal.
    bool operator==(const FuzzRow& o) const {
        return id == o.id && big == o.big && std::bit_cast<std::uint64_t>(ratio) == std::bit_cast<std::uint64_t>(o.ratio) &&
               name == o.name && on == o.on && list == o.list && small == o.small;
    }
};

// The rows of one read as text for comparison, or the failure's text.
struct Outcome {
    std::vector<FuzzRow> rows;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

Outcome Read(const std::string& text, int layout) {
    Outcome out;
    try {
        TableParseCSV reader("Fuzz", text);
        switch (layout) {
        case 0:
            for (const auto& row : reader.ParseArray<FuzzRow>()) out.rows.push_back(*row);
            break;
        case 1: {
            const auto dict = reader.ParseIntDictionary<FuzzRow>();
            // Dictionaries have no order: list them by key.
            std::vector<std::int32_t> keys;
            for (const auto& [key, row] : dict) keys.push_back(key);
            std::sort(keys.begin(), keys.end());
            for (std::int32_t key : keys) out.rows.push_back(*dict.at(key));
            break;
        }
        default: {
            const auto dict = reader.ParseStringDictionary<FuzzRow>();
            std::vector<std::string> keys;
            for (const auto& [key, row] : dict) keys.push_back(key);
            std::sort(keys.begin(), keys.end());
            for (const std::string& key : keys) out.rows.push_back(*dict.at(key));
            break;
        }
        }
    } catch (const TableParseError& e) {
        out.rows.clear();
        out.failure = e.what();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

// The first byte chooses the layout; the rest is the table's text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto lines = TableParseCSV::SplitLines(text);
    if (TableParseCSV::SplitLines(text, 4) != lines) __builtin_trap();
    TableParseCSV::CellBuffer buffer;
    for (std::string_view line : lines) {
        const std::vector<std::string> cells = TableParseCSV::ParseCSVLine(line, ',');
        TableParseCSV::ParseCSVLine(line, ',', buffer);
        if (buffer.count != cells.size()) __builtin_trap();
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (buffer.cells[i] != cells[i]) __builtin_trap();
    }

    const int layout = data[0] % 3;
    TableParseCSV::SetParallelRowThreshold(static_cast<std::size_t>(-1));
    const Outcome single = Read(text, layout);
    TableParseCSV::SetParallelRowThreshold(2);
    const Outcome threaded = Read(text, layout);
    TableParseCSV::SetParallelRowThreshold(0);
    if (!(single == threaded)) __builtin_trap();
    return 0;
}
