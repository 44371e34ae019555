#pragma once
// The tavik runner: command line, host start-up, the frame loop and the report.
//
//   tavik [--data-root DIR] [--resources DIR] [--device-profile FILE] [--scene N]
//         [--scenes DIR] [--app-data DIR] [--streaming-assets DIR]
//         [--frames N] [--dt S | --fps F] [--log FILE] [--snapshot FILE]
//         [--platform-standins FILE] [--help]
//
// With --dt the clock is virtual and stepped by exactly S seconds per frame;
// without it frames run in real time at --fps (default 30). Without --frames
// the runner runs until the game quits (or SIGINT / SIGTERM). Exit status: 0
// after a clean quit, 1 when the start scene cannot be loaded (or --snapshot
// cannot be written), 2 on bad
// arguments (unknown flags, bad values, unreadable files or folders).
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene/Scene.h"

namespace TavikGame {

struct RunnerOptions {
    /// Writable data root (Application::persistentDataPath); created when missing.
    std::string dataRoot = "tavik-data";
    /// Built-in resources folder; "" leaves the resources unset.
    std::string resources;
    /// Device profile JSON; "" keeps the Android default profile.
    std::string deviceProfile;
    /// Folder holding the build list "build.json"; "" looks for "scenes" next
    /// to the resources folder, then "content/scenes", then uses the built-in scene 0.
    std::string scenes;
    /// Application data folder (Application::dataPath); "" = the working folder.
    std::string appData;
    /// Raw data folder (Application::streamingAssetsPath); "" = <app data>/content/streaming.
    std::string streamingAssets;
    /// Log file mirrored by the host log; "" = none.
    std::string logFile;
    /// Frames to run; nullopt = until the game quits.
    std::optional<int> frames;
    /// Fixed step per frame in seconds (virtual clock); nullopt = real time.
    std::optional<double> dt;
    /// Target frame rate in real-time mode.
    double fps = 30.0;
    /// Build index of the start scene.
    int scene = 0;
    /// PNG written by the software renderer from the main camera after the frames; "" = none.
    std::string snapshot;
    /// JSON file scripting the platform services' stand-ins
    /// (host/platform/README.md); "" = their defaults (no sign-in succeeds).
    std::string platformStandins;
    /// Adds the testers' immediate-mode log console to the start scene.
    bool logConsole = false;
    /// File receiving each read of a platform member that nothing answers,
    /// once per member, as "module.class.member" lines; "" = off.
    std::string scriptDiscovery;
    bool help = false;
};

struct ParseResult {
    bool ok = false;
    RunnerOptions options;
    /// Why parsing failed ("unknown flag '--x'", "--frames needs a whole number >= 0, got 'x'").
    std::string error;
};

/// Parses the arguments after the program name. Never exits or prints.
ParseResult ParseRunnerArguments(const std::vector<std::string>& args);
/// The --help text.
std::string RunnerUsage();
/// The build list's text ({"scenes": ["launch.json", ...]}, the file "build.json"
/// of the scenes folder `dir`): the scene files, relative to `dir`, in order.
/// False with the reason (naming `file`) for anything else.
bool ParseBuildList(std::string_view text, const std::string& dir, const std::string& file,
                    std::vector<Host::BuildScene>& out, std::string& error);
/// Registers every scene component type (RegisterComponentTypes) and the
/// runner's own with the host's component factory. Idempotent.
void RegisterRunnerComponents();
/// Script discovery: every script state bound from now on writes each read of
/// a member that no registration answers on the platform modules' classes and
/// tables to `file` ("Host.GameObject.foo"), each name once, in the order
/// first read. The file is started empty. False with the reason when it
/// cannot be written; an empty name turns discovery off.
bool StartScriptDiscovery(const std::string& file, std::string& error);
/// The platform modules watched by script discovery.
const std::vector<std::string>& PlatformScriptModules();
/// Starts the host, loads the start scene, runs the frames, prints the scene
/// tree and a summary line to `out` (errors to `err`); returns the exit status.
int RunRunner(const RunnerOptions& options, std::ostream& out, std::ostream& err);
/// main(): parse, then --help or RunRunner.
int RunnerMain(int argc, char** argv);

} // namespace TavikGame
