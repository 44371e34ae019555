// Component singletons: where they are built, how they are found, their
// disposal and quit flag, re-entry during creation, and the property kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Action/ActionSystem.h"
#include "Core/App/App.h"
#include "Core/Native/UNative.h"
#include "Core/Pool/SceneObjectPool.h"
#include "Core/Routine/RunAsync.h"
#include "Core/Routine/ThreadTaskService.h"
#include "Core/SDK/SDK.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonProperty.h"
#include "host/Application.h"
#include "host/TypeName.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/core/singleton/StandIns.h"
#include "support/LogCapture.h"

namespace SingletonTest {

using Host::GameObject;
using VornEngine::App;
using VornEngine::ComponentSingleton;
using VornEngine::ComponentSingletonPath;
using VornEngine::ComponentSingletonProperty;
using VornEngine::Core::SDK;
using VornEngine::Core::UNative;

// No path: lives on "Singleton of Unplaced".
class Unplaced : public ComponentSingleton<Unplaced> {};

// Records what it saw while being created.
class Observed : public ComponentSingleton<Observed> {
public:
    // The slash-separated names run from the root object down to the one that carries the
    // component, so here a child "Observed" under "VornEngine".
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/Observed"};
    // Static, so the count outlives the component and carries over between tests; a test that
    // compares it sets it to zero first.
    inline static int initializations = 0;
    // Starts as true so that a later false proves InitializeSingleton() ran and wrote it; a hook
    // that was skipped would leave true behind.
    inline static bool hadInstanceDuringInit = true;
    void InitializeSingleton() override {
        ++initializations;
        // HasInstance() reports without building anything, so sampling it here does not disturb
        // the creation in progress.
        hadInstanceDuringInit = HasInstance();
    }
};

// Asks for itself while it is being created.
class ReEntrant : public ComponentSingleton<ReEntrant> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/ReEntrant"};
    // Kept for an identity check after creation; it does not own the component.
    inline static ReEntrant* seenInside = nullptr;
    // The nested call has to settle on the component already attached to its object. If it started
    // another creation, that one would run this hook again and the recursion would not end.
    void InitializeSingleton() override { seenInside = Instance(); }
};

// Derives its path from a base class.
class PathBase {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/Inherited"};
};
// The using declaration makes the inherited path a member name of Inheriting itself, so looking it
// up in this class leads to PathBase whatever the other base contains.
class Inheriting : public ComponentSingleton<Inheriting>, public PathBase {
public:
    using PathBase::componentSingletonPath;
};

// Overrides the destroy hook and then runs the base's.
class CleansUp : public ComponentSingleton<CleansUp> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/CleansUp"};
    // Static because the test reads it after the component has been destroyed.
    inline static std::vector<std::string> journal;

protected:
    // An override replaces the base hook, so the base version has to be called explicitly.
    // Clean-up that needs the instance belongs before that call: HasInstance() is still true there
    // and false once the base hook returns.
    void OnDestroyed() override {
        journal.push_back(HasInstance() ? "own clean-up, instance set" : "own clean-up, instance clear");
        ComponentSingleton<CleansUp>::OnDestroyed();
        journal.push_back(HasInstance() ? "base, instance set" : "base, instance clear");
    }
};

// The property kind, as the game root uses it.
class MainGame : public ComponentSingletonProperty<MainGame> {
public:
    inline static int initializations = 0;
    void InitializeSingleton() override { ++initializations; }
};

// Gives the classes their dotted full names. An object built without a path shows just the class
// part: SingletonTest.Unplaced lives on "Singleton of Unplaced".
HOST_TYPE_NAME(Unplaced, "SingletonTest.Unplaced");
HOST_TYPE_NAME(Observed, "SingletonTest.Observed");
HOST_TYPE_NAME(ReEntrant, "SingletonTest.ReEntrant");
HOST_TYPE_NAME(Inheriting, "SingletonTest.Inheriting");
HOST_TYPE_NAME(CleansUp, "SingletonTest.CleansUp");
HOST_TYPE_NAME(MainGame, "SingletonTest.MainGame");

// Cuts the hierarchy dump down to the part that starts at the persistent scene's heading and runs
// to the end of the text. Tests compare the whole result, so one extra object, component or
// changed order makes them fail.
std::string KeptObjects() {
    std::string dump = Host::SceneManager::DumpHierarchy();
    auto at = dump.find("Scene \"DontDestroyOnLoad\"");
    // Without a heading the result is empty, which tests read as "nothing persistent exists". The
    // check is also needed because substr() throws when it is given npos.
    return at == std::string::npos ? std::string() : dump.substr(at);
}

