// The UI package registry over packed bundles with an injected real-time
// clock: counting users, parking at zero, reviving within the parking time,
// unloading after it, failed and Develop loads, and the asynchronous Add.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/windowui/WindowUITestSupport.h"
#include "host/Time.h"
#include "host/bundle/AssetBundle.h"
#include "support/LogCapture.h"

namespace {

using namespace WindowUITest;
using VornEngine::WindowUI::Package;

// Every test works on the registry's static maps and on a clock it moves itself, so parking times
// are exact and no test has to wait for them.
class UIPackageRegistryTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Pack({{"ui/bag", UIBundle("bag", {Component("bag_window")})}});
    }
    /// Moves real time (not frame time) to `seconds` since start-up.
    void At(double seconds) { engine.AdvanceRealtime(seconds - Host::Time::realtimeSinceStartupAsDouble()); }
    // In use means listed in the main map, which takes a count of at least one. A parked package
    // keeps its entry in the other map with a count of 0.
    static bool InUse(const std::string& name) { return UIPackageRegistry::packageDictionary().count(name) > 0; }
    // Also checks the registry's bookkeeping on each call. The checks are EXPECTs, so a mismatch
    // is reported and the caller still gets its answer.
    static bool Parked(const std::string& name) {
        bool parked = UIPackageRegistry::pendPackageDictionary().count(name) > 0;
        EXPECT_EQ(parked, UIPackageRegistry::pendPackageKeys().count(name) > 0) << "the parked map and key set agree";
        EXPECT_FALSE(parked && InUse(name)) << "a name is in one map at most";
        return parked;
    }
};

