#include "Core/Table/TableParseCSV.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <thread>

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
    const char* const end = p + text.size();
    while (p < end) {
        // A line feed ends a piece; carriage returns inside it cut it further.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lf) lf = end;
        while (p < lf) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
            if (!cr) cr = lf;
            if (cr > p) lines.emplace_back(p, static_cast<std::size_t>(cr - p));
            p = cr + 1;
        }
        p = lf + 1;
    }
    return lines;
}

std::vector<std::string_view> TableParseCSV::SplitLines(std::string_view text, std::size_t workers) {
    const std::size_t n = text.size();
    workers = std::max<std::size_t>(1, std::min(workers, n));
    if (workers < 2) return SplitLines(text);
    // Each part starts right after a line break (or at the text's start), so
    // no piece straddles two parts and cutting the parts one by one gives
    // exactly the pieces of the whole text, in order.
    std::vector<std::size_t> bounds(workers + 1, n);
    bounds[0] = 0;
    for (std::size_t w = 1; w < workers; ++w) {
        std::size_t at = std::max(bounds[w - 1], n / workers * w);
        while (at > 0 && at < n && text[at - 1] != '\n' && text[at - 1] != '\r') ++at;
        bounds[w] = at;
    }
    std::vector<std::vector<std::string_view>> parts(workers);
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (std::size_t w = 1; w < workers; ++w)
            threads.emplace_back([&, w] { parts[w] = SplitLines(text.substr(bounds[w], bounds[w + 1] - bounds[w])); });
        parts[0] = SplitLines(text.substr(0, bounds[1]));
    }
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    std::vector<std::string_view> lines = std::move(parts[0]);
    lines.reserve(total);
    for (std::size_t w = 1; w < workers; ++w) lines.insert(lines.end(), parts[w].begin(), parts[w].end());
    return lines;
}

void TableParseCSV::ParseCSVLine(std::string_view text, char separator, CellBuffer& out) {
    out.count = 0;
    out.unescaped.clear();
    out.built.clear();
    if (out.cells.empty()) out.cells.resize(16);
    // Most cells are a plain piece of the line and are taken as a view of it.
    // The others are built in out.unescaped: the cell being built is the text
    // from `building` to its end, and finishing it records where it lies (the
    // views are set once the line is done, when out.unescaped no longer moves).
    std::string& current = out.unescaped;
    std::size_t building = 0;
    auto nextCell = [&out]() -> std::string_view& {
        if (out.cells.size() <= out.count) out.cells.resize(out.cells.size() * 2);
        return out.cells[out.count++];
    };
    auto take = [&](std::string_view cell) { nextCell() = cell; };
    auto collected = [&]() { return current.size() > building; };
    auto finish = [&]() {
        out.built.push_back({out.count, building, current.size()});
        nextCell() = {};
        building = current.size();
    };
    auto parse = [&]() {
        bool inside = false;
        std::size_t i = 0;
        const std::size_t n = text.size();
        const char* data = text.data();
        while (i < n) {
            // Outside quotes with nothing collected is the state at the start of a
            // cell: take whole cells at once when they hold nothing special.
            if (!inside && !collected()) {
                if (data[i] != '"') {
                    const std::size_t run = RunLength(text, i, separator, '"', '\r', '\n');
                    const std::size_t stop = i + run;
                    if (stop == n) {
                        if (run) take(text.substr(i, run));
                        return;
                    }
                    if (data[stop] == separator) {
                        take(text.substr(i, run));
                        i = stop + 1;
                        continue;
                    }
                    current.append(data + i, run);  // a quote or a line break follows: step through it below
                    i = stop;
                } else {
                    const char* begin = data + i + 1;
                    const char* close = static_cast<const char*>(std::memchr(begin, '"', n - i - 1));
                    if (close && !std::memchr(begin, '\\', static_cast<std::size_t>(close - begin))) {
                        const std::size_t after = static_cast<std::size_t>(close - data) + 1;
                        if (after == n || data[after] != '"') {
                            take(std::string_view(begin, static_cast<std::size_t>(close - begin)));
                            i = after < n && data[after] == separator ? after + 1 : after;
                            continue;
                        }
                    }
                    // An escape, a doubled quote or no closing quote: step through it below.
                }
            }
            const char c = data[i];
            if (!inside) {
                if (c == '\r' || c == '\n') {
                    if (collected()) finish();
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
                    current.append(data + i, run);
                    i += run;
                }
            } else {
                const bool hasNext = i + 1 < n;
                const char following = hasNext ? data[i + 1] : '\0';
                if (c == '\\' && following == '"' && hasNext) {
                    current += '"';
                    i += 2;
                } else if (c == '"' && following == '"' && hasNext) {
                    current += '"';
                    i += 2;
                } else if (c == '\\' && following == 'n' && hasNext) {
                    current += '\n';
                    i += 2;
                } else if (c == '"') {
                    finish();
                    inside = false;
                    i += hasNext && following == separator ? 2 : 1;
                } else {
                    std::size_t run = RunLength(text, i, '\\', '"', '\\', '"');
                    if (run == 0) run = 1;  // a backslash that starts no escape
                    current.append(data + i, run);
                    i += run;
                }
            }
        }
        if (collected()) finish();
    };
    parse();
    for (const CellBuffer::Built& cell : out.built)
        out.cells[cell.cell] = std::string_view(current).substr(cell.begin, cell.end - cell.begin);
}