TEST(ComponentSingleton, FirstInstanceBuildsThePersistentRootAndItsChild) {
    // The test starts from its own engine. The root count of 1 at the end holds only if no
    // persistent object is left from an earlier test.
    Host::Engine engine;
    App* app = App::Instance();
    // ASSERT rather than EXPECT, since the following lines dereference the pointer and the test
    // must stop here on null.
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->gameObject()->GetPath(), "VornEngine/App");
    EXPECT_EQ(app->gameObject()->scene(), Host::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(App::Instance(), app);
    EXPECT_TRUE(App::HasInstance());

    StandIn::Lua* lua = StandIn::Lua::Instance();
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->gameObject()->GetPath(), "VornEngine/Lua");
    // The second singleton hangs under the "VornEngine" object that the first one built. Had it
    // built its own root, the parents would differ and the root count below would be 2.
    EXPECT_EQ(lua->transform()->parent(), app->transform()->parent());
    EXPECT_EQ(Host::SceneManager::GetDontDestroyOnLoadScene().rootCount(), 1);
}

TEST(ComponentSingleton, TreeOfTheFrameworkSingletons) {
    Host::Engine engine;
    // Siblings appear in the dump in the order they were built, so the order of these calls and
    // the expected text below must change together.
    ASSERT_NE(App::Instance(), nullptr);
    ASSERT_NE(VornEngine::Core::ActionSystem::Instance(), nullptr);
    ASSERT_NE(StandIn::AudioSystem::Instance(), nullptr);
    ASSERT_NE(StandIn::DownloadPro::Instance(), nullptr);
    ASSERT_NE(StandIn::Lua::Instance(), nullptr);
    ASSERT_NE(StandIn::TCPSession::Instance(), nullptr);
    ASSERT_NE(VornEngine::Core::SceneObjectPool::Instance(), nullptr);
    ASSERT_NE(StandIn::ResCache::Instance(), nullptr);
    ASSERT_NE(VornEngine::Core::RunAsync::Instance(), nullptr);
    ASSERT_NE(SDK::Instance(), nullptr);
    ASSERT_NE(StandIn::SDKCallback::Instance(), nullptr);
    ASSERT_NE(StandIn::SequenceFrameAssetCache::Instance(), nullptr);
    ASSERT_NE(VornEngine::Core::ThreadTaskService::Instance(), nullptr);
    ASSERT_NE(StandIn::HotfixUpdate::Instance(), nullptr);
    ASSERT_NE(UNative::Instance(), nullptr);
    // Asking again builds nothing more.
    ASSERT_NE(VornEngine::Core::RunAsync::Instance(), nullptr);
    ASSERT_NE(App::Instance(), nullptr);

    // Lines without a type after the colon are plain path objects: VornEngine, Action and
    // ResLoader carry no component. ResCache is asked for first and brings ResLoader into being;
    // RunAsync then joins it there instead of getting a second ResLoader.
    EXPECT_EQ(KeptObjects(), "Scene \"DontDestroyOnLoad\"\n"
                             "  VornEngine [active]\n"
                             "    App [active] : VornEngine.App\n"
                             "    Action [active]\n"
                             "      System [active] : VornEngine.Core.ActionSystem\n"
                             "    AudioSystem [active] : StandIn.AudioSystem\n"
                             "    DownloadPro [active] : StandIn.DownloadPro\n"
                             "    Lua [active] : StandIn.Lua\n"
                             "    TCPSession [active] : StandIn.TCPSession\n"
                             "    SceneObjectPool [active] : VornEngine.Core.SceneObjectPool\n"
                             "    ResLoader [active]\n"
                             "      ResCache [active] : StandIn.ResCache\n"
                             "      RunAsync [active] : VornEngine.Core.RunAsync\n"
                             "    SDK [active] : VornEngine.Core.SDK\n"
                             "    SDKCallback [active] : StandIn.SDKCallback\n"
                             "    SequenceFrameAssetCache [active] : StandIn.SequenceFrameAssetCache\n"
                             "    ThreadTaskService [active] : VornEngine.Core.ThreadTaskService\n"
                             "    HotfixUpdate [active] : StandIn.HotfixUpdate\n"
                             "    UNative [active] : VornEngine.Core.UNative\n");
}

