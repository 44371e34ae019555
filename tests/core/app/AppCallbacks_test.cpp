// Callbacks bound per lifecycle event and the host messages that broadcast them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/core/app/AppTestSupport.h"

namespace {

using namespace AppTest;
using VornEngine::AppBehaviour;
using VornEngine::AppBehaviourCallback;

// Binds callbacks to the App singleton's lifecycle events, then fires them either directly with
// BroadcastCallback or through engine frames and host messages. The callbacks append to heard, or
// to the inherited journal when their place among the service calls matters. The two routes differ
// on failure: a direct broadcast throws to its caller, while a host message ends in a logged
// exception. SetUp has to step one frame before a test binds anything, so that frame leaves no
// entries.
class AppCallbacks : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app = App::Instance();
        ASSERT_TRUE(app);
        engine.Step(0.02f);  // the App component starts; from now on it gets every frame hook
    }
    // The closure owns a copy of the text but reaches heard through this, so the callback must not
    // run after the fixture is gone.
    AppBehaviourCallback<> Note(const std::string& text) {
        return AppBehaviourCallback<>([this, text] { heard.push_back(text); });
    }
    // std::to_string turns the flag into a digit, so true under "AppPause" is recorded as
    // "AppPause(1)".
    AppBehaviourCallback<bool> NoteFlag(const std::string& text) {
        return AppBehaviourCallback<bool>([this, text](bool flag) { heard.push_back(text + "(" + std::to_string(flag) + ")"); });
    }

    App* app = nullptr;
    std::vector<std::string> heard;
};

TEST_F(AppCallbacks, EachHostMessageBroadcastsItsEvent) {
    app->BindCallback(AppBehaviour::Update, Note("Update"));
    app->BindCallback(AppBehaviour::FixedUpdate, Note("FixedUpdate"));
    app->BindCallback(AppBehaviour::LateUpdate, Note("LateUpdate"));
    app->BindCallback(AppBehaviour::OnGUI, Note("OnGUI"));
    app->BindCallback(AppBehaviour::OnDrawGizmos, Note("OnDrawGizmos"));
    app->BindCallback<bool>(AppBehaviour::AppPause, NoteFlag("AppPause"));
    app->BindCallback<bool>(AppBehaviour::AppFocus, NoteFlag("AppFocus"));

    engine.Step(0.02f);
    // One 0.02 s step gives one fixed update, ahead of the normal update. OnDrawGizmos is bound
    // too but stays out until gizmos are enabled below.
    EXPECT_EQ(heard, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
    heard.clear();

    engine.SetGizmosEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(heard.back(), "OnDrawGizmos");
    heard.clear();

    Host::Application::SendPause(true);
    Host::Application::SendPause(false);
    Host::Application::SendFocus(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"AppPause(1)", "AppPause(0)", "AppFocus(0)"}));
}

