// The generated tables against the table catalogue as the game's data
// defines it (written out here by hand, apart from the catalogue file), a
// golden copy of one generated header, and every table loaded through its
// own class from a CSV made from its columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TableTestSupport.h"

using namespace VornEngine::Core::Excel2Table;

namespace {

struct ExpectedColumn {
    const char* name;
    const char* type;  // int, float, double, bool, string, int list, float list, text, text list
};

// One table as written out by hand; the tests compare it with the generated class at the same
// position.
struct ExpectedTable {
    const char* name;
    // Must match the text ToString gives for the layout, as the two are compared as strings.
    const char* layout;
    // False for the tables kept from scripts, Audio and Relation.
    bool scriptVisible;
    // In file order, since columns are compared by position. The leading ones are the keys in
    // dictionary layouts.
    std::vector<ExpectedColumn> columns;
};

// Entry i is paired with the i-th table of TAVIK_GENERATED_TABLES, so a new table must go in at
// the same place in both. The order is by byte value, which puts the NPC tables before Newbie. An
// IntDictionary is keyed by its first column and an Int2IntDictionary by its first two, whatever
// they are called: relation for Relation, type and id for Reward. Adding a table or column also
// changes the totals checked further down.
const std::vector<ExpectedTable>& Expected() {
    static const std::vector<ExpectedTable> tables = {
    {"Appoint", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"effectDescription", "text"}, {"effectDetails", "text"}, {"effectCount", "int"}, {"effect1", "text"}, {"effectSymbol1", "string"}, {"effect2", "text"}, {"effectSymbol2", "string"}, {"effect3", "text"}, {"effectSymbol3", "string"}, {"officeAttribute", "text"}, {"unlock", "text"}}},
    {"Army", "IntDictionary", true,
     {{"id", "int"}, {"style", "int"}, {"art", "string"}, {"name", "text"}, {"restrained", "int list"}, {"restraint", "int list"}}},
    {"Art", "IntDictionary", true,
     {{"id", "int"}, {"art", "string"}}},
    {"Audio", "IntDictionary", false,
     {{"id", "int"}, {"art", "string"}}},
    {"Building", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"brief", "text"}, {"details", "text"}, {"mapIcon", "string"}, {"maxCount", "int"}, {"uiIcon", "string"}, {"maxLevel", "int"}, {"resType", "int list"}, {"mapDes", "text"}, {"addition", "int"}}},
    {"BuildingLevel", "Int2IntDictionary", true,
     {{"id", "int"}, {"level", "int"}, {"modelArt", "string"}, {"constructionModelArt", "string"}, {"marchIcon", "string"}}},
    {"Chronicles", "IntDictionary", true,
     {{"id", "int"}, {"title", "text"}, {"icon", "string"}, {"condition", "text"}, {"des", "text"}, {"message", "text"}, {"features", "int list"}}},
    {"ChroniclesFeatures", "IntDictionary", true,
     {{"id", "int"}, {"type", "int"}, {"title", "text"}, {"icon", "string"}, {"des", "text"}, {"summonId", "int"}}},
    {"Content", "Array", true,
     {{"id", "int"}, {"name", "text"}, {"description", "text"}, {"parentID", "int"}, {"type", "int"}}},
    {"County", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}}},
    {"Dialogue", "IntDictionary", true,
     {{"id", "int"}, {"type", "int"}, {"loType", "int"}, {"loOfficerId", "int"}, {"loName", "text"}, {"loIcon", "string"}, {"roType", "int"}, {"roOfficerId", "int"}, {"roName", "text"}, {"roIcon", "string"}, {"iconBG", "string"}, {"contexts", "text list"}}},
    {"Encounter", "IntDictionary", true,
     {{"id", "int"}, {"rewardType", "int"}, {"rewardId", "int"}, {"description", "text"}, {"haveDialogue", "bool"}, {"dialogues", "int list"}}},
    {"Equip", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"type", "int"}, {"quality", "int"}, {"price", "int"}, {"icon", "string"}, {"description", "text"}, {"range", "float list"}, {"gifts", "int list"}, {"attack_switch", "int"}, {"intelligence_switch", "int"}, {"leadership_switch", "int"}, {"speed_switch", "int"}, {"politics_switch", "int"}, {"charisma_switch", "int"}}},
    {"Fate", "Array", true,
     {{"id", "int"}, {"name", "text"}, {"description", "text"}, {"officerList", "int list"}}},
    {"Guide", "IntDictionary", true,
     {{"id", "int"}, {"type", "int"}, {"loOfficerId", "int"}, {"loName", "text"}, {"loIcon", "string"}, {"contexts", "text list"}}},
    {"HeadPortrait", "Array", true,
     {{"id", "int"}, {"icon", "string"}, {"image", "string"}, {"image_dialogue", "string"}}},
    {"Help", "Int2IntDictionary", true,
     {{"id", "int"}, {"index", "int"}, {"name", "text"}, {"description", "text"}, {"tag", "text"}}},
    {"Hot", "Array", true,
     {{"id", "int"}, {"name", "text"}, {"tag", "text"}, {"type", "int"}, {"style", "int"}, {"pri", "int"}}},
    {"Item", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"type", "int"}, {"quality", "int"}, {"price", "int"}, {"cmdId", "int"}, {"icon", "string"}, {"description", "text"}}},
    {"Material", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"type", "int"}, {"quality", "int"}, {"price", "int"}, {"icon", "string"}, {"equipId", "int"}, {"description", "text"}}},
    {"NPCBarbariansLevel", "Int2IntDictionary", true,
     {{"id", "int"}, {"level", "int"}, {"type", "int"}, {"name", "text"}, {"art", "string"}, {"details", "text"}, {"marchIcon", "string"}, {"mapIcon", "string"}}},
    {"NPCRebelsLevel", "Int2IntDictionary", true,
     {{"id", "int"}, {"level", "int"}, {"type", "int"}, {"name", "text"}, {"art", "string"}, {"details", "text"}, {"marchIcon", "string"}, {"mapIcon", "string"}}},
    {"NPCWCLevel", "Int2IntDictionary", true,
     {{"id", "int"}, {"level", "int"}, {"type", "int"}, {"name", "text"}, {"mapIcon", "string"}, {"artResourceId", "int"}, {"details", "text"}}},
    {"Newbie", "Array", true,
     {{"id", "int"}, {"effect", "text"}, {"protection", "text"}, {"standard", "text"}, {"pri", "int"}}},
    {"News", "Array", true,
     {{"id", "int"}, {"tag", "text"}, {"title", "text"}, {"message", "text"}, {"pri", "int"}}},
    {"Officer", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"quality", "int"}, {"space", "int"}, {"kind", "int"}, {"faction", "int"}, {"skillPoint", "int"}, {"bustIcon", "string"}, {"cardIcon", "string"}, {"life", "text"}, {"biography", "text"}, {"lines", "text"}, {"army1_level", "int"}, {"army2_level", "int"}, {"army3_level", "int"}, {"army4_level", "int"}, {"army5_level", "int"}, {"attack", "int"}, {"intelligence", "int"}, {"leadership", "int"}, {"speed", "int"}, {"politics", "int"}, {"charisma", "int"}, {"attack_recommend", "int"}, {"intelligence_recommend", "int"}, {"leadership_recommend", "int"}, {"speed_recommend", "int"}, {"politics_recommend", "int"}, {"charisma_recommend", "int"}, {"replace_officer", "int list"}, {"replace_skill", "int list"}, {"skillId", "int"}, {"inherit_skillId", "int"}, {"chroniclesID", "int"}, {"summonIDs", "int list"}, {"attack_growth", "float"}, {"intelligence_growth", "float"}, {"leadership_growth", "float"}, {"speed_growth", "float"}, {"politics_growth", "float"}, {"charisma_growth", "float"}}},
    {"OfficerFormation", "Array", true,
     {{"id", "int"}, {"generalId", "int"}, {"deputy1Id", "int"}, {"deputy2Id", "int"}}},
    {"Relation", "IntDictionary", false,
     {{"relation", "int"}, {"lineArt", "string"}, {"pathArt", "string"}, {"troopSelectedArt", "string"}}},
    {"Reward", "Int2IntDictionary", true,
     {{"type", "int"}, {"id", "int"}, {"name", "text"}, {"quality", "int"}, {"attributeIcon", "string"}, {"icon", "string"}, {"description", "text"}, {"context", "string"}}},
    {"Skill", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"quality", "int"}, {"icon", "string"}, {"brief", "text"}, {"requirement", "text"}, {"maxLevel", "int"}, {"type", "int"}, {"effect", "int"}, {"is_army_1_use", "bool"}, {"is_army_2_use", "bool"}, {"is_army_3_use", "bool"}, {"is_army_4_use", "bool"}, {"is_army_5_use", "bool"}, {"target", "int"}}},
    {"SkillLevel", "Int2IntDictionary", true,
     {{"id", "int"}, {"level", "int"}, {"details", "text"}, {"probability", "double"}}},
    {"Summon", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"pri", "int"}, {"list_icon", "string"}, {"main_icon", "string"}, {"descriptive", "text"}, {"purchase_icon", "string"}}},
    {"Task", "IntDictionary", true,
     {{"id", "int"}, {"icon", "string"}, {"dialogues", "int list"}}},
    {"Technology", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"details", "text"}, {"effect1", "text"}, {"effect2", "text"}, {"specialEffect", "text"}}},
    {"Town", "IntDictionary", true,
     {{"id", "int"}, {"name", "text"}, {"type", "int"}, {"level", "int"}, {"countyId", "int"}, {"mapId", "int"}, {"mapIcon", "string"}, {"des", "text"}}},
    {"TownLevel", "IntDictionary", true,
     {{"id", "int"}, {"res1_output", "int"}, {"res2_output", "int"}, {"res3_output", "int"}, {"res4_output", "int"}, {"member_max", "int"}, {"res1_reward", "int"}, {"res2_reward", "int"}, {"res3_reward", "int"}, {"res4_reward", "int"}, {"crystal_reward", "int"}, {"siege_top_res5_reward", "int"}, {"kill_top_res5_reward", "int"}}},
    {"Wiki", "Array", true,
     {{"id", "int"}, {"tag", "text list"}, {"type", "int"}, {"index", "int"}}},
    };
    return tables;
}

