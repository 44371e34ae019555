// The language constants the client compiles with: 51 models in order, their
// key counts, the first key of each model and the keys the client's own code
// names, at their numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Core/i18n/i18nIndex.h"

namespace {

// Compile-time checks: a shifted constant stops the build before any test runs. The samples are
// the first two models, main in the middle and the last, so a model added or dropped ahead of main
// moves 33 and breaks the assert.
static_assert(LanguageModel::common == 0 && LanguageModel::map == 1 && LanguageModel::main == 33 &&
              LanguageModel::helpTable == 50);
// Key numbers restart at 0 in each model, so these two keys share a number. A key identifies a
// text only together with its model.
static_assert(LanguageKey::common_res_1 == 0 && LanguageKey::map_map_1 == 0);
static_assert(LanguageKey::common_login_cp_1 == 120 && LanguageKey::common_login_cp_2 == 121 &&
              LanguageKey::common_login_cp_3 == 122 && LanguageKey::common_login_cp_4 == 123 &&
              LanguageKey::common_login_cp_5 == 124 && LanguageKey::common_login_cp_6 == 125);
static_assert(LanguageKey::map_title_upgrading == 36 && LanguageKey::map_title_constructing == 37 &&
              LanguageKey::map_title_abandon == 38 && LanguageKey::map_stronghold == 67);
// A key's number is its position in the model, not the suffix of its name: context_1006 is 104,
// and context_1014 is 112, the last of the 113 guideTable keys.
static_assert(LanguageKey::guideTable_context_1006 == 104 && LanguageKey::guideTable_context_1007 == 105 &&
              LanguageKey::guideTable_context_1008 == 106 && LanguageKey::guideTable_context_1009 == 107 &&
              LanguageKey::guideTable_context_1010 == 108 && LanguageKey::guideTable_context_1011 == 109 &&
              LanguageKey::guideTable_context_1012 == 110 && LanguageKey::guideTable_context_1013 == 111 &&
              LanguageKey::guideTable_context_1014 == 112);
// helpTable has 333 keys numbered from 0, so its last one is 332.
static_assert(LanguageKey::helpTable_tag_40_1 == 332 && LanguageKey::technology_techonlogy_1 == 0);

// One expected model. Its number isn't stored, because the row's position in MODELS is that
// number.
struct Model {
    const char* name;
    // The keys of the model run from 0 to keys - 1.
    int keys;
    const char* firstKey;
};

// Row order matters, since row 33 must be main. The key counts add up to 11512, the total the test
// expects, so a key added to the constants changes both its row here and that total.
const std::vector<Model> MODELS = {
    {"common", 150, "common_res_1"}, {"map", 95, "map_map_1"}, {"civicism", 32, "civicism_hall_null"},
    {"appoint", 10, "appoint_dismiss_notice"}, {"appointTable", 88, "appointTable_name_1"},
    {"mail", 9, "mail_ui_save_order"}, {"march", 25, "march_target_1"},
    {"technology", 10, "technology_techonlogy_1"}, {"technologyTable", 142, "technologyTable_name_0"},
    {"skill", 64, "skill_type_1"}, {"skillTable", 3419, "skillTable_name_general_attack"},
    {"building", 60, "building_property_1"}, {"buildingTable", 49, "buildingTable_name_city"},
    {"officer", 48, "officer_ui_1"}, {"officerTable", 777, "officerTable_name_0"}, {"tip", 64, "tip_tag_1"},
    {"troop", 54, "troop_ui_1"}, {"armyTable", 18, "armyTable_name_10400"}, {"npcTable", 36, "npcTable_name_1_1"},
    {"commonTextTable", 2626, "commonTextTable_1"}, {"report", 11, "report_ui_1"},
    {"summonTable", 26, "summonTable_name_1"}, {"item", 14, "item_item_type_0"},
    {"itemTable", 16, "itemTable_name_32003"}, {"rewardTable", 22, "rewardTable_name_0_0"},
    {"encounterTable", 106, "encounterTable_description_50065"}, {"equip", 48, "equip_forge_table_title1"},
    {"equipTable", 284, "equipTable_name_1101"}, {"materialTable", 68, "materialTable_name_11001"},
    {"dialogueTable", 186, "dialogueTable_context_20101"}, {"alliance", 57, "alliance_ui_1"},
    {"chat", 24, "chat_ui_1"}, {"townTable", 501, "townTable_type_1"}, {"main", 29, "main_order_usage_title_1"},
    {"summon", 27, "summon_ui_1"}, {"hunt", 12, "hunt_ui_1"}, {"chroniclesTable", 67, "chroniclesTable_name_1"},
    {"fateTable", 27, "fateTable_name_1"}, {"countyTable", 56, "countyTable_name_0"},
    {"chronicles", 6, "chronicles_ui_1"}, {"newsTable", 9, "newsTable_tag_1"}, {"marker", 9, "marker_text_1"},
    {"worldmap", 30, "worldmap_area_name_0"}, {"purchase", 14, "purchase_end_time"},
    {"wikiTable", 1116, "wikiTable_keyword_41101"}, {"wikiWordTable", 450, "wikiWordTable_name_1010000"},
    {"guideTable", 113, "guideTable_context_101031"}, {"wiki", 40, "wiki_basics_1"},
    {"newbieTable", 27, "newbieTable_effect_1"}, {"guide", 8, "guide_feature_title_1"},
    {"helpTable", 333, "helpTable_name_1_1"},
};

// The declarations of one class of the constants source, in order.
std::vector<std::pair<std::string, int>> Declarations(const std::string& text, const std::string& className) {
    // The " {" after the name keeps a longer class name with the same beginning from matching. If
    // the class isn't found, as with an unreadable file, begin is npos and substr throws
    // std::out_of_range instead of returning an empty list.
    const auto begin = text.find("class " + className + " {");
    const auto end = text.find("};", begin);
    std::vector<std::pair<std::string, int>> out;
    // Matches one tab, single spaces and a plain decimal number, so a tabbed line declaring map =
    // 1 yields {"map", 1}. A declaration laid out differently is skipped and shows up as a wrong
    // total in the test.
    const std::regex line(R"(\tstatic constexpr std::int32_t (\w+) = (\d+);)");
    const std::string body = text.substr(begin, end - begin);
    for (std::sregex_iterator it(body.begin(), body.end(), line), stop; it != stop; ++it)
        out.emplace_back((*it)[1], std::stoi((*it)[2]));
    return out;
}

// Reads the header as text, because names and declaration order can't be listed from the compiled
// constants.
TEST(LanguageIndex, ModelsInOrderWithTheirKeysNumberedFromZero) {
    std::ifstream in(std::filesystem::path(TAVIK_SOURCE_DIR) / "VornEngine" / "Scripts" / "Core" / "i18n" / "i18nIndex.h");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto models = Declarations(text, "LanguageModel");
    const auto keys = Declarations(text, "LanguageKey");
    // Fatal, because the loop below indexes models by the rows of MODELS.
    ASSERT_EQ(models.size(), 51u);
    ASSERT_EQ(keys.size(), 11512u);
    // Runs on across all models while k restarts at 0 in each: common uses positions 0 to 149, so
    // map begins at 150.
    std::size_t at = 0;
    for (std::size_t m = 0; m < MODELS.size(); ++m) {
        SCOPED_TRACE(MODELS[m].name);
        EXPECT_EQ(models[m].first, MODELS[m].name);
        EXPECT_EQ(models[m].second, static_cast<int>(m));
        // Checked before keys[at] is read, so a wrong count in MODELS can't carry the loop past
        // the end of the keys.
        ASSERT_LE(at + static_cast<std::size_t>(MODELS[m].keys), keys.size());
        EXPECT_EQ(keys[at].first, MODELS[m].firstKey);
        for (int k = 0; k < MODELS[m].keys; ++k, ++at) {
            EXPECT_EQ(keys[at].second, k) << keys[at].first;
            // The model is the part before the first underscore.
            EXPECT_EQ(keys[at].first.substr(0, keys[at].first.find('_')), MODELS[m].name);
        }
    }
    EXPECT_EQ(keys.front().first, "common_res_1");
    EXPECT_EQ(keys.back().first, "helpTable_tag_40_1");
    EXPECT_EQ(keys.back().second, 332);
}

} // namespace
