// vorn_road_content OUT [--source DIR] [--portal URL]
//   writes the start-up road's content into OUT (see RoadContent.h). Exit 0
//   when written, 1 on a failure (each on its own line on stderr), 2 on bad
//   arguments.
#include <iostream>
#include <string>
#include <vector>

#include "RoadContent.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TavikTools::RoadContentOptions options;
#ifdef TAVIK_SOURCE_DIR
    options.sourceDir = TAVIK_SOURCE_DIR;
#endif
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--source" || args[i] == "--portal") && i + 1 < args.size()) {
            (args[i] == "--source" ? options.sourceDir : options.portal) = args[i + 1];
            ++i;
        } else if (out.empty() && args[i].rfind("--", 0) != 0) {
            out = args[i];
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty() || options.sourceDir.empty()) {
        std::cerr << "usage: vorn_road_content OUT --source DIR [--portal URL]\n";
        return 2;
    }
    const TavikTools::RoadContentResult result = TavikTools::GenerateRoadContent(out, options);
    for (const auto& e : result.errors) std::cerr << "road content: " << e << "\n";
    if (!result.ok()) return 1;
    std::cout << "road content: " << out << " (Android.zip with " << result.zipEntries << " entries)\n";
    return 0;
}
