// What start-up sets up of the UI toolkit beyond its settings: the client's
// loader type made for every loader, the UI advancing with the engine frame,
// and packages from bundles off in Develop while built-in packages load in
// every run model.
#include <gtest/gtest.h>

#include "Core/WindowUI/IconLoader.h"
#include "core/app/AppTestSupport.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIStageUpdater.h"
#include "host/ui/UITween.h"

namespace {

using AppTest::AppFixture;
using VornEngine::App;

class AppUITest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        TestSupport::ScratchApplication::Write(app.resources() / "UI" / "mini" / "mini.json",
                                               R"({"id":"m01","name":"mini","components":[{"name":"w","width":10,"height":10}]})");
    }
    void TearDown() override {
        Host::UIPackage::RemoveAllPackages();
        Host::UIRoot::Reset();
        AppFixture::TearDown();
    }
};

TEST_F(AppUITest, EveryLoaderIsAnIconLoaderAndTheUIAdvancesWithTheFrame) {
    WriteAppConfig({{"runModel", 1}});
    App::Instance()->AppRun();
    auto loader = Host::UIObjectFactory::NewLoader();
    EXPECT_TRUE(std::dynamic_pointer_cast<VornEngine::WindowUI::IconLoader>(loader));
    EXPECT_TRUE(App::Instance()->gameObject()->GetComponent<Host::UIStageUpdater>());

    auto t = Host::UITweens::To(0.0f, 10.0f, 1.0f);
    t->SetEase(Host::UIEaseType::Linear);
    engine.Step(0.25f);
    engine.Step(0.25f);
    EXPECT_NEAR(t->value().x, 5.0f, 1e-4) << "the engine frames drive the UI";
}

TEST_F(AppUITest, InDevelopOnlyBuiltInPackagesAreAdded) {
    WriteAppConfig({{"runModel", 0}});
    App::Instance()->AppRun();
    EXPECT_FALSE(Host::UIToolkitSettings::bundlePackagesEnabled());
    EXPECT_TRUE(Host::UIPackage::AddPackage("UI/mini/mini")) << "built-in packages load in Develop";
}

TEST_F(AppUITest, OutsideDevelopPackagesComeFromBundlesAndBuiltInResources) {
    WriteAppConfig({{"runModel", 3}});
    App::Instance()->AppRun();
    EXPECT_TRUE(Host::UIToolkitSettings::bundlePackagesEnabled());
    EXPECT_TRUE(Host::UIPackage::AddPackage("UI/mini/mini"));
}

} // namespace
