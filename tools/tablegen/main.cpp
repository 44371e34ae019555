// vorn_tablegen: writes the configuration table classes of a table catalogue.
//
//   vorn_tablegen --catalogue <tables.json> --out <folder>
//
// Exit status: 0 done, 1 a catalogue or write error (printed on stderr), 2 bad usage.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "TableCatalogue.h"

int main(int argc, char** argv) {
    std::string cataloguePath;
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--catalogue" && i + 1 < argc) cataloguePath = argv[++i];
        else if (arg == "--out" && i + 1 < argc) outDir = argv[++i];
        else {
            std::cerr << "usage: vorn_tablegen --catalogue <tables.json> --out <folder>\n";
            return 2;
        }
    }
    if (cataloguePath.empty() || outDir.empty()) {
        std::cerr << "usage: vorn_tablegen --catalogue <tables.json> --out <folder>\n";
        return 2;
    }
    try {
        using namespace VornEngine::Core::Excel2Table;
        const auto written = WriteCatalogueSources(TableCatalogue::Read(cataloguePath), outDir);
        for (const auto& file : written) std::cout << "vorn_tablegen: wrote " << file << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vorn_tablegen: " << cataloguePath << ": " << e.what() << "\n";
        return 1;
    }
}
