// Table loading: a generated 50 MB table (200,000 rows of 12 typed columns,
// in the export tooling's CSV form) read from its loose file into keyed rows
// by the CSV table reader, as a player meets it: the first load of a fresh
// process. Each run starts this executable again as a child (`--child`),
// which loads the table once and writes down how long that first load took;
// the child as a whole is timed beside `python3` reading the same file with its csv module
// into lists of cells, over paired runs (see BenchSupport.h), and the peak
// memory of both processes is compared. Targets in bench/README.md.
//
// Usage: bench_table_load [--quick] [--keep] [--pairs N]   (--quick: a tenth of the rows)
//        bench_table_load --child <data folder> <threads: 0 = the reader's own, 1 = one> <result file> [warm]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Core/App/App.h"
#include "Core/Table/TableParseCSV.h"
#include "host/Application.h"

namespace fs = std::filesystem;
using namespace VornEngine::Core::Excel2Table;
using VornEngine::Core::i18nObject;

namespace {

// Generates a CSV table, has child processes parse it into rows and compares them with Python
// reading the same bytes. main writes the file with WriteTable and launches itself through
// runChild; Child parses the file using BenchRow::Schema and leaves three numbers in a result
// file, which the parent reads back and checks. Both sides share one working folder, so the table
// and script must be on disk before the first pair runs. A failed run ends main before any figure
// is printed; otherwise the exit status tells whether the targets were met.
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

    // Binds each CSV column name to a member and its cell type. The twelve names match the header
    // line WriteTable emits, so adding or renaming a column means changing both. The row class is
    // a function-local static: it is built once, on the first call, even if several threads arrive
    // together.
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

// Joins count random words, putting a comma instead of a plain space before roughly one word in
// five. Cells built from it can therefore contain the separator and must be written in quotes.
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
    // The fixed seed makes repeated runs of one build produce the same table. Adding, removing or
    // reordering an engine() call changes all the values after it, so figures from before and
    // after are no longer for identical input.
    std::mt19937 engine(7);
    std::string text = "id,level,speed,rate,enabled,title,name,rewards,growth,icon,price,tags\r\n";
    text.reserve(static_cast<std::size_t>(rows) * 270);
    char number[64];
    for (int r = 0; r < rows; ++r) {
        // Ids count up from 100000 and never repeat, so a dictionary keyed by id ends with exactly
        // one entry per row. The parent's check of the loaded count relies on this.
        text += std::to_string(100000 + r);
        text += ',' + std::to_string(engine() % 60);
        std::snprintf(number, sizeof number, ",%.3f", (engine() % 100000) / 1000.0);
        text += number;
        // Eight random digits printed with nine decimals: 12345678 becomes 0.123456780.
        std::snprintf(number, sizeof number, ",%.9f", (engine() % 100000000) / 1e8);
        text += number;
        text += engine() % 2 ? ",1" : ",0";
        text += ",\"" + Words(engine, 13) + "\"";
        text += "," + std::to_string(engine() % 51) + ":" + std::to_string(engine() % 3000);
        // Four integers share one cell, so the quotes are what keep their commas from splitting it
        // into four columns.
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
    // Binary mode keeps the line endings as built, so the size returned is also the size on disk.
    // The temporary stream closes at the end of the statement, before anything reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return text.size();
}

// One fresh process: the first load timed here, and with "warm" a second one.
int Child(const fs::path& dataDir, int threads, const fs::path& result, bool withWarm) {
    const fs::path root = dataDir.parent_path();
    Host::Application::SetPaths({(root / "persistent").string(), (root / "streaming").string(), dataDir.string(),
                                 (root / "cache").string()});
    VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
    // A threshold of 2^40 rows is far beyond any table made here, so rows are never handed to
    // worker threads. Any other thread argument leaves the reader's own threshold alone.
    if (threads == 1) TableParseCSV::SetParallelRowThreshold(std::size_t{1} << 40);
    TableIntDictionary<BenchRow> first, warm;
    // The reader is constructed inside the timed lambda, so its set-up counts as part of the load.
    const double firstSeconds = Bench::Seconds([&] { first = TableParseCSV("Bench").ParseIntDictionary<BenchRow>(); });
    // Without "warm" the second figure simply repeats the first and the size comparison below
    // holds trivially. The result file thus has three fields in either mode.
    double warmSeconds = firstSeconds;
    if (withWarm) warmSeconds = Bench::Seconds([&] { warm = TableParseCSV("Bench").ParseIntDictionary<BenchRow>(); });
    else warm = first;
    std::ofstream(result) << firstSeconds << ' ' << warmSeconds << ' ' << first.size() << '\n';
    return first.size() == warm.size() && !first.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--child")
        return Child(argv[2], std::atoi(argv[3]), argv[4], argc > 5 && std::string(argv[5]) == "warm");
    bool quick = false, keep = false;
    int pairs = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") quick = true;
        else if (arg == "--keep") keep = true;
        else if (arg == "--pairs" && i + 1 < argc) pairs = std::max(1, std::atoi(argv[++i]));
    }
    // The cap also applies to an explicit count: --quick --pairs 8 runs 5 pairs, while --quick
    // --pairs 3 keeps 3.
    if (quick) pairs = std::min(pairs, 5);
    Bench::PrintMachine();
    const int rows = quick ? 20000 : 200000;
    const fs::path root = fs::path(TAVIK_BINARY_DIR) / "bench-tmp" / "table_load";
    // Clears what a --keep run or an early exit left behind. The folder is fixed, so two runs of
    // this benchmark must not overlap.
    fs::remove_all(root);
    const fs::path dataDir = root / "data";
    const fs::path tableDir = dataDir / "VornAssets" / "Table" / "Data";
    fs::create_directories(tableDir);
    const fs::path file = tableDir / "Bench.csv";
    const double mb = static_cast<double>(WriteTable(file, rows)) / 1e6;
    std::printf("table: %d rows x 12 columns, %.1f MB; %d pairs each\n", rows, mb, pairs);