// The rows run in order on one registry, each starting from the state the row before left behind.
// Inserting or moving a row therefore changes what the later ones must expect.
TEST_F(UIPackageRegistryTest, PackagesAreCountedParkedRevivedAndUnloadedByTheRealTimeClock) {
    struct Row {
        double at;                       // real time of the step
        std::function<void()> step;
        const char* what;
        int count;                       // -1: in neither map
        bool parked;
        bool bundleLoaded;
        const char* calls;               // script calls made by this step
    };
    // Set after the first row, once the package exists, and compared later to show that reviving
    // returns the same object and not a newly loaded one.
    const Host::UIPackage* first = nullptr;
    auto add = [&] { UIPackageRegistry::Add("bag"); };
    auto remove = [] { UIPackageRegistry::Remove("bag"); };
    auto update = [] { UIPackageRegistry::OnUpdate(); };
    // The parking time runs from the latest Remove to zero. The package is parked at 1000, revived
    // at 1119 and parked again at 1119, so it falls due at 1239 and not at 1120. The update at
    // 1238.5 keeps it, and the one at exactly 120 seconds unloads it.
    const std::vector<Row> rows = {
        {1000, add, "Add loads", 1, false, true, "ui.require_bag(true)"},
        {1000, add, "Add again counts", 2, false, true, ""},
        {1000, remove, "Remove keeps it in use", 1, false, true, ""},
        {1000, remove, "Remove to zero parks it", 0, true, true, ""},
        {1119, update, "parked 119 s: kept", 0, true, true, ""},
        {1119, add, "Add at 119 s revives it without a load", 1, false, true, ""},
        {1119, remove, "parked again from 1119 s", 0, true, true, ""},
        {1238.5, update, "parked 119.5 s: kept", 0, true, true, ""},
        {1239, update, "parked 120 s: unloaded by the next update", -1, false, false, "ui.require_bag(false)"},
        {1239, add, "Add loads it again", 1, false, true, "ui.require_bag(true)"},
        {1239, [] { UIPackageRegistry::Remove("never"); }, "Remove of a name never added", 1, false, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The clock moves before the step, so the step sees the row's time. The call record is
        // cleared as well, leaving only the script calls of this step to compare.
        At(row.at);
        ClearCalls();
        row.step();
        EXPECT_EQ(Count("bag"), row.count);
        // Both other states fail this test of the count: 0 for a parked package and -1 for one the
        // registry does not know.
        EXPECT_EQ(InUse("bag"), row.count > 0);
        EXPECT_EQ(Parked("bag"), row.parked);
        EXPECT_EQ(IsLoaded("ui/bag"), row.bundleLoaded);
        EXPECT_EQ(Host::UIPackage::GetByName("bag") != nullptr, row.bundleLoaded);
        EXPECT_EQ(Calls(), row.calls);
        if (!first) first = Host::UIPackage::GetByName("bag");
        // The row is picked by the start of its label, so the label and this prefix have to change
        // together.
        if (std::string(row.what).starts_with("Add at 119")) {
            EXPECT_EQ(Host::UIPackage::GetByName("bag"), first) << "the same toolkit package";
        }
    }
    // The last rows leave one user. This Remove parks the package, and the second one below meets
    // a count of 0, which must not fall to -1, the value that stands for an unknown name.
    UIPackageRegistry::Remove("bag");
    ClearCalls();
    UIPackageRegistry::Remove("bag");
    EXPECT_EQ(Count("bag"), 0) << "Remove of a parked name changes nothing";
    EXPECT_EQ(Calls(), "");
}

TEST_F(UIPackageRegistryTest, AMissingBundleIsLoggedCountedAndParkedAndItsUnloadDoesNothing) {
    // The capture has to exist before Add, which logs its error during the call.
    TestSupport::LogCapture log;
    At(1000);
    EXPECT_EQ(UIPackageRegistry::Add("missing"), nullptr);
    std::vector<std::string> errors = log.Errors();
    // The error is searched for in the list, so other errors logged on the way do not matter.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "加载UI包异常:missing"), errors.end());
    EXPECT_EQ(Calls(), "ui.require_missing(true)") << "the script is still told";
    EXPECT_EQ(Count("missing"), 1);
    UIPackageRegistry::Remove("missing");
    EXPECT_TRUE(Parked("missing"));
    ClearCalls();
    // Exactly 120 seconds after the Remove at 1000, the first moment at which an update lets the
    // entry go.
    At(1120);
    UIPackageRegistry::OnUpdate();
    EXPECT_EQ(Count("missing"), -1) << "forgotten like any other";
    EXPECT_EQ(Calls(), "") << "nothing was loaded, so nothing is unloaded";
}

TEST_F(UIPackageRegistryTest, InDevelopNoBundleIsTouchedAndTheScriptIsStillCalled) {
    // The mode is set before the first Add, since it decides whether that call opens a bundle.
    App::runModel = AppRunModel::Develop;
    At(1000);
    EXPECT_EQ(UIPackageRegistry::Add("bag"), nullptr);
    EXPECT_TRUE(Loaded().empty()) << "no bundle opened";
    bool called = false;
    // No frame is run between this call and the check, so the callback must have run inside
    // AddAsync, before it returned.
    EXPECT_EQ(UIPackageRegistry::AddAsync("other", [&] { called = true; }), nullptr);
    EXPECT_TRUE(called) << "an asynchronous load ends at once in Develop";
    EXPECT_FALSE(UIPackageRegistry::Find("other")->isAsyncLoading);
    EXPECT_EQ(Calls(), "ui.require_bag(true) ui.require_other(true)");
    UIPackageRegistry::Remove("bag");
    UIPackageRegistry::Remove("other");
    ClearCalls();
    At(1120);
    // Both entries are dropped after their 120 seconds, but the script hears nothing: without a
    // toolkit package there is nothing to unload.
    UIPackageRegistry::OnUpdate();
    EXPECT_TRUE(UIPackageRegistry::pendPackageKeys().empty());
    EXPECT_EQ(Calls(), "");
}

TEST_F(UIPackageRegistryTest, AddAsyncRevivesAParkedPackageAndCallsBackAtOnceWhenItIsLoaded) {
    At(1000);
    Host::UIPackage* package = UIPackageRegistry::Add("bag");
    ASSERT_TRUE(package);
    UIPackageRegistry::Remove("bag");
    ClearCalls();
    int called = 0;
    // The count goes from 0 back to 1 and the entry moves from the parked map to the main one. The
    // callback runs before AddAsync returns.
    EXPECT_EQ(UIPackageRegistry::AddAsync("bag", [&] { ++called; }), package);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Count("bag"), 1);
    EXPECT_TRUE(InUse("bag"));
    EXPECT_FALSE(Parked("bag")) << "no second entry";
    EXPECT_EQ(UIPackageRegistry::packageDictionary().size(), 1u);
    EXPECT_EQ(Calls(), "");
    // For a package already in use the callback is not run, so a caller has to go by the returned
    // package and cannot rely on the callback alone.
    EXPECT_EQ(UIPackageRegistry::AddAsync("bag", [&] { ++called; }), package);
    EXPECT_EQ(called, 1) << "a package in use is only counted";
    EXPECT_EQ(Count("bag"), 2);
}

