#pragma once
// Base of the table readers: the table's name and text, and the four layout
// parses. The layout parses are generic over the row class; each forwards to
// the reader's own parse of that layout through the row class's schema
// (RowClass.h), which hands every row to a typed collector.
//
// A parse either returns the complete result or throws TableParseError
// (nothing partial is returned). Rows are shared: callers may keep them
// beyond the life of the table that read them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Table/FormatOptions.h"
#include "Core/Table/RowClass.h"

namespace VornEngine::Core::Excel2Table {

/// A table text that cannot be read: no text, a malformed line, a cell that
/// does not convert, a duplicate key. The message names the table.
class TableParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T> using TableArray = std::vector<std::shared_ptr<T>>;
template <class T> using TableIntDictionary = std::unordered_map<std::int32_t, std::shared_ptr<T>>;
template <class T> using TableStringDictionary = std::unordered_map<std::string, std::shared_ptr<T>>;
template <class T> using TableInt2IntDictionary = std::unordered_map<std::int32_t, TableIntDictionary<T>>;

/// Receives the rows of one parse, in file order. Add returns false when the
/// key (pair) is already present; the row is then not stored.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void Reserve(std::size_t /*rows*/) {}
    virtual void Append(std::shared_ptr<void> /*row*/) {}
    virtual bool Add(std::int32_t /*key*/, std::shared_ptr<void> /*row*/) { return false; }
    virtual bool Add(const std::string& /*key*/, std::shared_ptr<void> /*row*/) { return false; }
    virtual bool Contains(std::int32_t /*key1*/, std::int32_t /*key2*/) const { return false; }
    virtual void Add(std::int32_t /*key1*/, std::int32_t /*key2*/, std::shared_ptr<void> /*row*/) {}
};

namespace detail {
/// Releases a buffer of mapped memory.
struct UnmapBytes {
    std::size_t size = 0;
    void operator()(char* bytes) const;
};
} // namespace detail

class TableParse {
public:
    TableParse(std::string tableName, FormatOptions format) : m_tableName(std::move(tableName)), m_format(format) {}
    virtual ~TableParse() = default;
    TableParse(const TableParse&) = delete;
    TableParse& operator=(const TableParse&) = delete;

    template <class T> TableArray<T> ParseArray();
    template <class T> TableStringDictionary<T> ParseStringDictionary();
    template <class T> TableIntDictionary<T> ParseIntDictionary();
    template <class T> TableInt2IntDictionary<T> ParseInt2IntDictionary();

    const std::string& tableName() const { return m_tableName; }
    FormatOptions format() const { return m_format; }
    /// The whole text once fetched; empty until then.
    std::string_view content() const { return m_fileText.empty() ? std::string_view(m_content) : m_fileText; }

protected:
    /// Fetches the text unless content() is already non-empty: a loose file
    /// "<table data folder>/<name>.csv" in run model Develop (read as
    /// FilePathUtils::FileReadAllText reads it: a byte-order mark skipped,
    /// UTF-16 and UTF-32 decoded, a missing file the empty text, a read
    /// failure logged and the empty text), otherwise the text asset of
    /// resource path "VornAssets/Table/Data/<name>" from the bundles. Throws
    /// TableParseError when a bundle fetch fails.
    void LoadAsset();

    // The layout parses of a reader, in this order.
    virtual void ParseArray(const RowClass& rowClass, RowSink& sink) = 0;
    virtual void ParseStringDictionary(const RowClass& rowClass, RowSink& sink) = 0;
    virtual void ParseIntDictionary(const RowClass& rowClass, RowSink& sink) = 0;
    virtual void ParseInt2IntDictionary(const RowClass& rowClass, RowSink& sink) = 0;

    std::string m_tableName;
    FormatOptions m_format;
    std::string m_content;  // a given text or a bundle asset's text

private:
    using FileBytes = std::unique_ptr<char, detail::UnmapBytes>;
    static bool ReadWholeFile(const std::string& path, FileBytes& bytes, std::size_t& size);

    // A loose file's bytes, read straight into fresh memory, and its text in
    // them (after any byte-order mark).
    FileBytes m_fileBytes;
    std::string_view m_fileText;
};

namespace detail {

template <class T>
struct ArraySink final : RowSink {
    TableArray<T> rows;
    void Reserve(std::size_t count) override { rows.reserve(count); }
    void Append(std::shared_ptr<void> row) override { rows.push_back(std::static_pointer_cast<T>(std::move(row))); }
};

template <class T>
struct IntSink final : RowSink {
    TableIntDictionary<T> rows;
    void Reserve(std::size_t count) override { rows.reserve(count); }
    bool Add(std::int32_t key, std::shared_ptr<void> row) override {
        return rows.try_emplace(key, std::static_pointer_cast<T>(std::move(row))).second;
    }
};

template <class T>
struct StringSink final : RowSink {
    TableStringDictionary<T> rows;
    void Reserve(std::size_t count) override { rows.reserve(count); }
    bool Add(const std::string& key, std::shared_ptr<void> row) override {
        return rows.try_emplace(key, std::static_pointer_cast<T>(std::move(row))).second;
    }
};

template <class T>
struct Int2IntSink final : RowSink {
    TableInt2IntDictionary<T> rows;
    bool Contains(std::int32_t key1, std::int32_t key2) const override {
        auto outer = rows.find(key1);
        return outer != rows.end() && outer->second.count(key2) != 0;
    }
    void Add(std::int32_t key1, std::int32_t key2, std::shared_ptr<void> row) override {
        rows[key1].try_emplace(key2, std::static_pointer_cast<T>(std::move(row)));
    }
};

} // namespace detail

template <class T>
TableArray<T> TableParse::ParseArray() {
    detail::ArraySink<T> sink;
    ParseArray(T::Schema(), sink);
    return std::move(sink.rows);
}

template <class T>
TableStringDictionary<T> TableParse::ParseStringDictionary() {
    detail::StringSink<T> sink;
    ParseStringDictionary(T::Schema(), sink);
    return std::move(sink.rows);
}

template <class T>
TableIntDictionary<T> TableParse::ParseIntDictionary() {
    detail::IntSink<T> sink;
    ParseIntDictionary(T::Schema(), sink);
    return std::move(sink.rows);
}

template <class T>
TableInt2IntDictionary<T> TableParse::ParseInt2IntDictionary() {
    detail::Int2IntSink<T> sink;
    ParseInt2IntDictionary(T::Schema(), sink);
    return std::move(sink.rows);
}

} // namespace VornEngine::Core::Excel2Table