// Turns the type words of Expected into FieldType values. A word missing from the map makes at
// throw, so a misspelt type fails the test instead of matching some other type.
FieldType TypeOfWord(const std::string& word) {
    static const std::map<std::string, FieldType> words = {
        {"int", FieldType::Int},          {"float", FieldType::Float},          {"double", FieldType::Double},
        {"bool", FieldType::Boolean},     {"string", FieldType::String},        {"int list", FieldType::ArrayInt},
        {"float list", FieldType::ArrayFloat}, {"text", FieldType::i18n},       {"text list", FieldType::Arrayi18n},
    };
    return words.at(word);
}

// What the generated classes say about themselves.
struct GeneratedTable {
    // The name as it stands in the macro list; tableName below is what the class itself reports at
    // run time. Both have to equal the expected name.
    std::string name;
    DataFormatOptions layout;
    bool scriptVisible;
    std::string tableName;
    // Points at the schema object of the row class and does not own it.
    const RowClass* rowClass;
};

std::vector<GeneratedTable> Generated() {
    std::vector<GeneratedTable> tables;
// TAVIK_GENERATED_TABLES expands this once per table with the class stem, the layout and the
// script flag. Name##Table and Name##TableData form the class names, so Army gives ArmyTable and
// ArmyTableData. The braces give each expansion its own scope, letting the variable table repeat.
// The check at the end makes sure the layout in the macro list and the one stored in the class
// agree.
#define GENERATED_TABLE_INFO(Name, Layout, Script)                                                     \
    {                                                                                                  \
        TavikGame::Name##Table table;                                                                  \
        tables.push_back({#Name, table.dataFormatOptions, Script, table.tableName(),                  \
                          &TavikGame::Name##TableData::Schema()});                                     \
        EXPECT_EQ(DataFormatOptions::Layout, table.dataFormatOptions) << #Name;                        \
    }
    TAVIK_GENERATED_TABLES(GENERATED_TABLE_INFO)
#undef GENERATED_TABLE_INFO
    return tables;
}

// Has to follow the folder the build writes the generated headers to. A wrong path shows up as
// empty text from ReadFile, which the tests below reject.
std::filesystem::path GeneratedDir() {
    return std::filesystem::path(TAVIK_BINARY_DIR) / "VornEngine" / "Scripts" / "Core" / "generated" / "Core" / "Table" /
           "Generated";
}

// Binary mode keeps line ends as they are, so the golden comparison is byte for byte. A missing
// file gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GeneratedTablesConformance, TablesLayoutsAndScriptFlags) {
    const auto generated = Generated();
    const auto& expected = Expected();
    // Both sizes are asserted before the loop, which uses one index for the two lists; a mismatch
    // ends the test here instead of reading past the end.
    ASSERT_EQ(generated.size(), 37u);
    ASSERT_EQ(expected.size(), 37u);
    std::map<DataFormatOptions, int> layouts;
    std::set<std::string> hidden;
    for (std::size_t i = 0; i < generated.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(generated[i].name, expected[i].name);
        EXPECT_EQ(generated[i].tableName, expected[i].name);
        // Together with the check inside Generated this ties three sources to one layout: the
        // macro list, the class and the hand-written table.
        EXPECT_EQ(ToString(generated[i].layout), expected[i].layout);
        EXPECT_EQ(generated[i].scriptVisible, expected[i].scriptVisible);
        ++layouts[generated[i].layout];
        if (!generated[i].scriptVisible) hidden.insert(generated[i].name);
    }
    // The four counts add up to the 37 tables. The map's operator[] creates a zero for a layout
    // that was not seen, which is what the StringDictionary line relies on.
    EXPECT_EQ(layouts[DataFormatOptions::IntDictionary], 22);
    EXPECT_EQ(layouts[DataFormatOptions::Int2IntDictionary], 7);
    EXPECT_EQ(layouts[DataFormatOptions::Array], 8);
    EXPECT_EQ(layouts[DataFormatOptions::StringDictionary], 0);
    // Names the hidden tables outright, so a flag changed both in the catalogue and in Expected is
    // still noticed.
    EXPECT_EQ(hidden, (std::set<std::string>{"Audio", "Relation"}));
}

TEST(GeneratedTablesConformance, ColumnsInOrderWithTheirTypes) {
    const auto generated = Generated();
    const auto& expected = Expected();
    ASSERT_EQ(generated.size(), expected.size());
    int columns = 0, texts = 0, textLists = 0;
    for (std::size_t i = 0; i < generated.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& fields = generated[i].rowClass->fields;
        // Ends the whole test at the first table with a different column count, because the loop
        // below indexes both lists with c. Later tables are then not looked at.
        ASSERT_EQ(fields.size(), expected[i].columns.size());
        for (std::size_t c = 0; c < fields.size(); ++c) {
            EXPECT_EQ(fields[c].name, expected[i].columns[c].name);
            EXPECT_EQ(fields[c].type, TypeOfWord(expected[i].columns[c].type)) << fields[c].name;
            ++columns;
            // The comparison is a bool and adds 1 or 0. Plain texts and text lists are counted
            // apart, since they are different field types.
            texts += fields[c].type == FieldType::i18n;
            textLists += fields[c].type == FieldType::Arrayi18n;
        }
    }
    // Totals over all tables, independent of the per-table lists: an edit made to both the
    // catalogue and Expected still has to be confirmed here.
    EXPECT_EQ(columns, 283);
    EXPECT_EQ(texts, 70);
    // These are contexts in Dialogue, contexts in Guide and tag in Wiki.
    EXPECT_EQ(textLists, 3);
}

// Every text column has its `<column>_i18n` property, and nothing else has one.
TEST(GeneratedTablesConformance, OneLocalizedPropertyPerTextColumn) {
    // Captures the column name from the declaration, so std::string name_i18n() const yields name.
    // It works on the header's text, so a change of spacing or return type in the template needs a
    // matching change here.
    const std::regex property(R"(std::string (\w+)_i18n\(\) const)");
    int total = 0;
    for (const auto& table : Expected()) {
        SCOPED_TRACE(table.name);
        const std::string header = ReadFile(GeneratedDir() / (std::string(table.name) + "Table.h"));
        // Separates a header that was not found from one that has no localized properties, as both
        // would give an empty list of matches.
        ASSERT_FALSE(header.empty());
        std::vector<std::string> found;
        // The iterator refers into header and property, so both must be named objects that outlive
        // the loop. Matches come in the order of the file.
        for (std::sregex_iterator it(header.begin(), header.end(), property), end; it != end; ++it) found.push_back((*it)[1]);
        std::vector<std::string> wanted;
        for (const auto& column : table.columns)
            if (std::string(column.type) == "text") wanted.push_back(column.name);
        // Compares order as well as content. As wanted takes the type text and leaves out text
        // list, a property generated for a list column fails here.
        EXPECT_EQ(found, wanted);
        total += static_cast<int>(found.size());
    }
    // The same number as the text columns counted in ColumnsInOrderWithTheirTypes; the two change
    // together.
    EXPECT_EQ(total, 70);
}

TEST(GeneratedTablesGolden, ArmyTableHeader) {
    const std::string golden =
        ReadFile(std::filesystem::path(TAVIK_SOURCE_DIR) / "tests" / "core" / "table" / "golden" / "ArmyTable.h");
    const std::string generated = ReadFile(GeneratedDir() / "ArmyTable.h");
    // Checking the golden side is enough: if the generated file were missing, its empty text would
    // differ from the golden one below.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(generated, golden) << "regenerate tests/core/table/golden/ArmyTable.h when the template changes on purpose";
}

// A cell text for column c of row r, by type, that reads back to itself.
std::string SampleCell(FieldType type, std::size_t r, std::size_t c) {
    // Row and column are both readable in the number: row 2, column 3 gives 203. With fewer than
    // 100 columns no two cells of a table share it, so a value read from the wrong column or row
    // is noticed.
    const std::string n = std::to_string(r * 100 + c);
    switch (type) {
    case FieldType::Int: return n;
    // A half is exact in binary, so the float prints back as the same text.
    case FieldType::Float: return std::to_string(r) + ".5";
    // The rows give 0.125, 0.225 and 0.325, short decimals that a double can return with the same
    // digits.
    case FieldType::Double: return "0." + std::to_string(r + 1) + "25";
    // Alternates along both rows and columns, so neighbouring flags differ and a shift by one
    // column shows.
    case FieldType::Boolean: return (r + c) % 2 ? "1" : "0";
    case FieldType::String: return "s" + n;
    // Row 1, column 4 gives 104,-4, one positive and one negative element. In column 0 the second
    // would be -0, which does not print back as written; the first column of each table is an int,
    // so this does not arise.
    case FieldType::ArrayInt: return n + ",-" + std::to_string(c);
    case FieldType::ArrayFloat: return "1.5,-" + std::to_string(r) + ".25";
    case FieldType::i18n: return std::to_string(c) + ":" + std::to_string(r);
    case FieldType::Arrayi18n: return "3:" + std::to_string(r) + ",4:" + std::to_string(c);
    default: return "";
    }
}

// List cells contain commas and would be cut into several cells without quotes. Plain text cells
// such as 3:1 have no comma and are written bare, so the load test covers both quoted and unquoted
// cells.
bool Quoted(FieldType type) {
    return type == FieldType::String || type == FieldType::ArrayInt || type == FieldType::ArrayFloat ||
           type == FieldType::Arrayi18n;
}

// WriteSample writes a table's file and returns the cells, and ExpectRow compares a loaded row
// with those same cells. WriteTable and log come from the base fixture.
class GeneratedTablesLoad : public TableTest::TableFixture {
protected:
    // Writes a three-row CSV for the table in the export tooling's form and
    // returns the cells. Keys: IntDictionary 100 + row; Int2IntDictionary (7, row).
    std::vector<std::vector<std::string>> WriteSample(const std::string& name, const RowClass& rowClass,
                                                      DataFormatOptions layout) {
        std::vector<std::vector<std::string>> rows(3);
        std::string text;
        // The header uses the names from the schema in schema order, with a comma before each one
        // but the first.
        for (std::size_t c = 0; c < rowClass.fields.size(); ++c) text += (c ? "," : "") + std::string(rowClass.fields[c].name);
        text += "\r\n";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rowClass.fields.size(); ++c) {
                std::string cell = SampleCell(rowClass.fields[c].type, r, c);
                // Key columns get the keys the test will ask for instead of the sample number, so
                // row 2 of an IntDictionary has key 102. Array tables keep 0, 100 and 200 in their
                // first column, since they are read by position.
                if (c == 0 && layout == DataFormatOptions::IntDictionary) cell = std::to_string(100 + r);
                if (c == 0 && layout == DataFormatOptions::Int2IntDictionary) cell = "7";
                // The first key is 7 in all three rows, so the second one alone tells them apart.
                if (c == 1 && layout == DataFormatOptions::Int2IntDictionary) cell = std::to_string(r);
                // Stored without quotes, as that is what the loaded field must give back; the
                // quotes go into the file text alone.
                rows[r].push_back(cell);
                text += (c ? "," : "") + (Quoted(rowClass.fields[c].type) ? "\"" + cell + "\"" : cell);
            }
            text += "\r\n";
        }
        // Must happen before the table class is first asked for a row, so that it finds this file.
        WriteTable(name, text);
        return rows;
    }

    // Compares through the getters of the row's own schema, which return each field as text. A
    // cell therefore has to survive both parsing and printing, which is why SampleCell sticks to
    // forms that print back unchanged.
    template <class Row>
    void ExpectRow(const std::shared_ptr<Row>& row, const std::vector<std::string>& cells, const std::string& what) {
        // A missing row ends the check of this row; the assertion leaves this method and the
        // caller goes on with the next row.
        ASSERT_TRUE(row) << what;
        const RowClass& rowClass = Row::Schema();
        for (std::size_t c = 0; c < rowClass.fields.size(); ++c)
            EXPECT_EQ(rowClass.fields[c].get(row.get()), cells[c]) << what << " column " << rowClass.fields[c].name;
    }
};