TEST(ComponentSingleton, AComponentAlreadyInASceneIsReturnedAndNothingIsBuilt) {
    Host::Engine engine;
    GameObject* placed = GameObject::Create("Placed");
    StandIn::AudioSystem* audio = placed->AddComponent<StandIn::AudioSystem>();
    // Instance() looks for an existing component before it builds one, so the hand-placed one wins
    // although its object is not at the singleton's path.
    EXPECT_EQ(StandIn::AudioSystem::Instance(), audio);
    // The missing root shows that not even the path objects were built, and the empty dump shows
    // that the placed object was not moved to the persistent scene.
    EXPECT_EQ(GameObject::Find("VornEngine"), nullptr);
    EXPECT_EQ(KeptObjects(), "");
}

TEST(ComponentSingleton, WithoutPathItLivesOnAPersistentObjectNamedAfterTheClass) {
    Host::Engine engine;
    Unplaced* unplaced = Unplaced::Instance();
    ASSERT_NE(unplaced, nullptr);
    // No slash in the path: the object is itself a root, not a child of "VornEngine".
    EXPECT_EQ(unplaced->gameObject()->GetPath(), "Singleton of Unplaced");
    EXPECT_EQ(unplaced->gameObject()->scene(), Host::SceneManager::GetDontDestroyOnLoadScene());
}

TEST(ComponentSingleton, APathDeclaredByABaseClassIsUsed) {
    Host::Engine engine;
    Inheriting* component = Inheriting::Instance();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->gameObject()->GetPath(), "VornEngine/Inherited");
}

TEST(ComponentSingleton, InitializeRunsOnCreationBeforeTheInstanceIsStored) {
    Host::Engine engine;
    Observed::initializations = 0;
    Observed* observed = Observed::Instance();
    ASSERT_NE(observed, nullptr);
    EXPECT_EQ(Observed::initializations, 1);
    // An InitializeSingleton() override can't count on HasInstance() being true, because the
    // instance is stored after the hook returns.
    EXPECT_FALSE(Observed::hadInstanceDuringInit);
    // Called for its effect on the counter alone: a repeated request must not initialize again.
    Observed::Instance();
    EXPECT_EQ(Observed::initializations, 1);
}

TEST(ComponentSingleton, ReEntrantInstanceDuringCreationFindsTheComponentBeingCreated) {
    Host::Engine engine;
    ReEntrant::seenInside = nullptr;
    ReEntrant* outer = ReEntrant::Instance();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(ReEntrant::seenInside, outer);
    // Counts the components as well, because equal pointers alone would not reveal a spare one
    // left in the scene.
    EXPECT_EQ(Host::Object::FindObjectsOfType<ReEntrant>().size(), 1u);
}

TEST(ComponentSingleton, DisposeSetsTheQuitFlagUntilANewComponentIsCreated) {
    Host::Engine engine;
    // Set up before the singleton is used, so that the exact message lists below cover all that
    // creation and disposal write.
    TestSupport::LogCapture log;
    SDK* sdk = SDK::Instance();
    ASSERT_NE(sdk, nullptr);

    // Disposal acts in two steps: the instance is cleared and the message logged within this call,
    // while the object stays until the frame ends.
    sdk->Dispose();
    EXPECT_FALSE(SDK::HasInstance());
    EXPECT_EQ(log.Texts(Host::LogType::Log), std::vector<std::string>{"[ComponentSingleton] OnDestroy 'VornEngine.Core.SDK'"});
    // With the quit flag set, Instance() logs an error and returns null instead of building. This
    // is the first of the two errors counted at the end.
    EXPECT_EQ(SDK::Instance(), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Try To Call [ComponentSingleton] Instance VornEngine.Core.SDK "
                                                     "When The Application Already Quit, return null inside"});
    // The object goes at the end of the frame.
    EXPECT_NE(GameObject::Find("SDK"), nullptr);
    // One frame is enough to carry out the pending destruction.
    engine.Step(0.02f);
    EXPECT_EQ(GameObject::Find("SDK"), nullptr);
    // The flag outlasts the object, so this request is refused too and logs the second error.
    EXPECT_EQ(SDK::Instance(), nullptr);

    // A new SDK component (a scene that carries one, say) clears the flag.
    SDK* placed = GameObject::Create("Placed SDK")->AddComponent<SDK>();
    // The new component is handed out without another error, so the count below stays at 2.
    EXPECT_EQ(SDK::Instance(), placed);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(ComponentSingleton, DestroyingTheObjectOtherwiseClearsTheInstanceThroughTheDestroyHook) {
    Host::Engine engine;
    Observed::initializations = 0;
    Observed* first = Observed::Instance();
    ASSERT_NE(first, nullptr);
    // Destroys within the call, so the effect of the destroy hook can be checked on the next line
    // without stepping a frame.
    Host::Object::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Observed::HasInstance());

    // This route does not leave the quit flag set, unlike Dispose(), so a replacement can be built
    // at the same path. Its creation raises the counter from 1 to 2.
    Observed* second = Observed::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Observed::initializations, 2);
    EXPECT_EQ(second->gameObject()->GetPath(), "VornEngine/Observed");
}