std::vector<std::string> TableParseCSV::ParseCSVLine(std::string_view text, char separator) {
    CellBuffer buffer;
    ParseCSVLine(text, separator, buffer);
    return std::vector<std::string>(buffer.cells.begin(), buffer.cells.begin() + static_cast<std::ptrdiff_t>(buffer.count));
}

void TableParseCSV::Fail(std::size_t lineIndex, const std::string& what) const {
    throw TableParseError("[" + m_tableName + "] row " + std::to_string(lineIndex) + ": " + what);
}

void TableParseCSV::BuildData(const RowClass& rowClass) {
    _modelType = &rowClass;
    // Large texts are cut on several threads; the pieces are the same.
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::string_view text = content();
    m_lines = text.size() >= 64 * ParallelRowThreshold() ? SplitLines(text, std::min<std::size_t>(hardware, 8))
                                                         : SplitLines(text);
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
        Fail(lineIndex, "key cell " + std::to_string(column + 1) + " \"" +
                            std::string(column < cells.count ? cells.cells[column] : std::string_view()) +
                            "\" is not a 32-bit integer");
    return key;
}

void TableParseCSV::SetValue(void* row, const RowField* field, std::string_view cell, std::size_t lineIndex,
                             std::size_t column) const {
    if (!field)
        Fail(lineIndex, "header name '" + std::string(m_header[column]) + "' (column " + std::to_string(column + 1) +
                            ") names no field of " + std::string(_modelType->name));
    try {
        field->set(row, cell);
    } catch (const CellConversionError& e) {
        Fail(lineIndex, "column " + std::to_string(column + 1) + " '" + std::string(field->name) + "': " + e.what());
    }
}

std::shared_ptr<void> TableParseCSV::CreateInstance(const CellBuffer& line, std::size_t lineIndex) const {
    std::shared_ptr<void> row = _modelType->create();
    for (std::size_t i = 0; i < m_fields.size(); ++i) SetValue(row.get(), m_fields[i], line.cells[i], lineIndex, i);
    return row;
}

TableParseCSV::ParsedRow TableParseCSV::BuildRow(KeyKind keys, std::size_t lineIndex, CellBuffer& cells) const {
    CutLine(lineIndex, cells);
    ParsedRow parsed;
    parsed.line = lineIndex;
    switch (keys) {
    case KeyKind::None: break;
    case KeyKind::Int: parsed.key1 = KeyOf(cells, 0, lineIndex); break;
    case KeyKind::String:
        if (cells.count == 0) Fail(lineIndex, "the line has no key cell");
        parsed.stringKey = cells.cells[0];
        break;
    case KeyKind::IntPair:
        parsed.key1 = KeyOf(cells, 0, lineIndex);
        parsed.key2 = KeyOf(cells, 1, lineIndex);
        break;
    }
    parsed.row = CreateInstance(cells, lineIndex);
    return parsed;
}

