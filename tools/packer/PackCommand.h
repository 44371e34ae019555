#pragma once
// The command line of vorn_pack over the bundle packer (host/bundle/Packer.h):
//
//     vorn_pack build <description.json> <output folder> [--clean] [--depfile <file> --stamp <file>]
//     vorn_pack scripts <script folder> <output folder>
//     vorn_pack zip <folder> <zip file> [--prefix <entry prefix>]
//     vorn_pack list <bundle file>
//
// "build" with --stamp writes the stamp file after a good build, and with
// --depfile a dependency file naming every input; "list" prints a bundle's
// dependencies and entries.
#include <string>
#include <vector>

namespace Host {

/// Runs the command line (args without the program name); returns the exit
/// code: 0 done, 1 errors, 2 bad usage.
int PackCommand(const std::vector<std::string>& args);

} // namespace Host
