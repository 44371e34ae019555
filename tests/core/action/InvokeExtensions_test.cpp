// Null-safe invocation of optional callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Action/InvokeExtensions.h"
#include "host/CallbackChain.h"

namespace {

using VornEngine::ActionExtension;
using VornEngine::EventExtension;
using VornEngine::FuncExtension;

// Passes empty and filled callbacks to the three InvokeGracefully helpers. The action and event
// forms report whether something ran, while the function form hands back a value even when the
// callback is empty. Lambdas append to a local string, so the tests can compare what ran, with
// which arguments and in what order.
TEST(InvokeGracefully, EmptyCallbacksAreSkipped) {
    std::function<void()> none;
    std::function<void(int, std::string)> noneTwo;
    Host::Callback<void(int)> nullCallback;
    void (*nullPointer)() = nullptr;
    EXPECT_FALSE(ActionExtension::InvokeGracefully(none));
    EXPECT_FALSE(ActionExtension::InvokeGracefully(noneTwo, 1, std::string("a")));
    EXPECT_FALSE(ActionExtension::InvokeGracefully(nullCallback, 1));
    EXPECT_FALSE(ActionExtension::InvokeGracefully(nullPointer));
    EXPECT_FALSE(EventExtension::InvokeGracefully(Host::AnyChain(), 1, 2));
    EXPECT_EQ(FuncExtension::InvokeGracefully(std::function<int()>()), 0);
    EXPECT_EQ(FuncExtension::InvokeGracefully(std::function<std::string()>()), "");
}

TEST(InvokeGracefully, CallbacksRunWithTheirArguments) {
    std::string seen;
    EXPECT_TRUE(ActionExtension::InvokeGracefully(std::function<void()>([&] { seen += "0;"; })));
    EXPECT_TRUE(ActionExtension::InvokeGracefully(Host::Callback<void(int)>([&](int a) { seen += std::to_string(a) + ";"; }), 7));
    // The literal "x" is not a std::string, yet it reaches the std::string parameter: the helper
    // lets arguments convert to the callback's signature.
    EXPECT_TRUE(ActionExtension::InvokeGracefully(
        std::function<void(int, std::string)>([&](int a, std::string b) { seen += std::to_string(a) + b + ";"; }), 2, "x"));
    EXPECT_EQ(FuncExtension::InvokeGracefully(std::function<int()>([] { return 5; })), 5);
    EXPECT_EQ(seen, "0;7;2x;");
}

TEST(InvokeGracefully, AnyChainIsInvokedByItsArgumentList) {
    std::string seen;
    Host::CallbackChain<void(int, std::string)> chain;
    chain += Host::Callback<void(int, std::string)>([&](int a, std::string b) { seen += std::to_string(a) + b; });
    Host::AnyChain any(chain);
    EXPECT_TRUE(EventExtension::InvokeGracefully(any, 3, std::string("z")));
    EXPECT_EQ(seen, "3z");
    // Too few arguments for the wrapped signature raise an exception instead of returning false,
    // and the callback must not have run by then: seen still reads "3z" below.
    EXPECT_THROW(EventExtension::InvokeGracefully(any), Host::CallbackKindMismatch);
    EXPECT_THROW(EventExtension::InvokeGracefully(any, 3), Host::CallbackKindMismatch);
    EXPECT_EQ(seen, "3z");
}

} // namespace
