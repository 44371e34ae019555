/*
 * Checks a registry that gives C++ types fixed dotted names, independent of what a compiler calls
 * them. Types get their names through a macro at namespace scope or through Register inside a
 * test, and are then looked up by template argument, by type_index or by a live object. A
 * registration outlasts the test that made it, so types that must start without a name are kept
 * apart from the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "host/TypeName.h"

namespace Tests::Util {

struct Sdk {};
// The virtual destructor makes the class polymorphic. Without it, typeid on a Component reference
// would give Component itself, and the test that names an AudioSystem through its base would fail.
struct Component {
    virtual ~Component() = default;
};
struct AudioSystem : Component {};
template <class T>
struct Singleton {};
struct App {};
// No test may register this type. The two after it are registered only within their own test, so
// the outcome does not depend on test order.
struct NeverNamed {};
struct NamedTwice {};
struct ExplicitShort {};

// The macro works inside a namespace, where the classes live.
HOST_TYPE_NAME(Sdk, "VornEngine.Core.SDK");
HOST_TYPE_NAME(Component, "VornEngine.Component");
HOST_TYPE_NAME(AudioSystem, "VornEngine.AudioSystem");
using AppSingleton = Singleton<App>;
// In .NET notation `1 means one type parameter, and the brackets hold its argument.
HOST_TYPE_NAME(AppSingleton, "VornEngine.ComponentSingleton`1[VornEngine.App]");

} // namespace Tests::Util

// And at global scope.
HOST_TYPE_NAME(Tests::Util::App, "VornEngine.App");

namespace {

using Host::TypeName;
using namespace Tests::Util;

TEST(TypeName, RegisteredNamesAndShortNames) {
    struct Row {
        std::type_index type;
        const char* full;
        const char* shortName;
    };
    const Row rows[] = {
        {typeid(Sdk), "VornEngine.Core.SDK", "SDK"},
        {typeid(App), "VornEngine.App", "App"},
        {typeid(AppSingleton), "VornEngine.ComponentSingleton`1[VornEngine.App]", "ComponentSingleton`1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TypeName::FullName(row.type), row.full);
        EXPECT_EQ(TypeName::ShortName(row.type), row.shortName);
    }
    EXPECT_EQ(TypeName::FullName<Sdk>(), "VornEngine.Core.SDK");
    EXPECT_EQ(TypeName::ShortName<Sdk>(), "SDK");
    EXPECT_TRUE(TypeName::IsRegistered<Sdk>());
}

TEST(TypeName, UnregisteredTypeGivesTheFallbackNeverACompilerName) {
    EXPECT_FALSE(TypeName::IsRegistered<NeverNamed>());
    EXPECT_EQ(TypeName::FullName<NeverNamed>(), "<unregistered>");
    EXPECT_EQ(TypeName::ShortName<NeverNamed>(), "<unregistered>");
    EXPECT_EQ(TypeName::FullName<int>(), "<unregistered>");
}

TEST(TypeName, RuntimeObjectsAreNamedByTheirDynamicClass) {
    AudioSystem audio;
    const Component& asBase = audio;
    EXPECT_EQ(TypeName::FullNameOf(asBase), "VornEngine.AudioSystem");
    EXPECT_EQ(TypeName::ShortNameOf(asBase), "AudioSystem");
    EXPECT_EQ(TypeName::FullName(typeid(asBase)), "VornEngine.AudioSystem");
}

TEST(TypeName, ASecondDifferentNameIsRefusedAndTheFirstKept) {
    EXPECT_TRUE(TypeName::Register<NamedTwice>("A.First"));
    EXPECT_TRUE(TypeName::Register<NamedTwice>("A.First"));  // the same again is fine
    EXPECT_FALSE(TypeName::Register<NamedTwice>("B.Second"));
    EXPECT_EQ(TypeName::FullName<NamedTwice>(), "A.First");
}

TEST(TypeName, ExplicitShortName) {
    TypeName::Register<ExplicitShort>("VornEngine.Core.Messenger+Callback", "Callback");
    EXPECT_EQ(TypeName::ShortName<ExplicitShort>(), "Callback");
}

// The short name follows the last dot before the bracket. Dots inside the bracket must not count:
// in the Dictionary row a plain search for the last dot would give "String]". Text without a dot
// comes back whole.
TEST(TypeName, ShortFromFull) {
    const std::pair<const char*, const char*> rows[] = {
        {"VornEngine.Core.SDK", "SDK"},
        {"SDK", "SDK"},
        {"VornEngine.ComponentSingleton`1[VornEngine.App]", "ComponentSingleton`1"},
        {"System.Collections.Generic.Dictionary`2[System.Int32,System.String]", "Dictionary`2"},
        {"", ""},
    };
    for (const auto& [full, shortName] : rows) EXPECT_EQ(TypeName::ShortFromFull(full), shortName) << full;
}

} // namespace
