#pragma once
// The CSV table reader. The text is cut into lines at every carriage return
// and every line feed (empty pieces dropped, so CR LF, LF and CR line ends and
// blank lines all read alike). Line 0 is the header: field names cut at ","
// with empty names dropped, nothing unquoted or trimmed. Every further line is
// one row, cut into cells by ParseCSVLine; cell i goes to the field named by
// header name i, converted by the field's type (TypeUtils), extra cells are
// ignored and missing ones fail.
//
// ParseCSVLine's dialect: outside quotes only "," and the double quote are
// special, and every other character (a backslash too) is kept; a double
// quote opens a quoted part, also in the middle of a cell. Inside quotes \"
// and "" give a double quote and \n gives a line feed; any other double quote
// closes the cell (even an empty one) and swallows one "," right after it.
// At the end of the line the current cell is kept only when it is non-empty,
// so "a,b," has two cells while "a,""" has two, the last one empty.
//
// The keyed layouts take their keys by position: the first cell (and, for
// pairs, the second) read as 32-bit integers, or the first cell's text. A key
// met twice fails the parse.
//
// A reader is used by one thread. Tables of many lines build their rows on
// worker threads inside one parse (SetParallelRowThreshold); rows are stored,
// and the first failure reported, in file order all the same.
#include <string>
#include <string_view>
#include <vector>

#include "Core/Table/TableParse.h"

namespace VornEngine::Core::Excel2Table {

class TableParseCSV : public TableParse {
public:
    /// A reader of the named table; fetches the text at once (LoadAsset).
    /// Throws TableParseError when a bundle fetch fails.
    explicit TableParseCSV(std::string tableName);
    /// A reader over a text that is already at hand (nothing is fetched).
    TableParseCSV(std::string tableName, std::string content);

    using TableParse::ParseArray;
    using TableParse::ParseInt2IntDictionary;
    using TableParse::ParseIntDictionary;
    using TableParse::ParseStringDictionary;

    /// The cells of one line (see the file comment).
    static std::vector<std::string> ParseCSVLine(std::string_view text, char separator);

    /// Cells of one line into reusable buffers: cells[0..count) hold the line's
    /// cells afterwards, valid until the next parse into the buffer and while
    /// the line's text lives. A cell that is a plain piece of the line views
    /// the line itself; one that had escapes or several quoted parts views its
    /// text built in `unescaped`. The buffers keep their capacity between lines.
    struct CellBuffer {
        std::vector<std::string_view> cells;
        std::size_t count = 0;
        std::string unescaped;
        struct Built {
            std::size_t cell, begin, end;  // the cell and its text in `unescaped`
        };
        std::vector<Built> built;
    };
    static void ParseCSVLine(std::string_view text, char separator, CellBuffer& out);

    /// The lines of a text, cut at CR and LF with empty pieces dropped.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    /// The same lines, the text cut on up to `workers` threads.
    static std::vector<std::string_view> SplitLines(std::string_view text, std::size_t workers);

    /// Tables with at least this many data lines build their rows on several
    /// threads (the rows are still stored, and failures still reported, in
    /// file order). 0 restores the default.
    static void SetParallelRowThreshold(std::size_t rows);
    static std::size_t ParallelRowThreshold();

protected:
    void ParseArray(const RowClass& rowClass, RowSink& sink) override;
    void ParseStringDictionary(const RowClass& rowClass, RowSink& sink) override;
    void ParseIntDictionary(const RowClass& rowClass, RowSink& sink) override;
    void ParseInt2IntDictionary(const RowClass& rowClass, RowSink& sink) override;

private:
    enum class KeyKind { None, Int, String, IntPair };
    struct ParsedRow {
        std::shared_ptr<void> row;
        std::int32_t key1 = 0;
        std::int32_t key2 = 0;
        std::string stringKey;
        std::size_t line = 0;
    };

    void BuildData(const RowClass& rowClass);
    /// Builds the rows of every data line and hands them to `store` in file order.
    template <class Store>
    void ParseRows(KeyKind keys, RowSink& sink, Store&& store);
    ParsedRow BuildRow(KeyKind keys, std::size_t lineIndex, CellBuffer& cells) const;
    std::shared_ptr<void> CreateInstance(const CellBuffer& line, std::size_t lineIndex) const;
    void SetValue(void* row, const RowField* field, std::string_view cell, std::size_t lineIndex, std::size_t column) const;
    void CutLine(std::size_t lineIndex, CellBuffer& cells) const;
    std::int32_t KeyOf(const CellBuffer& cells, std::size_t column, std::size_t lineIndex) const;
    [[noreturn]] void Fail(std::size_t lineIndex, const std::string& what) const;

    const RowClass* _modelType = nullptr;
    std::vector<std::string_view> m_lines;  // views into content()
    std::vector<std::string_view> m_header;
    std::vector<const RowField*> m_fields;
};

} // namespace VornEngine::Core::Excel2Table
