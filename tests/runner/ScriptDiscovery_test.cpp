// Script discovery: a run with --script-discovery writes each read of a
// platform member that nothing answers once, as module.class.member.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Scripts/Runner/Runner.h"
#include "support/TempDir.h"

namespace ScriptDiscoveryRun {

// Keeps the shell from splitting or expanding the text; the text must hold no single quote, which
// would end the quoting early.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A file that cannot be opened gives an empty string, so callers that need to tell the two apart
// must check something else as well.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The arguments go to the shell as they are, so the caller quotes each path. Standard output is
// dropped and standard error lands in errFile.
int RunBinary(const std::string& args, const std::filesystem::path& errFile) {
    // Appended step by step: the one-expression form trips a false array-bounds warning of g++ 12.
    std::string binary = TAVIK_BINARY_DIR;
    binary += "/Scripts/tavik";
    std::string cmd = Quoted(binary);
    cmd += " ";
    cmd += args;
    cmd += " >/dev/null 2>";
    cmd += Quoted(errFile.string());
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code: on Linux a raw 256 means exit code 1.
    // Anything but a normal exit becomes -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace ScriptDiscoveryRun

namespace {

using namespace ScriptDiscoveryRun;
namespace fs = std::filesystem;

TEST(ScriptDiscovery, TheOptionTakesAFile) {
    auto parsed = TavikGame::ParseRunnerArguments({"--script-discovery", "seen.txt"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.scriptDiscovery, "seen.txt");
    EXPECT_FALSE(TavikGame::ParseRunnerArguments({"--script-discovery"}).ok);
    std::string why;
    // The parent folder does not exist, so opening the file fails and the reason must name the
    // path.
    EXPECT_FALSE(TavikGame::StartScriptDiscovery("/nonexistent-folder/seen.txt", why));
    EXPECT_EQ(why, "cannot write the script discovery file '/nonexistent-folder/seen.txt'");
}

// The delivered scripts plus a few lines that read two members the engine
// module does not offer, one of them twice, and members it does offer.
TEST(ScriptDiscovery, ARunWritesEachUnknownMemberOnce) {
    TestSupport::TempDir dir;
    const std::string src = TAVIK_SOURCE_DIR;
    fs::path appData = dir / "appdata";
    // The parent folders come first, because a recursive fs::copy creates only the last folder of
    // its target path.
    fs::create_directories(appData / "VornEngine" / "Scripts" / "Core" / "Lua");
    fs::create_directories(appData / "VornEngine" / "Runtime");
    fs::copy(src + "/VornEngine/Runtime/Lua", appData / "VornEngine" / "Runtime" / "Lua", fs::copy_options::recursive);
    fs::copy(src + "/VornEngine/Scripts/Core/Lua/Libs", appData / "VornEngine" / "Scripts" / "Core" / "Lua" / "Libs",
             fs::copy_options::recursive);
    // The run uses a copy, so the lines appended below never reach the source tree.
    fs::copy(src + "/LuaScripts", appData / "LuaScripts", fs::copy_options::recursive);
    {
        // Append mode keeps the delivered script, and the enclosing block closes the stream so the
        // text is on disk before the binary reads it.
        std::ofstream extra(appData / "LuaScripts" / "luascript.lua", std::ios::app);
        // FindWithName is read twice and Host.Camera once, both unanswered; the other three reads
        // are answered and must stay out of the file. The log line follows the table, so it
        // appears only once all reads are done.
        extra << "\nlocal probe = { Host.GameObject.FindWithName, Host.GameObject.FindWithName, Host.Camera,\n"
                 "  Host.GameObject.Find, Host.Time.deltaTime, Host.Video.VideoPlayer.EventHandler }\n"
                 "Debug.Log('[probe] discovery reads done')\n";
    }
    fs::path seen = dir / "seen.txt";
    fs::path log = dir / "tavik.log";
    int status = RunBinary("--scenes " + Quoted(src + "/content/scenes") + " --resources " +
                               Quoted(src + "/content/resources") + " --app-data " + Quoted(appData.string()) +
                               " --device-profile " + Quoted(src + "/content/device/android.json") + " --data-root " +
                               Quoted((dir / "data").string()) + " --log " + Quoted(log.string()) +
                               " --frames 10 --dt 0.0333 --script-discovery " + Quoted(seen.string()),
                           dir / "stderr.txt");
    ASSERT_EQ(status, 0) << FileText(dir / "stderr.txt");
    // Proves that the appended reads ran, so a wrong discovery file cannot be blamed on a script
    // that never got there.
    ASSERT_NE(FileText(log).find("[probe] discovery reads done"), std::string::npos) << FileText(log);
    // Comparing the whole text checks three things at once: no duplicates, order of first read,
    // and no further unknown members read by the delivered scripts.
    EXPECT_EQ(FileText(seen), "Host.GameObject.FindWithName\nHost.Camera\n");
}

} // namespace
