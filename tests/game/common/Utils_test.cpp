// The game's time texts.
#include <gtest/gtest.h>

#include "Scripts/Common/Utils.h"

namespace {

using TavikGame::Utils;

// Checks how seconds and milliseconds become clock texts, and the values of a few shared
// constants. Below 3600 s the text has minutes and seconds; from there on hours lead it, widening
// past two digits when needed, as 360000 s gives 100:00:00.
TEST(Utils, TimeSecondFormatWritesMinutesThenHoursFromAnHourOn) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},          {59, "00:59"},       {60, "01:00"},          {3599, "59:59"},
                 {3600, "01:00:00"},    {86399, "23:59:59"}, {360000, "100:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(Utils::TimeSecondFormat(c.seconds), c.text) << c.seconds;
}

// Rounding would turn 59.99 s into 01:00 and 1999 ms into 00:02.
TEST(Utils, FractionsAndMillisecondsAreTruncated) {
    EXPECT_EQ(Utils::TimeSecondFormat(59.99f), "00:59");
    EXPECT_EQ(Utils::TimeSecondFormat(3600.5f), "01:00:00");
    EXPECT_EQ(Utils::TimeMillisecondFormat(1999), "00:01");
    EXPECT_EQ(Utils::TimeMillisecondFormat(3'600'000), "01:00:00");
    EXPECT_EQ(Utils::TimeSecondFormat(1e12f), Utils::TimeSecondFormat(2147483647)) << "clamped, not undefined";
}

TEST(Utils, TheConstantsHaveTheirNames) {
    EXPECT_STREQ(TavikGame::GlobalTag::Troop, "Troop");
    EXPECT_STREQ(TavikGame::GlobalLayer::TitleFunction, "TitleFunction");
    EXPECT_EQ(TavikGame::ARMY_ID_TYPE::WOGH, -99);
}

} // namespace
