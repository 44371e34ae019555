// The class-source writer and the catalogue reader of the table generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableCatalogue.h"
#include "TableClassSource.h"

using namespace VornEngine::Core::Excel2Table;

namespace {

// Plain case-sensitive substring search, so a hit anywhere counts. That makes the negative checks
// the stricter ones: EXPECT_FALSE(Contains(text, "notes")) rules the word out of field names,
// comments and string literals alike.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Looks at the raw template before anything is substituted. If a placeholder were renamed here but
// not where it is filled in, the old marker would be missing from this text.
TEST(TableClassSourceTemplate, HasEveryPlaceholder) {
    const std::string& text = TableClassSource::Template();
    // EXPECT rather than ASSERT lets the loop go on after a miss, so one run reports all absent
    // placeholders by name.
    for (const char* placeholder : {"$namespace$", "$tableName$", "$tableNameStr$", "$dataFormat$", "$GetIndexDataError$",
                                    "$GetIntKeyDataError$", "$GetStringKeyDataError$", "$GetInt2IntKeyDataError$",
                                    "$variable$", "$fieldSchema$"})
        EXPECT_TRUE(Contains(text, placeholder)) << placeholder;
    // rfind with position 0 can match only at index 0, which makes this a prefix test. Even one
    // blank ahead of the banner would give npos.
    EXPECT_EQ(text.rfind("// VornEngine\n// excel2table auto generate\n", 0), 0u);
}

// The four columns take different paths: a plain value, a single i18n text, a column to leave out,
// and a list of i18n texts.
TEST(TableClassSourceGenerate, FillsEveryPlaceholder) {
    // The namespace is given with a dot and must come out as the C++ form, "Game.Tables" as
    // Game::Tables.
    ClassSourceOptions options{"Game.Tables", "Price", DataFormatOptions::Int2IntDictionary};
    const std::string text = TableClassSource::Generate(
        options, {{"id", FieldType::Int, "the id"}, {"title", FieldType::i18n, "shown\r\nname"},
                  {"notes", FieldType::Ignore, "left out"}, {"tags", FieldType::Arrayi18n, "tags"}});
    // One dollar sign anywhere means a placeholder was left unfilled. The check works because none
    // of the names and descriptions passed in contains a dollar sign themselves.
    EXPECT_FALSE(Contains(text, "$"));
    EXPECT_TRUE(Contains(text, "namespace Game::Tables {"));
    EXPECT_TRUE(Contains(text, "class PriceTableData {"));
    EXPECT_TRUE(Contains(text, "class PriceTable : public VornEngine::Singleton<PriceTable>"));
    EXPECT_TRUE(Contains(text, "std::string tableName() const override { return \"Price\"; }"));
    EXPECT_TRUE(Contains(text, "dataFormatOptions(DataFormatOptions::Int2IntDictionary)"));
    // The field block: comment, declaration, and the text property of i18n columns only.
    EXPECT_TRUE(Contains(text, "        // the id\n        std::int32_t id{};\n"));
    // Carriage return and line feed are replaced one for one, hence two blanks between the words.
    // A line break kept here would end the // comment and leave "name" to be compiled as code.
    EXPECT_TRUE(Contains(text, "        // shown  name\n"));  // line breaks of a description become blanks
    EXPECT_TRUE(Contains(text, "std::string title_i18n() const"));
    // A list column keeps its field and its schema entry, but gets no text property, since that
    // property returns a single string.
    EXPECT_FALSE(Contains(text, "tags_i18n"));
    EXPECT_FALSE(Contains(text, "notes"));
    // The schema entry ties the column name in the data to a member pointer and a field type, so
    // all three must come from the same column.
    EXPECT_TRUE(Contains(text, "RowField::Of<&PriceTableData::tags, FieldType::Arrayi18n>(\"tags\")"));
    // The four statements of the wrong-layout lookups.
    EXPECT_TRUE(Contains(text, "::Host::Debug::LogError(\"[PriceTable] DataFormatOptions: Array. Please use the GetKeyData(index)\");"));
    // All four messages are in the text although this table is Int2IntDictionary. The layout is a
    // member that can be changed at run time, so no accessor can be left without its message.
    EXPECT_TRUE(Contains(text, "\"[PriceTable] DataFormatOptions: IntDictionary. Please use the GetKeyData(int-key)\""));
    EXPECT_TRUE(Contains(text, "\"[PriceTable] DataFormatOptions: StringDictionary. Please use the GetKeyData(string-key)\""));
    EXPECT_TRUE(Contains(text,
                         "\"[PriceTable] DataFormatOptions: Int2IntDictionary. Please use the GetKeyData(int-key, int-key)\""));
}

// Generate takes the options by reference and writes the default namespace into them, so the
// caller can go on using the name that was really generated.
TEST(TableClassSourceGenerate, EmptyNamespaceBecomesTableAndIsStoredBack) {
    ClassSourceOptions options{"", "Price", DataFormatOptions::Array};
    const std::string text = TableClassSource::Generate(options, {{"id", FieldType::Int, "id"}});
    EXPECT_EQ(options.tableModelNamespace, "Table");
    EXPECT_TRUE(Contains(text, "namespace Table {"));
}

// The catalogue's headers leave the reader to its one source; an exported header
// keeps it inline and stands alone.
TEST(TableClassSourceGenerate, OutOfLineMembersMoveTheReaderToTheDefinitions) {
    // outOfLineMembers is left at its default here, which is the form with the reader inline.
    ClassSourceOptions standalone{"Game.Tables", "Price", DataFormatOptions::Array};
    const std::string inlineText = TableClassSource::Generate(standalone, {{"id", FieldType::Int, "id"}});
    EXPECT_TRUE(Contains(inlineText, "    void InitializeSingleton() override {\n"));
    EXPECT_FALSE(Contains(inlineText, "~PriceTable()"));

    // A copy with one flag changed, so differences between the two headers come from that flag
    // alone.
    ClassSourceOptions split = standalone;
    split.outOfLineMembers = true;
    const std::string header = TableClassSource::Generate(split, {{"id", FieldType::Int, "id"}});
    EXPECT_TRUE(Contains(header, "    void InitializeSingleton() override;\n"));
    EXPECT_TRUE(Contains(header, "    ~PriceTable() override;\n"));
    // With the reader's body gone, the header no longer calls the parser; only the definitions do.
    EXPECT_FALSE(Contains(header, "ParseArray"));
    // The header is the inline one less the reader's body, plus the destructor's declaration.
    EXPECT_TRUE(Contains(header, "    std::string tableName() const override { return \"Price\"; }"));
    EXPECT_TRUE(Contains(header, "static std::shared_ptr<Row> GetIndexData(int index)"));

    // The definitions are made from the options alone, without the columns. The reader's body
    // names Row and Rows, which the class itself declares, so it is independent of the fields.
    const std::string definitions = TableClassSource::OutOfLineDefinitions(split);
    EXPECT_TRUE(Contains(definitions, "Game::Tables::PriceTable::~PriceTable() = default;\n"));
    // The members are defined with fully qualified names from global scope, so the using
    // declaration has to sit inside the body to make TableParseCSV visible.
    EXPECT_TRUE(Contains(definitions, "void Game::Tables::PriceTable::InitializeSingleton() {\n"
                                      "    using VornEngine::Core::Excel2Table::TableParseCSV;\n"));
    // The rows are parsed completely before the member is assigned. If ParseArray throws,
    // m_tableDatas still points to the earlier rows.
    EXPECT_TRUE(Contains(definitions, "        m_tableDatas = std::make_shared<const Rows>(TableParseCSV(tableName()).ParseArray<Row>());\n"));
    // The last eight characters are four blanks, a brace, a line feed, a brace and a line feed:
    // the inner block closes, then the function, with nothing after it.
    EXPECT_EQ(definitions.substr(definitions.size() - 8), "    }\n}\n");
}

TEST(TableClassSourceGenerate, RefusesColumnsThatCannotBeFields) {
    // Each inner list breaks one rule, and the description of its first column labels the case
    // when the expected exception does not come.
    const std::vector<std::vector<ClassSourceColumn>> bad = {
        {{"id", FieldType::Unknow, "typed \"int\""}},
        {{"class", FieldType::Int, "a keyword"}},
        {{"2nd", FieldType::Int, "starts with a digit"}},
        {{"id", FieldType::Int, ""}, {"id", FieldType::String, "twice"}},
        {{"only", FieldType::Ignore, "nothing left"}},
    };
    for (const auto& columns : bad) {
        // Built anew for each case, because Generate may write to the options it is given.
        ClassSourceOptions options{"T", "Price", DataFormatOptions::Array};
        EXPECT_THROW(TableClassSource::Generate(options, columns), ClassSourceError) << columns.front().description;
    }
    // The column is valid this time, so the blank in the table name is what has to be refused.
    ClassSourceOptions options{"T", "bad name", DataFormatOptions::Array};
    EXPECT_THROW(TableClassSource::Generate(options, {{"id", FieldType::Int, ""}}), ClassSourceError);
}

// A column is an array of name, type and an optional description. A view has no columns of its own
// and refers to a table by name.
TEST(TableCatalogueParse, ReadsTablesAndViews) {
    const auto catalogue = TableCatalogue::Parse(R"({"namespace": "G",
        "tables": [{"name": "Officer", "layout": "IntDictionary", "scriptVisible": false,
                    "columns": [["id", "Int", "the id"], ["name", "i18n"]]}],
        "views": [{"name": "OfficerArray", "table": "Officer", "layout": "Array", "scriptVisible": true}]})");
    // ASSERT stops the test on a wrong size, before the lines below index into the vector.
    ASSERT_EQ(catalogue.tables.size(), 1u);
    EXPECT_FALSE(catalogue.tables[0].scriptVisible);
    EXPECT_EQ(catalogue.tables[0].columns[1].type, FieldType::i18n);
    // The second column gives only two elements, so its name "name" stands in for the description.
    EXPECT_EQ(catalogue.tables[0].columns[1].description, "name");
    ASSERT_EQ(catalogue.views.size(), 1u);
    EXPECT_EQ(catalogue.views[0].table, "Officer");
}