TEST(ComponentSingleton, ASubclassCleansUpBeforeTheBaseDestroyHook) {
    Host::Engine engine;
    CleansUp::journal.clear();
    CleansUp* component = CleansUp::Instance();
    ASSERT_NE(component, nullptr);
    Host::Object::DestroyImmediate(component->gameObject());
    EXPECT_EQ(CleansUp::journal, (std::vector<std::string>{"own clean-up, instance set", "base, instance clear"}));
}

TEST(ComponentSingleton, OutsidePlayModeThereIsNone) {
    Host::Engine engine;
    // Outside play mode Instance() returns null and builds nothing. The refusal is not remembered:
    // once play resumes, the same call creates the component.
    Host::Application::SetPlaying(false);
    EXPECT_EQ(Unplaced::Instance(), nullptr);
    EXPECT_FALSE(Unplaced::HasInstance());
    Host::Application::SetPlaying(true);
    EXPECT_NE(Unplaced::Instance(), nullptr);
}

TEST(ComponentSingleton, AppHoldsItsBuildFactsAtTheirDefaultsAndRunsRoutines) {
    Host::Engine engine;
    EXPECT_EQ(App::runModel, VornEngine::AppRunModel::Develop);
    EXPECT_FALSE(App::logEnabled);
    EXPECT_FALSE(App::channel.has_value());
    EXPECT_FALSE(App::package.has_value());
    // The name of a template instance is the template's name, a backtick with the number of
    // arguments, then the arguments' full names in brackets.
    EXPECT_EQ(Host::TypeName::FullName<ComponentSingleton<App>>(), "VornEngine.ComponentSingleton`1[VornEngine.App]");

    int frames = 0;
    // The counter comes in as a parameter and not as a capture. A coroutine keeps copies of its
    // parameters in its own frame, while captures live in the lambda object and are gone once that
    // object is.
    auto count = [](int* n) -> Host::Routine {
        for (;;) {
            ++*n;
            // Hands control back until the next frame, so the endless loop adds one per frame.
            co_yield nullptr;
        }
    };
    App::Instance()->StartCoroutine(count(&frames));
    // Three frames add 3 to the 1 already counted at the start, giving 4.
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(frames, 4);  // the first pass runs inside StartCoroutine
}

TEST(ComponentSingletonProperty, CreatesOnAPersistentObjectAndInitializes) {
    Host::Engine engine;
    MainGame::initializations = 0;
    MainGame* game = MainGame::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(MainGame::initializations, 1);
    EXPECT_EQ(game->gameObject()->GetPath(), "Singleton of MainGame");
    EXPECT_EQ(game->gameObject()->scene(), Host::SceneManager::GetDontDestroyOnLoadScene());
    // The stored component is returned again, and the counter below stays at 1.
    EXPECT_EQ(MainGame::Instance(), game);
    EXPECT_EQ(MainGame::initializations, 1);
}

TEST(ComponentSingletonProperty, DisposeDestroysTheObjectAndTheNextInstanceIsNew) {
    Host::Engine engine;
    TestSupport::LogCapture log;
    MainGame::initializations = 0;
    MainGame* first = MainGame::Instance();
    ASSERT_NE(first, nullptr);
    first->Dispose();
    // The object is looked up after a full frame, by which time its destruction has been carried
    // out.
    engine.Step(0.02f);
    EXPECT_EQ(GameObject::Find("Singleton of MainGame"), nullptr);

    MainGame* second = MainGame::Instance();  // no quit flag on this kind
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MainGame::initializations, 2);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(ComponentSingletonProperty, ADestroyedInstanceCountsAsNone) {
    Host::Engine engine;
    MainGame* first = MainGame::Instance();
    ASSERT_NE(first, nullptr);
    // Destroys the object without going through Dispose(). Instance() must notice that the
    // component it holds is gone and build another instead of handing out the old pointer.
    Host::Object::DestroyImmediate(first->gameObject());
    MainGame* second = MainGame::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

} // namespace SingletonTest