TEST_F(AppCallbacks, ACallbackBoundTwiceRunsTwiceInBindingOrder) {
    // Kept in a variable so that the very same callback object is bound twice; binding does not
    // drop duplicates, and "b" stays between the two runs.
    const AppBehaviourCallback<> a = Note("a");
    app->BindCallback(AppBehaviour::Update, a);
    app->BindCallback(AppBehaviour::Update, Note("b"));
    app->BindCallback(AppBehaviour::Update, a);
    engine.Step(0.02f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(AppCallbacks, EventsNeverBoundOrBoundToNothingDoNothing) {
    EXPECT_NO_THROW(app->BroadcastCallback(AppBehaviour::LateUpdate));
    EXPECT_NO_THROW(app->BroadcastCallback<bool>(AppBehaviour::AppFocus, true));
    app->BindCallback(AppBehaviour::OnGUI, nullptr);
    EXPECT_EQ(app->callbacks().count(AppBehaviour::OnGUI), 1u);  // the entry exists, empty
    EXPECT_NO_THROW(app->BroadcastCallback(AppBehaviour::OnGUI));
    // An entry bound to nothing has no argument kind to clash with, so the bool form passes here,
    // whereas a filled chain of the other kind throws.
    EXPECT_NO_THROW(app->BroadcastCallback<bool>(AppBehaviour::OnGUI, true));
    engine.Step(0.02f);
    EXPECT_TRUE(log.Texts(Host::LogType::Exception).empty());
}

TEST_F(AppCallbacks, AThrowingCallbackEndsItsChainAndTheHostLogsIt) {
    app->BindCallback(AppBehaviour::Update, Note("first"));
    app->BindCallback(AppBehaviour::Update, AppBehaviourCallback<>([] { throw std::runtime_error("update failed"); }));
    app->BindCallback(AppBehaviour::Update, Note("after"));
    app->BindCallback(AppBehaviour::LateUpdate, Note("late"));

    EXPECT_THROW(app->BroadcastCallback(AppBehaviour::Update), std::runtime_error);
    // The exception leaves the chain at the second callback, so "after" is not reached.
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    heard.clear();

    // From the host's frame: logged for the App's Update, and the frame goes on.
    engine.Step(0.02f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
    std::vector<std::string> errors = log.Texts(Host::LogType::Exception);
    // One entry, not two: the direct broadcast above threw into EXPECT_THROW and bypassed the
    // host's log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("update failed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("VornEngine.App"), std::string::npos) << errors[0];
}

TEST_F(AppCallbacks, AChainOfTheOtherKindRefusesTheBroadcastAndRunsNothing) {
    app->BindCallback(AppBehaviour::AppPause, Note("no argument"));
    EXPECT_THROW(app->BroadcastCallback<bool>(AppBehaviour::AppPause, true), Host::CallbackKindMismatch);
    Host::Application::SendPause(true);
    EXPECT_TRUE(heard.empty());
    // The direct broadcast threw to the test, so the single logged exception comes from SendPause,
    // which passes a bool to the same no-argument chain.
    EXPECT_EQ(log.Texts(Host::LogType::Exception).size(), 1u);

    app->BindCallback<bool>(AppBehaviour::AppFocus, NoteFlag("focus"));
    EXPECT_THROW(app->BroadcastCallback(AppBehaviour::AppFocus), Host::CallbackKindMismatch);
    // Binding the other kind into an existing chain is refused and leaves it as it was.
    EXPECT_THROW(app->BindCallback(AppBehaviour::AppFocus, Note("no argument")), Host::CallbackKindMismatch);
    app->BroadcastCallback<bool>(AppBehaviour::AppFocus, true);
    EXPECT_EQ(heard, std::vector<std::string>{"focus(1)"});
}

TEST_F(AppCallbacks, ACallbackBoundWhileItsEventRunsRunsFromTheNextBroadcast) {
    app->BindCallback(AppBehaviour::Update, AppBehaviourCallback<>([this] {
                          heard.push_back("outer");
                          // heard has one entry during the first broadcast only, so "inner" is
                          // bound once. In the second broadcast the size is already 2 when this
                          // line is reached.
                          if (heard.size() == 1) app->BindCallback(AppBehaviour::Update, Note("inner"));
                      }));
    app->BroadcastCallback(AppBehaviour::Update);
    // The running broadcast works on the chain as it stood when it began; "inner" joins from the
    // next one.
    EXPECT_EQ(heard, std::vector<std::string>{"outer"});
    app->BroadcastCallback(AppBehaviour::Update);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "outer", "inner"}));
}

TEST_F(AppCallbacks, WithoutStartUpTheQuitMessageOnlyRunsTheQuitCallbacks) {
    services->withProgress = false;
    app->BindCallback(AppBehaviour::AppQuit, AppBehaviourCallback<>([this] { journal.push_back("quit callback"); }));
    engine.Quit();
    // AppRun was not called, so no shutdown step of the services shows up in the journal.
    EXPECT_EQ(journal, std::vector<std::string>{"quit callback"});
}

TEST_F(AppCallbacks, QuitCallbacksRunAfterTheShutdown) {
    WriteAppConfig({{"runModel", 1}});
    app->AppRun();
    services->withProgress = false;
    // Drops the start-up entries, so the indexes below count from the first shutdown step: five
    // service calls and then the callback make 6.
    journal.clear();
    app->BindCallback(AppBehaviour::AppQuit, AppBehaviourCallback<>([this] { journal.push_back("quit callback"); }));
    engine.Quit();
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal.back(), "quit callback");
    EXPECT_EQ(journal[1], "CloseScripts");
}

} // namespace
