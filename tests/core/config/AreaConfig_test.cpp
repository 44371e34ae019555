#include "Core/Config/AreaConfig.h"
#include "Core/Config/Config.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using VornEngine::Core::Area;
using VornEngine::Core::AreaConfig;
using VornEngine::Core::Config;

namespace {

Area MakeArea(int index, double x, double z, std::vector<int> indexs = {}) {
    Area area;
    area.art = "Art/Map/Terrain/chunk_" + std::to_string(index);
    area.index = index;
    area.pos_x = x;
    area.pos_z = z;
    area.indexs = std::move(indexs);
    return area;
}

struct ShowCase {
    glm::vec3 position;
    bool inside;
};

class AreaCheckShow : public ::testing::TestWithParam<ShowCase> {};

// An area centred at (100, 0, 200): x in [32, 168], z in [141.5, 258.5].
TEST_P(AreaCheckShow, BoundsIncludedHeightIgnored) {
    const Area area = MakeArea(0, 100.0, 200.0);
    const ShowCase& c = GetParam();
    EXPECT_EQ(area.CheckShow(c.position), c.inside)
        << "(" << c.position.x << ", " << c.position.y << ", " << c.position.z << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AreaCheckShow,
    ::testing::Values(ShowCase{{168.0f, 5.0f, 258.5f}, true},      // corner, exactly on both bounds
                      ShowCase{{32.0f, -3.0f, 141.5f}, true},      // opposite corner
                      ShowCase{{100.0f, 1e6f, 200.0f}, true},      // height is not read
                      ShowCase{{168.01f, 0.0f, 200.0f}, false},    // just past +x
                      ShowCase{{31.99f, 0.0f, 200.0f}, false},     // just past -x
                      ShowCase{{100.0f, 0.0f, 258.51f}, false},    // just past +z
                      ShowCase{{100.0f, 0.0f, 141.49f}, false},    // just past -z
                      // The nearest float above 168 is already outside: no float rounding back onto the bound.
                      ShowCase{{std::nextafter(168.0f, 200.0f), 0.0f, 200.0f}, false},
                      ShowCase{{std::nextafter(168.0f, 0.0f), 0.0f, 200.0f}, true}));

TEST(AreaCheckShow, FloatValueIsComparedInDouble) {
    // 258.6f is 258.600006…; an area bound at 258.600006 in double would be
    // missed if the position were rounded to float again.
    Area area = MakeArea(0, 0.0, 258.6 - 58.5);
    EXPECT_FALSE(area.CheckShow(glm::vec3(0.0f, 0.0f, 258.6f)));
    area.pos_z = static_cast<double>(258.6f) - 58.5;
    EXPECT_TRUE(area.CheckShow(glm::vec3(0.0f, 0.0f, 258.6f)));
}

TEST(AreaConfigLookup, FirstAreaInListOrderWins) {
    AreaConfig config;
    config.areas = {MakeArea(5, 0.0, 0.0, {5, 6}), MakeArea(6, 100.0, 0.0, {6, 7}), MakeArea(5, 500.0, 0.0, {99})};
    // x = 60 lies in both of the first two areas.
    auto area = config.GetArea(glm::vec3(60.0f, 0.0f, 0.0f));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->index, 5);
    EXPECT_EQ(config.ShowIndex(glm::vec3(60.0f, 0.0f, 0.0f)), (std::vector<int>{5, 6}));
    EXPECT_EQ(config.ShowIndex(glm::vec3(150.0f, 0.0f, 0.0f)), (std::vector<int>{6, 7}));
    EXPECT_FALSE(config.GetArea(glm::vec3(300.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(config.ShowIndex(glm::vec3(300.0f, 0.0f, 0.0f)));
    // By number: the first area with that index.
    ASSERT_TRUE(config.GetArea(5));
    EXPECT_EQ(config.GetArea(5)->pos_x, 0.0);
    EXPECT_EQ(config.GetArea(6)->pos_x, 100.0);
    EXPECT_FALSE(config.GetArea(7));
}

TEST(AreaConfigLookup, EmptyIndexListIsStillAnAnswer) {
    AreaConfig config;
    config.areas = {MakeArea(0, 0.0, 0.0)};
    auto shown = config.ShowIndex(glm::vec3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->empty());
}

TEST(AreaConfigLookup, ParsedFromTheDataFileShape) {
    AreaConfig config = Config::Parse<AreaConfig>(R"({"areas": [
        {"art": "Art/Map/Terrain/chunk_000", "pos_x": 68.0, "pos_z": -58.5, "index": 0, "indexs": [0, 1, 21, 22]},
        {"art": "Art/Map/Terrain/chunk_001", "pos_x": 204, "pos_z": -58.5, "index": 1}]})");
    ASSERT_EQ(config.areas.size(), 2u);
    EXPECT_EQ(config.areas[0].art, "Art/Map/Terrain/chunk_000");
    EXPECT_EQ(config.areas[1].pos_x, 204.0); // an integer is a valid number for a double member
    EXPECT_TRUE(config.areas[1].indexs.empty());
    EXPECT_EQ(config.ShowIndex(glm::vec3(0.0f, 0.0f, 0.0f)), (std::vector<int>{0, 1, 21, 22}));
    EXPECT_EQ(config.GetArea(glm::vec3(137.0f, 0.0f, -117.0f))->index, 1);
}

} // namespace
