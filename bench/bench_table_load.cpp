// Table loading throughput: a generated 50 MB table (200,000 rows of 12 typed
// columns, in the export tooling's CSV form) read from its loose file into
// keyed rows by the CSV table reader, against
//   - Python's csv module (/usr/bin/python3) reading the same file into lists
//     of cells (timed inside Python, interpreter start-up excluded);
//   - an in-process baseline that only reads the file and cuts it into lines.
// Each side runs a few times and its best time counts (warm page cache);
// the reader's rows are freed outside the timed part.
// Target: the reader at least 10 times faster than Python.
//
// Usage: bench_table_load [--quick] [--keep] [--reader-only]   (--quick: a tenth of the rows)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/Table/TableParseCSV.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Application.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace VornEngine::Core::Excel2Table;
using VornEngine::Core::i18nObject;

namespace {

constexpr int RUNS = 5;

struct BenchRow {
    std::int32_t id{};
    std::int32_t level{};
    float speed{};
    double rate{};
    bool enabled{};
    std::string title;
    std::shared_ptr<i18nObject> name;
    std::optional<std::vector<std::int32_t>> rewards;
    std::optional<std::vector<float>> growth;
    std::string icon;
    std::int32_t price{};
    std::optional<std::vector<i18nObject>> tags;

    static const RowClass& Schema() {
        static constexpr RowField fields[] = {
            RowField::Of<&BenchRow::id, FieldType::Int>("id"),
            RowField::Of<&BenchRow::level, FieldType::Int>("level"),
            RowField::Of<&BenchRow::speed, FieldType::Float>("speed"),
            RowField::Of<&BenchRow::rate, FieldType::Double>("rate"),
            RowField::Of<&BenchRow::enabled, FieldType::Boolean>("enabled"),
            RowField::Of<&BenchRow::title, FieldType::String>("title"),
            RowField::Of<&BenchRow::name, FieldType::i18n>("name"),
            RowField::Of<&BenchRow::rewards, FieldType::ArrayInt>("rewards"),
            RowField::Of<&BenchRow::growth, FieldType::ArrayFloat>("growth"),
            RowField::Of<&BenchRow::icon, FieldType::String>("icon"),
            RowField::Of<&BenchRow::price, FieldType::Int>("price"),
            RowField::Of<&BenchRow::tags, FieldType::Arrayi18n>("tags"),
        };
        static const RowClass rowClass = RowClass::Of<BenchRow>("BenchRow", fields);
        return rowClass;
    }
};

double Seconds(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < RUNS; ++i) best = std::min(best, Seconds(work));
    return best;
}

std::string Words(std::mt19937& engine, int count) {
    static const char* const WORDS[] = {"spear", "cavalry", "archer", "siege", "tower", "river", "march", "gold",
                                        "grain", "iron",  "stone",   "wood",   "scout", "camp",  "rebel", "town"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += (engine() % 5 == 0) ? ", " : " ";
        text += WORDS[engine() % 16];
    }
    return text;
}

