// The event-parameter bag and the parameters of callback records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/SDK/ParamDictionary.h"
#include "Core/SDK/SDKCallbackInfo.h"

namespace {

using namespace VornEngine::Core;

// Exercises the parameter bag on its own and then inside callback records. Values go in by key,
// keep the place of their first insertion and come back as JSON text or through GetParam, which
// gives an empty optional for an absent key. A record has no bag until a parameter is added, and
// its typed GetParam also checks the stored kind against the requested one. Adding "b" again here
// replaces 1 with true but leaves it first.
TEST(ParamDictionary, KeepsFirstInsertionOrderAndNestsBagsAsObjects) {
    ParamDictionary other;
    other.AddParam("y", "text").AddParam("x", 2.5);
    ParamDictionary bag;
    bag.AddParam("b", 1).AddParam("a", 1).AddParam("nested", other).AddParam("b", true);  // b keeps its place
    EXPECT_EQ(bag.AsJson(), R"({"b":true,"a":1,"nested":{"y":"text","x":2.5}})");
    ASSERT_TRUE(bag.GetParam("nested").has_value());
    EXPECT_TRUE(bag.GetParam("nested")->is_object());
    EXPECT_FALSE(bag.GetParam("absent").has_value());
}

TEST(ParamDictionary, NullKeyFailsWithItsMessageAndChangesNothing) {
    ParamDictionary bag;
    bag.AddParam("a", 1);
    const char* none = nullptr;
    try {
        bag.AddParam(none, 2);
        // Reached only if AddParam did not throw; FAIL() then ends the test at once.
        FAIL() << "a null key was taken";
    } catch (const ParamKeyError& e) {
        EXPECT_STREQ(e.what(), "Key can not be null.");
    }
    EXPECT_THROW((void)bag.GetParam(none), ParamKeyError);
    EXPECT_EQ(bag.AsJson(), R"({"a":1})");
}

TEST(ParamDictionary, CopyIsIndependentAndWrapShares) {
    // Starts as an empty object, not as a JSON null.
    auto map = std::make_shared<ParamMap>(ParamMap::object());
    ParamDictionary wrapped = ParamDictionary::Wrap(map);
    wrapped.AddParam("k", 1);
    EXPECT_EQ(map->dump(), R"({"k":1})");  // the same map
    EXPECT_EQ(wrapped.AsDictionary().get(), map.get());

    // Copying duplicates the entries even though the source wraps a shared map, so the new key
    // stays out of that map.
    ParamDictionary copy(wrapped);
    copy.AddParam("only", "copy");
    EXPECT_EQ(wrapped.AsJson(), R"({"k":1})");
    EXPECT_EQ(copy.AsJson(), R"({"k":1,"only":"copy"})");
}

TEST(ParamDictionary, ValueTextOfEachKind) {
    struct Row {
        ParamValue value;
        std::string text;
    };
    // The text is not plain JSON: strings lose their quotes, booleans are capitalised and null
    // becomes empty. Only the object keeps its JSON form.
    const Row rows[] = {{1, "1"},           {-42, "-42"},       {4.99, "4.99"},  {std::string("x y"), "x y"},
                        {true, "True"},     {false, "False"},   {nullptr, ""},   {ParamValue::object({{"a", 1}}), R"({"a":1})"}};
    for (const Row& row : rows) EXPECT_EQ(ParamDictionary::ValueText(row.value), row.text) << row.value.dump();
}

TEST(SDKCallbackInfoParams, GetParamCastsStrictlyAndReadsNoneWhenAbsent) {
    LoginCallbackInfo info(ChannelName::Google);
    EXPECT_FALSE(info.GetParam<std::string>("a").has_value());  // no bag yet
    EXPECT_FALSE(info.paramDictionary().has_value());
    ParamDictionary extra;
    extra.AddParam("n", 3).AddParam("s", "t");
    info.AddParam(extra);
    info.AddParam("f", 1.5);
    EXPECT_EQ(info.GetParam<int>("n"), 3);
    EXPECT_EQ(info.GetParam<std::string>("s"), "t");
    EXPECT_EQ(info.GetParam<double>("f"), 1.5);
    EXPECT_FALSE(info.GetParam<int>("missing").has_value());
    // A present value of another kind throws, while an absent key gives an empty optional. Nothing
    // is converted: 3 is not turned into "3", nor 1.5 cut to 1.
    EXPECT_THROW((void)info.GetParam<std::string>("n"), ParamCastError);
    EXPECT_THROW((void)info.GetParam<int>("f"), ParamCastError);
    EXPECT_EQ(info.paramDictionary()->AsJson(), R"({"n":3,"s":"t","f":1.5})");
}

TEST(SDKCallbackInfoParams, AddingTheRecordsOwnBagToItselfIsSafe) {
    DNACallbackInfo info(ChannelName::Kochava);
    info.AddParam("a", 1);
    // Source and target hold the same key, so "a" is overwritten with its own value and must still
    // appear once.
    info.AddParam(*info.paramDictionary());
    EXPECT_EQ(info.paramDictionary()->AsJson(), R"({"a":1})");
}

TEST(SDKCallbackInfoParams, UserFieldsReadEmptyWhenNeverSet) {
    LoginCallbackInfo info(ChannelName::Apple);
    EXPECT_EQ(info.userId, "");
    EXPECT_EQ(info.email, "");
    EXPECT_EQ(info.userName, "");
    // A new record carries no outcome at all, so a false isSucceed alone does not mean an error.
    EXPECT_FALSE(info.isSucceed || info.isError || info.isCancel);
}

} // namespace