template <class Store>
void TableParseCSV::ParseRows(KeyKind keys, RowSink& sink, Store&& store) {
    const std::size_t first = 1;
    const std::size_t end = m_lines.size();
    const std::size_t rows = end - first;
    sink.Reserve(rows);
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>({hardware, 12, rows});
    if (rows < ParallelRowThreshold() || workers < 2) {
        CellBuffer cells;
        for (std::size_t k = first; k < end; ++k) store(BuildRow(keys, k, cells));
        return;
    }
    // Rows are built in small chunks on worker threads and stored here in file
    // order while later chunks are still being built, so duplicates and
    // failures are found in the order a single pass would find them: a chunk
    // that failed has its rows up to the failing line stored, then its failure
    // is rethrown.
    struct Chunk {
        std::size_t begin = 0, end = 0;
        std::vector<ParsedRow> rows;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
    };
    const std::size_t chunkCount = std::min<std::size_t>(rows, workers * 16);
    std::vector<Chunk> chunks(chunkCount);
    const std::size_t step = (rows + chunkCount - 1) / chunkCount;
    for (std::size_t c = 0; c < chunkCount; ++c) {
        chunks[c].begin = std::min(end, first + c * step);
        chunks[c].end = std::min(end, chunks[c].begin + step);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto work = [this, keys, &chunks, &next, &stop] {
        CellBuffer cells;
        for (;;) {
            const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks.size()) return;
            Chunk& chunk = chunks[c];
            if (!stop.load(std::memory_order_relaxed)) {
                try {
                    chunk.rows.reserve(chunk.end - chunk.begin);
                    for (std::size_t k = chunk.begin; k < chunk.end; ++k) chunk.rows.push_back(BuildRow(keys, k, cells));
                } catch (...) {
                    chunk.failure = std::current_exception();
                }
            }
            chunk.done.store(true, std::memory_order_release);
            chunk.done.notify_one();
        }
    };
    // Stops the workers early and joins them on every way out, a throwing store included.
    struct Workers {
        std::atomic<bool>& stop;
        std::vector<std::thread> threads;
        ~Workers() {
            stop.store(true, std::memory_order_relaxed);
            for (std::thread& thread : threads) thread.join();
        }
    } pool{stop, {}};
    pool.threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) pool.threads.emplace_back(work);
    // A chunk's row list is freed only with `chunks`, once the workers are
    // joined: freed here, it would go back to the malloc arena of the worker
    // that made it while that worker is still allocating there, and the two
    // threads would contend for the arena (costing a quarter of the parse).
    for (Chunk& chunk : chunks) {
        chunk.done.wait(false, std::memory_order_acquire);
        for (ParsedRow& parsed : chunk.rows) store(std::move(parsed));
        if (chunk.failure) std::rethrow_exception(chunk.failure);
    }
}

void TableParseCSV::ParseArray(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    ParseRows(KeyKind::None, sink, [&](ParsedRow&& parsed) { sink.Append(std::move(parsed.row)); });
}

void TableParseCSV::ParseIntDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    ParseRows(KeyKind::Int, sink, [&](ParsedRow&& parsed) {
        if (!sink.Add(parsed.key1, std::move(parsed.row))) Fail(parsed.line, "duplicate key " + std::to_string(parsed.key1));
    });
}

void TableParseCSV::ParseStringDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    ParseRows(KeyKind::String, sink, [&](ParsedRow&& parsed) {
        if (!sink.Add(parsed.stringKey, std::move(parsed.row)))
            Fail(parsed.line, "duplicate key \"" + parsed.stringKey + "\"");
    });
}

void TableParseCSV::ParseInt2IntDictionary(const RowClass& rowClass, RowSink& sink) {
    BuildData(rowClass);
    ParseRows(KeyKind::IntPair, sink, [&](ParsedRow&& parsed) {
        if (sink.Contains(parsed.key1, parsed.key2))
            Fail(parsed.line,
                 "duplicate key pair (" + std::to_string(parsed.key1) + ", " + std::to_string(parsed.key2) + ")");
        sink.Add(parsed.key1, parsed.key2, std::move(parsed.row));
    });
}

namespace {
constexpr std::size_t DEFAULT_PARALLEL_ROWS = 8192;
std::atomic<std::size_t> parallelRows{DEFAULT_PARALLEL_ROWS};
} // namespace

void TableParseCSV::SetParallelRowThreshold(std::size_t rows) {
    parallelRows.store(rows ? rows : DEFAULT_PARALLEL_ROWS, std::memory_order_relaxed);
}

std::size_t TableParseCSV::ParallelRowThreshold() { return parallelRows.load(std::memory_order_relaxed); }

} // namespace VornEngine::Core::Excel2Table
