// vorn_pack: builds asset bundles, the manifest bundle, the bundle mapping
// file and script bundles (see docs/bundle-format.md).
#include <string>
#include <vector>

#include "PackCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Host::PackCommand(args);
}
