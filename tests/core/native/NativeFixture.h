#pragma once
// A fresh Android side for each test: the stand-ins for package "p" with
// version code 37, external storage in a scratch folder, an empty call record
// and nothing kept by the bridge's client side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Native/NativeAndroid.h"
#include "host/android/AndroidStandIn.h"
#include "host/scene/Engine.h"
#include "tests/support/TempDir.h"

namespace NativeTest {

class NativeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::JavaWorld::Clear();
        VornEngine::Core::NativeAndroid::Reset();
        Host::AndroidStandIn::Settings s;
        s.packageName = "p";
        s.versionCode = 37;
        s.storageDirectory = dir.str();
        standIn = std::make_unique<Host::AndroidStandIn>(s);
    }
    void TearDown() override {
        standIn.reset();
        VornEngine::Core::NativeAndroid::Reset();
        Host::JavaWorld::Clear();
    }

    std::string ObbDir() const { return dir.str() + "/Android/obb/p"; }
    void WriteObb(const std::string& name) {
        std::filesystem::create_directories(ObbDir());
        std::ofstream(ObbDir() + "/" + name) << "OBB";
    }
    /// Calls in the record whose text contains `part`.
    static int CountCalls(const std::string& part) {
        const auto texts = Host::JavaWorld::callTexts();
        return static_cast<int>(
            std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
    }

    TestSupport::TempDir dir;
    std::unique_ptr<Host::AndroidStandIn> standIn;
};

} // namespace NativeTest

#include <regex>

namespace NativeTest {
/// The call record with object numbers dropped ("android.app.Activity#").
inline std::vector<std::string> CallsWithoutIds() {
    std::vector<std::string> out;
    static const std::regex id("#[0-9]+");
    for (const auto& t : Host::JavaWorld::callTexts()) out.push_back(std::regex_replace(t, id, "#"));
    return out;
}
} // namespace NativeTest