std::size_t WriteTable(const fs::path& path, int rows) {
    std::mt19937 engine(7);
    std::string text = "id,level,speed,rate,enabled,title,name,rewards,growth,icon,price,tags\r\n";
    text.reserve(static_cast<std::size_t>(rows) * 270);
    char number[64];
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(100000 + r);
        text += ',' + std::to_string(engine() % 60);
        std::snprintf(number, sizeof number, ",%.3f", (engine() % 100000) / 1000.0);
        text += number;
        std::snprintf(number, sizeof number, ",%.9f", (engine() % 100000000) / 1e8);
        text += number;
        text += engine() % 2 ? ",1" : ",0";
        text += ",\"" + Words(engine, 13) + "\"";
        text += "," + std::to_string(engine() % 51) + ":" + std::to_string(engine() % 3000);
        text += ",\"" + std::to_string(engine() % 100000) + "," + std::to_string(engine() % 100000) + "," +
                std::to_string(engine() % 100000) + "," + std::to_string(engine() % 100000) + "\"";
        std::snprintf(number, sizeof number, ",\"%.2f,%.2f,%.3f\"", (engine() % 1000) / 100.0, (engine() % 1000) / 100.0,
                      (engine() % 10000) / 1000.0);
        text += number;
        text += ",\"Art/Icon/Officer/" + Words(engine, 5) + "_" + std::to_string(engine() % 1000) + ".png\"";
        text += "," + std::to_string(engine() % 1000000);
        text += ",\"" + std::to_string(engine() % 51) + ":" + std::to_string(engine() % 3000) + "," +
                std::to_string(engine() % 51) + ":" + std::to_string(engine() % 3000) + "\"";
        text += "\r\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    return text.size();
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, keep = false, readerOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") quick = true;
        else if (arg == "--keep") keep = true;
        else if (arg == "--reader-only") readerOnly = true;  // for profiling the reader alone
    }
    const int rows = quick ? 20000 : 200000;
    const fs::path root = fs::path(TAVIK_BINARY_DIR) / "bench-tmp" / "table_load";
    fs::remove_all(root);
    const fs::path dataDir = root / "data";
    const fs::path tableDir = dataDir / "VornAssets" / "Table" / "Data";
    fs::create_directories(tableDir);
    const fs::path file = tableDir / "Bench.csv";
    const std::size_t bytes = WriteTable(file, rows);
    std::printf("table: %d rows x 12 columns, %.1f MB (%s)\n", rows, bytes / 1e6, file.c_str());

    Host::Application::SetPaths({(root / "persistent").string(), (root / "streaming").string(), dataDir.string(),
                                 (root / "cache").string()});
    VornEngine::App::runModel = VornEngine::AppRunModel::Develop;

    // The rows of a run stay alive until the next run starts: freeing them is
    // not part of loading.
    TableIntDictionary<BenchRow> kept;
    double reader = 1e30;
    for (int i = 0; i < RUNS; ++i) {
        kept = {};
        reader = std::min(reader, Seconds([&] { kept = TableParseCSV("Bench").ParseIntDictionary<BenchRow>(); }));
    }
    const std::size_t loaded = kept.size();
    if (loaded != static_cast<std::size_t>(rows)) {
        std::fprintf(stderr, "loaded %zu rows, expected %d\n", loaded, rows);
        return 1;
    }
    if (readerOnly) {
        std::printf("%-44s %9.1f ms  %7.1f MB/s\n", "CSV table reader -> keyed rows", reader * 1e3, bytes / 1e6 / reader);
        if (!keep) fs::remove_all(root);
        return 0;
    }
    std::size_t lines = 0;
    const double baseline = Best([&] {
        const std::string text = VornEngine::FilePathUtils::FileReadAllText(file.string());
        lines = TableParseCSV::SplitLines(text).size();
    });

    const fs::path timing = root / "python_seconds.txt";
    const std::string script =
        "import csv,sys,time\n"
        "best=1e30\n"
        "for _ in range(" + std::to_string(RUNS) + "):\n"
        "    t=time.perf_counter()\n"
        "    with open(sys.argv[1], newline='', encoding='utf-8') as f: rows=list(csv.reader(f))\n"
        "    best=min(best,time.perf_counter()-t)\n"
        "    assert len(rows)==" + std::to_string(rows + 1) + "\n"
        "open(sys.argv[2],'w').write(repr(best))\n";
    std::ofstream(root / "read.py") << script;
    const std::string command = std::string(TAVIK_PYTHON) + " '" + (root / "read.py").string() + "' '" + file.string() + "' '" +
                                timing.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "python csv run failed: %s\n", command.c_str());
        return 1;
    }
    double python = 0;
    std::ifstream(timing) >> python;

    std::printf("%-44s %9.1f ms  %7.1f MB/s\n", "CSV table reader -> keyed rows", reader * 1e3, bytes / 1e6 / reader);
    std::printf("%-44s %9.1f ms  %7.1f MB/s\n", "python3 csv.reader -> lists", python * 1e3, bytes / 1e6 / python);
    std::printf("%-44s %9.1f ms  %7.1f MB/s  (%zu lines)\n", "read file + cut into lines (baseline)", baseline * 1e3,
                bytes / 1e6 / baseline, lines);
    std::printf("reader vs python: %.1fx faster (target >= 10x) %s\n", python / reader, python / reader >= 10 ? "OK" : "MISSED");
    std::printf("reader vs read-and-split baseline: %.1fx the baseline's time\n", reader / baseline);
    if (!keep) fs::remove_all(root);
    return python / reader >= 10 ? 0 : 2;
}
