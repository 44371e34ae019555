// The Java bridge registry: the call record, conversions, errors of the Java
// side, proxies, and the registry used from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/android/JavaBridge.h"

namespace {

using Host::JavaArgs;
using Host::JavaClass;
using Host::JavaException;
using Host::JavaObject;
using Host::JavaProxy;
using Host::JavaRef;
using Host::JavaValue;
using Host::JavaWorld;

// Registered classes and the call record are global, so each test starts and ends with an empty
// world. A leftover call would break the comparisons with the full record.
class JavaBridge : public ::testing::Test {
protected:
    void SetUp() override { JavaWorld::Clear(); }
    void TearDown() override { JavaWorld::Clear(); }
};

TEST_F(JavaBridge, StaticCallsFieldsAndObjectCallsAreRecordedInOrder) {
    auto object = std::make_shared<JavaObject>("demo.Thing");
    // std::get throws unless the argument is held as int32_t, so this also checks how the caller's
    // literal 21 is converted.
    object->DefineMethod("twice", [](const JavaArgs& a) -> JavaValue { return std::get<int32_t>(a[0]) * 2; });
    object->SetFieldValue("size", int32_t(5));
    // The handler keeps the shared pointer and returns that same object, which lets the test
    // compare identity and not just content.
    JavaWorld::DefineStaticMethod("demo.Api", "make", [object](const JavaArgs&) -> JavaValue { return JavaRef(object); });
    JavaWorld::DefineStaticMethod("demo.Api", "echo", [](const JavaArgs& a) -> JavaValue { return a[0]; });
    JavaWorld::SetStaticFieldValue("demo.Api", "LEVEL", int32_t(0));

    JavaClass api("demo.Api");
    EXPECT_EQ(api.CallStatic<std::string>("echo", "hi"), "hi");
    // The handler ignores its arguments. They are passed to show how a boolean, a number and a
    // null are written in the record.
    JavaRef made = api.CallStatic<JavaRef>("make", true, 7, nullptr);
    ASSERT_EQ(made, object);
    EXPECT_EQ(made->Call<int32_t>("twice", 21), 42);
    EXPECT_EQ(made->Get<int32_t>("size"), 5);
    api.SetStatic("LEVEL", 3);
    made->Dispose();
    // Disposing again adds nothing: the expected record holds one dispose entry.
    made->Dispose();

    // The id is given at run time, so the expected text is built from the object itself.
    const std::string thing = "demo.Thing#" + std::to_string(object->id());
    // Defining methods and fields, and creating api, leave no entry. The record holds the calls
    // and field accesses made through api and the object, in order.
    const std::vector<std::string> expected = {
        "demo.Api.echo(\"hi\")",
        "demo.Api.make(true, 7, null)",
        thing + ".twice(21)",
        thing + ".get size()",
        "demo.Api.set LEVEL(3)",
        thing + ".dispose()",
    };
    EXPECT_EQ(JavaWorld::callTexts(), expected);
    // The record only proves that the set was requested; this proves that the stored value went
    // from 0 to 3.
    EXPECT_EQ(std::get<int32_t>(JavaWorld::StaticFieldValue("demo.Api", "LEVEL")), 3);
}

TEST_F(JavaBridge, JavaSideErrorsReachTheCallerAsJavaException) {
    JavaWorld::DefineStaticMethod("demo.Api", "text", [](const JavaArgs&) -> JavaValue { return std::string("t"); });
    JavaWorld::DefineStaticMethod("demo.Api", "none", [](const JavaArgs&) -> JavaValue { return {}; });
    JavaWorld::DefineStaticMethod("demo.Api", "boom", [](const JavaArgs&) -> JavaValue {
        throw JavaException("java.lang.RuntimeException: boom");
    });
    JavaWorld::SetStaticFieldValue("demo.Api", "COUNT", int32_t(1));
    // Dispose ends the Java side only. The shared pointer keeps the C++ object alive, so the last
    // row can call it and get an exception.
    auto gone = std::make_shared<JavaObject>("demo.Gone");
    gone->Dispose();

    // One failing call and the text its message must begin with. The call is wrapped in a function
    // so that it runs inside the try block below and not while the table is built.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* messageStart;
    };
    const std::vector<Case> cases = {
        {"unknown class", [] { JavaClass("demo.Missing"); }, "ClassNotFoundException: demo.Missing"},
        {"unknown static method", [] { JavaClass("demo.Api").CallStatic("nope"); }, "NoSuchMethodError: demo.Api.nope"},
        {"unknown static field", [] { JavaClass("demo.Api").GetStatic<int32_t>("NOPE"); }, "NoSuchFieldError"},
        {"undeclared static field set", [] { JavaClass("demo.Api").SetStatic("NOPE", 1); }, "NoSuchFieldError"},
        {"static field set with another type", [] { JavaClass("demo.Api").SetStatic("COUNT", "x"); },
         "ClassCastException"},
        {"wrong result type", [] { JavaClass("demo.Api").CallStatic<int32_t>("text"); }, "ClassCastException"},
        {"null where a boolean is expected", [] { JavaClass("demo.Api").CallStatic<bool>("none"); },
         "ClassCastException"},
        {"handler throws", [] { JavaClass("demo.Api").CallStatic("boom"); }, "java.lang.RuntimeException: boom"},
        {"unknown instance method", [] { std::make_shared<JavaObject>("demo.O")->Call("x"); }, "NoSuchMethodError"},
        {"unknown instance field", [] { std::make_shared<JavaObject>("demo.O")->Get<int32_t>("f"); },
         "NoSuchFieldError"},
        {"call after dispose", [gone] { gone->Call("x"); }, "IllegalStateException"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call did not throw. ADD_FAILURE fails the test but lets the
            // remaining rows run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << c.name << ": " << e.what();
        }
    }
    // A null string result is the empty text, a null object none.
    EXPECT_EQ(JavaClass("demo.Api").CallStatic<std::string>("none"), "");
    EXPECT_EQ(JavaClass("demo.Api").CallStatic<JavaRef>("none"), nullptr);
}