TEST(TableCatalogueParse, RefusesBadEntriesNamingThem) {
    // A catalogue text and a fragment that the error message must contain.
    struct Case {
        std::string text;
        std::string part;
    };
    // The message has to say what was wrong, since the catalogue is edited by hand. "int" is
    // refused while "Int" is accepted, so type names are case-sensitive, and broken JSON surfaces
    // as a CatalogueError too.
    const std::vector<Case> cases = {
        {"[", "not valid JSON"},
        {R"({"namespace": "G", "tables": [{"name": "A", "layout": "Tree", "scriptVisible": true, "columns": [["id", "Int"]]}]})",
         "unknown layout"},
        {R"({"namespace": "G", "tables": [{"name": "A", "layout": "Array", "scriptVisible": true, "columns": [["id", "int"]]}]})",
         "unknown type \"int\""},
        {R"({"namespace": "G", "tables": [{"name": "A", "layout": "Array", "scriptVisible": true, "columns": []}]})",
         "non-empty"},
        {R"({"namespace": "G", "tables": [{"name": "A", "layout": "Array", "scriptVisible": true, "columns": [["id", "Int"]]},
                                          {"name": "A", "layout": "Array", "scriptVisible": true, "columns": [["id", "Int"]]}]})",
         "listed twice"},
        {R"({"namespace": "G", "tables": [], "views": [{"name": "V", "table": "Nope", "layout": "Array", "scriptVisible": true}]})",
         "unknown table"},
        {R"({"namespace": "G", "tables": [{"name": "A", "layout": "Array", "columns": [["id", "Int"]]}]})",
         "missing \"scriptVisible\""},
    };
    for (const auto& c : cases) {
        try {
            TableCatalogue::Parse(c.text);
            // Records a failure without leaving the test, so the remaining cases still run. An
            // exception of a type not derived from CatalogueError would escape the handler and
            // fail the test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CatalogueError& e) {
            EXPECT_TRUE(Contains(e.what(), c.part)) << e.what();
        }
    }
}

// The catalogue in the repository is the one the build generates from.
TEST(TableCatalogueParse, RepositoryCatalogueReads) {
    const auto catalogue =
        TableCatalogue::Read(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Scripts/Core/Table/catalogue/tables.json");
    // Counts tables only, views being kept in a separate list. Adding or removing a table in
    // tables.json means changing this number as well.
    EXPECT_EQ(catalogue.tables.size(), 37u);
    EXPECT_EQ(catalogue.tableNamespace, "TavikGame");
}

} // namespace