TEST_F(UIPackageRegistryTest, AddAsyncLoadsAParkedPackageWithoutToolkitPackageInTheBackground) {
    App::runModel = AppRunModel::Develop;
    At(1000);
    UIPackageRegistry::Add("bag");  // Develop: parked without a toolkit package
    UIPackageRegistry::Remove("bag");
    // Changing the mode while the entry is parked gives a state that one mode alone does not reach
    // here: a known name with no toolkit package, which AddAsync now has to load.
    App::runModel = AppRunModel::Release;
    ClearCalls();
    int called = 0;
    EXPECT_EQ(UIPackageRegistry::AddAsync("bag", [&] { ++called; }), nullptr) << "none while the load runs";
    std::shared_ptr<Package> p = UIPackageRegistry::Find("bag");
    EXPECT_TRUE(p->isAsyncLoading);
    EXPECT_EQ(UIPackageRegistry::pendPackageDictionary().size(), 0u);
    // A Remove during the load is ignored. Taking the count to 0 would park a package whose load
    // is still to finish.
    UIPackageRegistry::Remove("bag");
    EXPECT_EQ(Count("bag"), 1) << "not given back while it loads";
    // The load needs frames to finish. The assertion ends the test here if the callback has not
    // come, before the results of the load are read.
    ASSERT_TRUE(FramesUntil([&] { return called > 0; }));
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(p->isAsyncLoading);
    EXPECT_EQ(p->package(), Host::UIPackage::GetByName("bag"));
    EXPECT_EQ(Calls(), "ui.require_bag(true)");
    EXPECT_EQ(UIPackageRegistry::Add("bag"), p->package());
}

TEST_F(UIPackageRegistryTest, AFailedAsynchronousLoadEndsWithItsErrorAndCanBeGivenBack) {
    TestSupport::LogCapture log;
    At(1000);
    bool called = false;
    UIPackageRegistry::AddAsync("missing", [&] { called = true; });
    std::shared_ptr<Package> p = UIPackageRegistry::Find("missing");
    // The wait is on the loading flag, because the callback does not run for a failed load and
    // waiting for it would not end in success.
    ASSERT_TRUE(FramesUntil([&] { return !p->isAsyncLoading; }));
    std::vector<std::string> errors = log.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "异步加载UI包异常:missing"), errors.end());
    EXPECT_FALSE(called) << "no success is reported";
    // A failed synchronous Add does tell the script, but a failed asynchronous one does not.
    EXPECT_EQ(Calls(), "");
    // With the loading flag cleared, Remove counts again: the failed entry goes from 1 to 0 and is
    // parked like a loaded one.
    UIPackageRegistry::Remove("missing");
    EXPECT_TRUE(Parked("missing"));
}

} // namespace