TEST_F(GeneratedTablesLoad, EveryTableReadsEveryColumnIntoItsField) {
// The layout picks the accessor: for row 1 an Array is asked for index 1, an IntDictionary for key
// 101 and an Int2IntDictionary for (7, 1). The function is not a template, so the branches not
// taken are still compiled and each table class must offer all three calls. At the end maxCount is
// expected to be 3 for an Array and 0 for the dictionaries, although they hold three rows too.
#define LOAD_GENERATED_TABLE(Name, Layout, Script)                                                           \
    {                                                                                                        \
        using Table = TavikGame::Name##Table;                                                                \
        const auto cells = WriteSample(#Name, TavikGame::Name##TableData::Schema(), DataFormatOptions::Layout); \
        for (std::size_t r = 0; r < cells.size(); ++r) {                                                     \
            const std::string what = std::string(#Name) + " row " + std::to_string(r);                      \
            if constexpr (DataFormatOptions::Layout == DataFormatOptions::Array)                             \
                ExpectRow(Table::GetIndexData(static_cast<int>(r)), cells[r], what);                         \
            else if constexpr (DataFormatOptions::Layout == DataFormatOptions::IntDictionary)                \
                ExpectRow(Table::GetKeyData(static_cast<int>(100 + r)), cells[r], what);                     \
            else                                                                                             \
                ExpectRow(Table::GetKeyData(7, static_cast<int>(r)), cells[r], what);                        \
        }                                                                                                    \
        EXPECT_EQ(Table::Instance()->maxCount(), DataFormatOptions::Layout == DataFormatOptions::Array ? 3 : 0) << #Name; \
    }
    // The script flag is not used by this macro, so Audio and Relation are loaded like the rest.
    TAVIK_GENERATED_TABLES(LOAD_GENERATED_TABLE)
#undef LOAD_GENERATED_TABLE
    EXPECT_TRUE(log.errors().empty());
    // The officer view reads the same text as its own rows.
    const auto viewRow = TavikGame::OfficerArrayTable::GetIndexData(1);
    // Key 101 is 100 + 1, the same line of the file the view returned for index 1. Both reads
    // depend on the Officer sample written in the expansion above.
    const auto keyRow = TavikGame::OfficerTable::GetKeyData(101);
    ASSERT_TRUE(viewRow);
    ASSERT_TRUE(keyRow);
    // Equal contents but separate objects: the two classes each hold their own rows.
    EXPECT_NE(viewRow.get(), keyRow.get());
    EXPECT_EQ(viewRow->id, keyRow->id);
    EXPECT_EQ(viewRow->cardIcon, keyRow->cardIcon);
    EXPECT_EQ(TavikGame::OfficerArrayTable::Instance()->maxCount(), 3);
    // The view goes by the name of the table whose text it reads, not by its own class name.
    EXPECT_EQ(TavikGame::OfficerArrayTable::Instance()->tableName(), "Officer");
}

} // namespace