TEST_F(JavaBridge, ProxyAnswersJavaByMethodNameAndTheCallIsRecorded) {
    std::vector<std::string> seen;
    // The handler refers to seen, which is declared first and so outlives this pointer to the
    // proxy.
    auto proxy = std::make_shared<JavaProxy>(
        "demo.Listener", std::map<std::string, Host::JavaMethod>{{"onValue", [&](const JavaArgs& a) -> JavaValue {
                                                                       seen.push_back(Host::JavaValueText(a[0]));
                                                                       return true;
                                                                   }}});
    EXPECT_EQ(proxy->interfaceName(), "demo.Listener");
    EXPECT_TRUE(std::get<bool>(proxy->CallFromJava("onValue", {int32_t(4)})));
    // No handler has this name, so the call throws, yet the record checked below contains it: a
    // call is recorded even when it fails.
    EXPECT_THROW(proxy->CallFromJava("onOther", {}), JavaException);
    EXPECT_EQ(seen, std::vector<std::string>{"4"});
    const std::string name = "demo.Listener#" + std::to_string(proxy->id());
    EXPECT_EQ(JavaWorld::callTexts(), (std::vector<std::string>{name + ".onValue(4)", name + ".onOther()"}));
}

TEST(JavaBridgeConcurrency, CallsFromSeveralThreadsAreAllAnsweredAndRecorded) {
    // No fixture is used here, so the test clears the global world itself, at the start and at the
    // end.
    JavaWorld::Clear();
    // Atomic because the handler can be entered by several threads at once, and a plain increment
    // could lose counts.
    std::atomic<int> answered{0};
    JavaWorld::DefineStaticMethod("demo.Api", "tick", [&](const JavaArgs& a) -> JavaValue {
        ++answered;
        return a[0];
    });
    // Being constexpr, kCalls can be used in the thread's lambda without being captured.
    constexpr int kThreads = 4, kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            JavaClass api("demo.Api");
            for (int i = 0; i < kCalls; ++i) {
                // The argument differs for each call, from 0 to 3 * 200 + 199 = 799, so an answer
                // meant for another call would be noticed.
                if (api.CallStatic<int32_t>("tick", t * kCalls + i) != t * kCalls + i) ADD_FAILURE() << "wrong answer";
                // Redefining while others call must be safe too.
                if (i % 50 == 0) JavaWorld::SetStaticFieldValue("demo.Api", "LAST", int32_t(i));
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(answered.load(), kThreads * kCalls);
    // Setting LAST goes straight to the registry and is not recorded, so the 4 * 200 = 800 calls
    // are the whole record.
    EXPECT_EQ(JavaWorld::calls().size(), size_t(kThreads * kCalls));
    JavaWorld::Clear();
}

} // namespace
