/*
 * Pins the behaviour of three helper classes: iteration, merging and range adding over standard
 * containers, a case change of a text's first character, and null tests over pointer-like values.
 * The iteration tests share one pattern: a lambda records what it is handed, then the record and
 * the container are compared with what the pass should have left. The first-character cases come
 * from a table that runs through a single parameterized test. The tests share no state, so they
 * can run in any order.
 */
#include "Core/Utils/ClassExtention.h"
#include "Core/Utils/IEnumerableExtension.h"
#include "Core/Utils/StringExtension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using VornEngine::ClassExtention;
using VornEngine::IEnumerableExtension;
using VornEngine::StringExtension;
using ::testing::ElementsAre;

namespace {

TEST(IEnumerableExtension, ForEachOverSequencesAndArrays) {
    std::vector<int> list{1, 2, 3};
    std::vector<int> seen;
    // The action gets a reference to the element. It records the value before scaling it, so seen
    // keeps 1, 2, 3 while list ends as 10, 20, 30.
    auto& same = IEnumerableExtension::ForEach(list, [&](int& item) { seen.push_back(item); item *= 10; });
    // Comparing addresses shows that the container itself comes back, not a copy with equal
    // content.
    EXPECT_EQ(&same, &list);
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_THAT(list, ElementsAre(10, 20, 30));

    int array[] = {4, 5};
    int sum = 0;
    IEnumerableExtension::ForEach(array, [&](int item) { sum += item; });
    EXPECT_EQ(sum, 9);
}

TEST(IEnumerableExtension, ForEachOverMapGivesKeyAndValue) {
    // The keys go in as b, a, but std::map iterates in key order, so a1 is expected first.
    std::map<std::string, int> map{{"b", 2}, {"a", 1}};
    std::vector<std::string> seen;
    IEnumerableExtension::ForEach(map, [&](const std::string& key, int& value) { seen.push_back(key + std::to_string(value)); });
    EXPECT_THAT(seen, ElementsAre("a1", "b2"));
}

TEST(IEnumerableExtension, ForEachWithPositionRereadsTheLength) {
    std::vector<int> list{1, 2};
    std::vector<std::string> seen;
    IEnumerableExtension::ForEach(list, [&](int position, int& item) {
        seen.push_back(std::to_string(position) + ":" + std::to_string(item));
        // Positions 0 and 1 append 11 and 12. At positions 2 and 3 the size is already 4, so the
        // pass ends. push_back may move the elements, so item must not be used after it.
        if (list.size() < 4)
            list.push_back(item + 10); // items added during the pass are visited too
    });
    EXPECT_THAT(seen, ElementsAre("0:1", "1:2", "2:11", "3:12"));
}

TEST(IEnumerableExtension, ForEachReverseBothForms) {
    std::vector<std::string> list{"a", "b", "c"};
    std::string order;
    auto& same = IEnumerableExtension::ForEachReverse(list, [&](std::string& item) { order += item; });
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(order, "cba");
    order.clear();
    // Here the position comes after the item, while ForEach passes it first.
    IEnumerableExtension::ForEachReverse(list, [&](std::string& item, int position) { order += item + std::to_string(position); });
    EXPECT_EQ(order, "c2b1a0");
}

TEST(IEnumerableExtension, NullActionIsAnArgumentError) {
    std::vector<int> list{1};
    std::map<int, int> map{{1, 1}};
    // A default-constructed std::function has no target. Calling it would throw
    // std::bad_function_call, so std::invalid_argument shows that the action is checked
    // beforehand.
    std::function<void(int&)> none;
    std::function<void(int, int&)> nonePositioned;
    std::function<void(const int&, int&)> noneKeyed;
    EXPECT_THROW(IEnumerableExtension::ForEach(list, none), std::invalid_argument);
    EXPECT_THROW(IEnumerableExtension::ForEach(list, nonePositioned), std::invalid_argument);
    EXPECT_THROW(IEnumerableExtension::ForEach(map, noneKeyed), std::invalid_argument);
    EXPECT_THROW(IEnumerableExtension::ForEachReverse(list, none), std::invalid_argument);
}

TEST(IEnumerableExtension, MergeUnitesAndRefusesConflicts) {
    // Both a and b hold x with the value 1, which counts as agreement. Only c, with x as 3, makes
    // a conflict.
    std::unordered_map<std::string, int> a{{"x", 1}}, b{{"y", 2}, {"x", 1}}, c{{"x", 3}};
    auto merged = IEnumerableExtension::Merge(a, b);
    EXPECT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged.at("y"), 2);
    EXPECT_EQ(a.size(), 1u); // inputs are left alone
    EXPECT_THROW(IEnumerableExtension::Merge(a, b, c), std::invalid_argument);
}

TEST(IEnumerableExtension, AddRangeOverridesOnlyWhenAsked) {
    std::map<int, std::string> dict{{1, "one"}}, add{{1, "uno"}, {2, "dos"}};
    // Without the override flag key 1 keeps its old text, yet the new key 2 is still added.
    IEnumerableExtension::AddRange(dict, add, false);
    EXPECT_EQ(dict.at(1), "one");
    EXPECT_EQ(dict.at(2), "dos");
    IEnumerableExtension::AddRange(dict, add, true);
    EXPECT_EQ(dict.at(1), "uno");
}

struct CaseRow {
    std::string input;
    std::string lower;
    std::string upper;
};

class StringExtensionCase : public ::testing::TestWithParam<CaseRow> {};

TEST_P(StringExtensionCase, FirstCharacterOnly) {
    EXPECT_EQ(StringExtension::FirstCharToLower(GetParam().input), GetParam().lower);
    EXPECT_EQ(StringExtension::FirstCharToUpper(GetParam().input), GetParam().upper);
}

// The last row begins with a two-byte UTF-8 letter, which has to pass through both functions
// unchanged.
INSTANTIATE_TEST_SUITE_P(Table, StringExtensionCase,
                         ::testing::Values(CaseRow{"", "", ""}, CaseRow{"Name", "name", "Name"},
                                           CaseRow{"name", "name", "Name"}, CaseRow{"ABC", "aBC", "ABC"},
                                           CaseRow{"1st", "1st", "1st"}, CaseRow{"x", "x", "X"},
                                           CaseRow{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}));

TEST(ClassExtention, NullTests) {
    int value = 1;
    int* none = nullptr;
    std::shared_ptr<int> shared = std::make_shared<int>(2);
    std::function<void()> empty;
    EXPECT_TRUE(ClassExtention::IsNull(none));
    EXPECT_FALSE(ClassExtention::IsNull(&value));
    EXPECT_TRUE(ClassExtention::IsNotNull(shared));
    EXPECT_TRUE(ClassExtention::IsNull(empty));
    EXPECT_TRUE(ClassExtention::IsNull(std::optional<int>()));
    // An optional that holds 0 is not null: what counts is whether a value is present, not which
    // one.
    EXPECT_TRUE(ClassExtention::IsNotNull(std::optional<int>(0)));
}

} // namespace