    // The expected length is rows + 1 because csv.reader also returns the header. A failed assert
    // gives python3 a non-zero exit status.
    const std::string script = "import csv,sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f: rows=list(csv.reader(f))\n"
                               "assert len(rows)==" + std::to_string(rows + 1) + "\n";
    std::ofstream(root / "read.py") << script;
    const std::string python = std::string(TAVIK_PYTHON) + " " + Bench::Quote((root / "read.py").string()) + " " +
                               Bench::Quote(file.string());
    const fs::path result = root / "child.txt";
    bool ok = true;
    auto runChild = [&](int threads, std::vector<double>& firsts, std::vector<double>& warms, bool withWarm = false) {
        // threads and withWarm are copied because they are gone once runChild returns. The two
        // vectors stay references to the caller's, so they must outlive the returned closure.
        return [&, threads, withWarm] {
            // Without this, a child that died before writing would be credited with the previous
            // run's numbers.
            fs::remove(result);
            Bench::Timing timing = Bench::RunCommand(Bench::Quote(Bench::Self()) + " --child " + Bench::Quote(dataDir.string()) +
                                                     " " + std::to_string(threads) + " " + Bench::Quote(result.string()) +
                                                     (withWarm ? " warm" : ""));
            double first = 0, warm = 0;
            std::size_t loaded = 0;
            std::ifstream(result) >> first >> warm >> loaded;
            // If the result file is missing, the zeros set above remain and the run is marked as
            // failed.
            if (loaded != static_cast<std::size_t>(rows) || first <= 0) timing.ok = false;
            // Latched here because the warm loop below discards the returned timings; this flag is
            // the only way its failures reach main.
            ok = ok && timing.ok;
            // Decimal megabytes per second: 50 MB loaded in 0.2 s gives 250.
            firsts.push_back(mb / first);
            if (withWarm) warms.push_back(mb / warm);
            return timing;
        };
    };
    auto runPython = [&] { return Bench::RunCommand(python); };
    std::vector<double> firstMany, warmMany, firstOne, warmOne;
    const Bench::Paired many = Bench::RunPaired(pairs, runChild(0, firstMany, warmMany), runPython);
    const Bench::Paired one = Bench::RunPaired(pairs, runChild(1, firstOne, warmOne), runPython);
    // The warm figure, apart: a second load in the same process (separate runs,
    // so that the paired whole-process times hold one load only).
    std::vector<double> ignored;
    for (int i = 0; i < 3; ++i) {
        // First-load rates from these runs go to a throwaway vector, so the medians and spreads of
        // first loads come from the paired runs alone.
        runChild(0, ignored, warmMany, true)();
        runChild(1, ignored, warmOne, true)();
    }
    if (!ok || !many.ok || !one.ok) {
        std::fprintf(stderr, "a run failed (child or python)\n");
        return 1;
    }
    // Formats minimum / lower to upper quartile / maximum. The buffer is static, but each call
    // returns its own string copy.
    auto spread = [](const std::vector<double>& v) {
        static char text[96];
        std::snprintf(text, sizeof text, "spread %.0f / %.0f-%.0f / %.0f", Bench::Quantile(v, 0), Bench::Quantile(v, 0.25),
                      Bench::Quantile(v, 0.75), Bench::Quantile(v, 1));
        return std::string(text);
    };
    bool met = true;
    const double manyRate = Bench::Median(firstMany), oneRate = Bench::Median(firstOne);
    std::printf("%-40s %7.0f MB/s  %s  target >= 300  %s\n", "first load, fresh process, all threads", manyRate,
                spread(firstMany).c_str(), manyRate >= 300 ? "met" : "MISSED");
    std::printf("%-40s %7.0f MB/s  %s  target >= 200  %s\n", "first load, fresh process, one thread", oneRate,
                spread(firstOne).c_str(), oneRate >= 200 ? "met" : "MISSED");
    met &= manyRate >= 300 && oneRate >= 200;
    std::printf("%-40s %7.0f MB/s all threads, %.0f MB/s one thread (warm: a second load in the same process)\n",
                "warm load", Bench::Median(warmMany), Bench::Median(warmOne));
    met &= Bench::ReportAtLeast("whole process vs python3 csv, all threads", "python3", many, 10);
    // Printed for information: the result is dropped, so one thread against python3 cannot fail
    // the benchmark.
    Bench::ReportAtLeast("whole process vs python3 csv, one thread", "python3", one, 10);
    std::vector<double> oursCpu, pythonCpu, oursPeak, pythonPeak;
    // Memory and processor time come from the all-threads pairs, python3's share included.
    for (const auto& t : many.ours) oursCpu.push_back(t.cpu), oursPeak.push_back(static_cast<double>(t.peakKiB));
    for (const auto& t : many.baseline) pythonCpu.push_back(t.cpu), pythonPeak.push_back(static_cast<double>(t.peakKiB));
    const double peakOurs = Bench::Median(oursPeak) / 1024, peakPython = Bench::Median(pythonPeak) / 1024;
    std::printf("%-40s ours %.0f MiB, python3 %.0f MiB  target: not above python3's  %s\n", "peak memory (all threads)",
                peakOurs, peakPython, peakOurs <= peakPython ? "met" : "MISSED");
    met &= peakOurs <= peakPython;
    std::printf("%-40s ours %.3f s, python3 %.3f s (processor time, user + system, medians)\n", "processor time",
                Bench::Median(oursCpu), Bench::Median(pythonCpu));
    if (!keep) fs::remove_all(root);
    // Status 2 means every run worked but a target was missed; 1 is kept for failed runs.
    return met ? 0 : 2;
}
