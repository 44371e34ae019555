// The CSV reader: fetching, lines and header, rows of every field type, the
// four layouts and their failures.
#include <gtest/gtest.h>

#include <string>

#include "Core/Table/TableParseCSV.h"
#include "Core/Table/TableParseJSON.h"
#include "TableTestSupport.h"

using namespace VornEngine::Core::Excel2Table;
using VornEngine::Core::i18nObject;
using VornEngine::Core::NotImplementedException;

namespace {

// A hand-written row class with one field of every convertible type and one
// of a type the reader does not convert.
struct AllTypesRow {
    // The braces and the default null or empty members give each field a known value before
    // parsing, so a cell that sets nothing can be told from one that was converted.
    std::int32_t id{};
    std::uint8_t b{};
    std::int64_t l{};
    float f{};
    double d{};
    std::string s;
    bool flag = false;
    glm::vec2 v2{};
    glm::vec3 v3{};
    std::shared_ptr<i18nObject> t;
    // Array fields are optional so that an empty cell can stay unset, which differs from a present
    // vector with no elements.
    std::optional<std::vector<std::uint8_t>> ab;
    std::optional<std::vector<std::int32_t>> ai;
    std::optional<std::vector<std::int64_t>> al;
    std::optional<std::vector<float>> af;
    std::optional<std::vector<double>> ad;
    std::optional<std::vector<std::string>> as;
    std::optional<std::vector<bool>> abool;
    std::optional<std::vector<glm::vec2>> av2;
    std::optional<std::vector<glm::vec3>> av3;
    std::optional<std::vector<i18nObject>> at;
    int untouched = 42;  // listed, but of no convertible type

    // Both objects inside are static, so the returned reference outlives the call, and the
    // language guarantees that the row class is built once even if several threads ask for it
    // first. A new member needs its own entry here as well as a name in ALL_TYPES_HEADER and a
    // cell in the texts below that header.
    static const RowClass& Schema() {
        static constexpr RowField fields[] = {
            RowField::Of<&AllTypesRow::id, FieldType::Int>("id"),
            RowField::Of<&AllTypesRow::b, FieldType::Byte>("b"),
            RowField::Of<&AllTypesRow::l, FieldType::Long>("l"),
            RowField::Of<&AllTypesRow::f, FieldType::Float>("f"),
            RowField::Of<&AllTypesRow::d, FieldType::Double>("d"),
            RowField::Of<&AllTypesRow::s, FieldType::String>("s"),
            RowField::Of<&AllTypesRow::flag, FieldType::Boolean>("flag"),
            RowField::Of<&AllTypesRow::v2, FieldType::Vector2>("v2"),
            RowField::Of<&AllTypesRow::v3, FieldType::Vector3>("v3"),
            RowField::Of<&AllTypesRow::t, FieldType::i18n>("t"),
            RowField::Of<&AllTypesRow::ab, FieldType::ArrayByte>("ab"),
            RowField::Of<&AllTypesRow::ai, FieldType::ArrayInt>("ai"),
            RowField::Of<&AllTypesRow::al, FieldType::ArrayLong>("al"),
            RowField::Of<&AllTypesRow::af, FieldType::ArrayFloat>("af"),
            RowField::Of<&AllTypesRow::ad, FieldType::ArrayDouble>("ad"),
            RowField::Of<&AllTypesRow::as, FieldType::ArrayString>("as"),
            RowField::Of<&AllTypesRow::abool, FieldType::ArrayBoolean>("abool"),
            RowField::Of<&AllTypesRow::av2, FieldType::ArrayVector2>("av2"),
            RowField::Of<&AllTypesRow::av3, FieldType::ArrayVector3>("av3"),
            RowField::Of<&AllTypesRow::at, FieldType::Arrayi18n>("at"),
            RowField::Unconverted<&AllTypesRow::untouched>("untouched"),
        };
        static const RowClass rowClass = RowClass::Of<AllTypesRow>("AllTypesRow", fields);
        return rowClass;
    }
};

// The names match the strings given in AllTypesRow::Schema. The data lines of the tests that use
// this header list their cells in this order, so moving a name here shifts the meaning of those
// cells.
const char* const ALL_TYPES_HEADER = "id,b,l,f,d,s,flag,v2,v3,t,ab,ai,al,af,ad,as,abool,av2,av3,at,untouched";

// The two leading integers let the same class serve the single key layouts and the layout keyed by
// a pair, while the name tells rows apart in the checks.
struct PairRow {
    std::int32_t id{};
    std::int32_t level{};
    std::string name;
    static const RowClass& Schema() {
        static constexpr RowField fields[] = {
            RowField::Of<&PairRow::id, FieldType::Int>("id"),
            RowField::Of<&PairRow::level, FieldType::Int>("level"),
            RowField::Of<&PairRow::name, FieldType::String>("name"),
        };
        static const RowClass rowClass = RowClass::Of<PairRow>("PairRow", fields);
        return rowClass;
    }
};

// The cells sit at telling values: 255 is the largest byte, -9000000000 does not fit in 32 bits,
// and the quoted "Axe, great" must keep its comma. In the integer array "1,,2" the empty part is
// dropped and gives {1, 2}. In "1,2|3,4" the bar separates vectors and the comma separates
// components.
TEST(TableParseCSVRows, EveryFieldType) {
    const std::string text = std::string(ALL_TYPES_HEADER) +
                             "\r\n"
                             R"(7,255,-9000000000,1.5,0.1,"Axe, great",0,"1.5,2","1,2,3",3:17,"1,2","1,,2","5","0.5","0.25","a,b","0,1","1,2|3,4","1,2,3","3:12,3:13",9)"
                             "\r\n";
    TableParseCSV reader("AllTypes", text);
    const auto rows = reader.ParseArray<AllTypesRow>();
    ASSERT_EQ(rows.size(), 1u);
    const AllTypesRow& r = *rows[0];
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.b, 255);
    EXPECT_EQ(r.l, -9000000000LL);
    EXPECT_EQ(r.f, 1.5f);
    // Exact equality is intended: the parsed text must give the same double as the compiler gives
    // for the literal 0.1.
    EXPECT_EQ(r.d, 0.1);
    EXPECT_EQ(r.s, "Axe, great");
    EXPECT_FALSE(r.flag);
    EXPECT_EQ(r.v2, glm::vec2(1.5f, 2.0f));
    EXPECT_EQ(r.v3, glm::vec3(1, 2, 3));
    // An ASSERT stops the test here, so the pointer is not dereferenced below when it is null. The
    // cell 3:17 splits into model 3 and key 17.
    ASSERT_TRUE(r.t);
    EXPECT_EQ(r.t->model(), 3);
    EXPECT_EQ(r.t->key(), 17);
    // An empty optional never equals a plain vector, so these comparisons also prove that the
    // array was set.
    EXPECT_EQ(r.ab, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(r.ai, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.al, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(r.af, (std::vector<float>{0.5f}));
    EXPECT_EQ(r.ad, (std::vector<double>{0.25}));
    EXPECT_EQ(r.as, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.abool, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.av2, (std::vector<glm::vec2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(r.av3, (std::vector<glm::vec3>{{1, 2, 3}}));
    ASSERT_TRUE(r.at);
    ASSERT_EQ(r.at->size(), 2u);
    EXPECT_EQ((*r.at)[1].key(), 13);
    // The last cell holds 9, yet the field keeps its initial 42, because the schema lists it as
    // unconverted.
    EXPECT_EQ(r.untouched, 42);
}

// The numeric cells hold 0 rather than nothing, since an empty integer cell is a failure (see the
// EmptyIntCell case). The flag cell is empty without quotes, the others are empty quoted cells,
// and the line ends without a break.
TEST(TableParseCSVRows, EmptyCellsOfTheTypesThatAllowThem) {
    const std::string text = std::string(ALL_TYPES_HEADER) + "\n" +
                             R"(1,0,0,0,0,"",,"","","","","","","","","","","","","","")";
    TableParseCSV reader("AllTypes", text);
    const auto rows = reader.ParseArray<AllTypesRow>();
    ASSERT_EQ(rows.size(), 1u);
    const AllTypesRow& r = *rows[0];
    EXPECT_EQ(r.s, "");
    EXPECT_TRUE(r.flag);  // an empty boolean cell reads as true
    EXPECT_EQ(r.v2, glm::vec2(0.0f));
    EXPECT_EQ(r.v3, glm::vec3(0.0f));
    EXPECT_EQ(r.t, nullptr);
    EXPECT_FALSE(r.ab);
    EXPECT_FALSE(r.ai);
    EXPECT_FALSE(r.as);
    EXPECT_FALSE(r.av2);
    EXPECT_FALSE(r.at);
}

// The three texts cover CR LF, LF without a final break, and lone CR mixed with blank lines. Each
// must give exactly two rows, so a blank line may neither become a row nor end the parse.
TEST(TableParseCSVRows, LineEndsAndBlankLinesGiveTheSameRows) {
    for (const std::string text : {"id,level,name\r\n1,2,a\r\n3,4,b\r\n", "id,level,name\n1,2,a\n3,4,b",
                                   "id,level,name\r1,2,a\r\r\n\n3,4,b\r\n\r\n"}) {
        TableParseCSV reader("Pairs", text);
        const auto rows = reader.ParseArray<PairRow>();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1]->id, 3);
        EXPECT_EQ(rows[1]->name, "b");
    }
}

// The empty name between the commas takes up no column. The third cell, x, therefore belongs to
// name, and a row of three cells is long enough.
TEST(TableParseCSVRows, HeaderWithDoubleCommaNamesThreeFields) {
    TableParseCSV reader("Pairs", "id,level,,name\n1,2,x\n");
    const auto rows = reader.ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name, "x");
}

// Cells are matched to fields through the header's order, not the order in Schema. The two cells
// past the last header name are dropped, whether quoted or not.
TEST(TableParseCSVRows, ExtraCellsAreIgnoredAndHeaderOrderDecides) {
    TableParseCSV reader("Pairs", "name,id,level\nx,1,2,extra,\"more\"\n");
    const auto rows = reader.ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->name, "x");
    EXPECT_EQ(rows[0]->id, 1);
    EXPECT_EQ(rows[0]->level, 2);
}

// Both rows have id 1, so keying by the id field would report a duplicate. The keys are 5 and 6,
// taken from the level column because it comes first.
TEST(TableParseCSVRows, KeyIsTheFirstCellByPosition) {
    TableParseCSV reader("Pairs", "level,id,name\n5,1,a\n6,1,b\n");
    const auto rows = reader.ParseIntDictionary<PairRow>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(6)->name, "b");
    EXPECT_EQ(rows.at(6)->id, 1);
}

// Header names are resolved against the schema only once there is a data row. The same kind of
// unknown name does fail in the UnknownHeaderWithData case, which has one.
TEST(TableParseCSVRows, HeaderOnlyGivesEmptyResultsEvenWithUnknownNames) {
    TableParseCSV reader("Pairs", "id,nosuchfield\r\n");
    EXPECT_TRUE(reader.ParseArray<PairRow>().empty());
    EXPECT_TRUE(reader.ParseIntDictionary<PairRow>().empty());
    EXPECT_TRUE(reader.ParseStringDictionary<PairRow>().empty());
    EXPECT_TRUE(reader.ParseInt2IntDictionary<PairRow>().empty());
}

// The key is the cell's text after its quotes are removed, so "a b" is found without them, and 7
// stays the string "7".
TEST(TableParseCSVRows, StringDictionaryKeysByFirstCellText) {
    TableParseCSV reader("Pairs", "name,id,level\n\"a b\",1,2\n7,3,4\n");
    const auto rows = reader.ParseStringDictionary<PairRow>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("a b")->id, 1);
    EXPECT_EQ(rows.at("7")->level, 4);
}

// The first cell picks the outer map and the second the inner one, so 7 may repeat as long as the
// second key differs.
TEST(TableParseCSVRows, Int2IntDictionaryGroupsByFirstKey) {
    TableParseCSV reader("Pairs", "id,level,name\n7,1,a\n7,2,b\n8,1,c\n");
    const auto rows = reader.ParseInt2IntDictionary<PairRow>();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows.at(7).size(), 2u);
    EXPECT_EQ(rows.at(7).at(2)->name, "b");
    EXPECT_EQ(rows.at(8).at(1)->name, "c");
}

// The reader can be parsed again, and the rows of one result are not shared with the next, so
// changing one leaves the other as it was.
TEST(TableParseCSVRows, EachParseBuildsNewRows) {
    TableParseCSV reader("Pairs", "id,level,name\n1,2,a\n");
    const auto first = reader.ParseArray<PairRow>();
    const auto second = reader.ParseArray<PairRow>();
    EXPECT_NE(first[0].get(), second[0].get());
    EXPECT_EQ(first[0]->name, second[0]->name);
}

// The layout picks the Parse method to call, and messagePart is a piece of text that the error
// must contain. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct FailureCase {
    const char* name;
    std::string text;
    DataFormatOptions layout;
    std::string messagePart;
};

class TableParseCSVFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TableParseCSVFailures, FailWithTheTableNamed) {
    const FailureCase& c = GetParam();
    // The reader is built outside the try block: a bad text must be accepted here and fail only
    // when it is parsed.
    TableParseCSV reader("Pairs", c.text);
    try {
        switch (c.layout) {
        case DataFormatOptions::Array: reader.ParseArray<PairRow>(); break;
        case DataFormatOptions::IntDictionary: reader.ParseIntDictionary<PairRow>(); break;
        case DataFormatOptions::StringDictionary: reader.ParseStringDictionary<PairRow>(); break;
        case DataFormatOptions::Int2IntDictionary: reader.ParseInt2IntDictionary<PairRow>(); break;
        }
        // Reached only if the parse returned normally. An exception of another type is not caught
        // below, and GoogleTest then reports it as a failure of this test.
        FAIL() << "no failure";
    } catch (const TableParseError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the very start, so this checks for
        // a prefix.
        EXPECT_EQ(message.rfind("[Pairs] ", 0), 0u) << message;
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    }
}

// Some cases fix finer rules. The row "1,5," counts as 2 cells, so a trailing comma adds none. A
// line of spaces is not blank but a row of one cell. 2147483648 is one above the largest 32-bit
// integer. In DuplicatePair the rows (7, 1) and (7, 2) may stand together, and only the second (7,
// 1) fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableParseCSVFailures,
    ::testing::Values(
        FailureCase{"EmptyText", "", DataFormatOptions::Array, "no header line"},
        FailureCase{"BlankLinesOnly", "\r\n\r\n", DataFormatOptions::IntDictionary, "no header line"},
        FailureCase{"ShortRow", "id,level,name\n1,5,\n", DataFormatOptions::Array, "2 cells"},
        FailureCase{"LineOfSpaces", "id,level,name\n   \n", DataFormatOptions::Array, "1 cells"},
        FailureCase{"UnknownHeaderWithData", "id,level,nosuch\n1,2,3\n", DataFormatOptions::Array, "'nosuch'"},
        FailureCase{"EmptyIntCell", "id,level,name\n1,,a\n", DataFormatOptions::Array, "'level'"},
        FailureCase{"IntOutOfRange", "id,level,name\n1,2147483648,a\n", DataFormatOptions::Array, "2147483648"},
        FailureCase{"KeyNotInteger", "id,level,name\nx,1,a\n", DataFormatOptions::IntDictionary, "is not a 32-bit integer"},
        FailureCase{"DuplicateIntKey", "id,level,name\n7,1,a\n7,2,b\n", DataFormatOptions::IntDictionary,
                    "duplicate key 7"},
        FailureCase{"DuplicateStringKey", "name,id,level\na,1,2\na,3,4\n", DataFormatOptions::StringDictionary,
                    "duplicate key \"a\""},
        FailureCase{"DuplicatePair", "id,level,name\n7,1,a\n7,2,b\n7,1,c\n", DataFormatOptions::Int2IntDictionary,
                    "duplicate key pair (7, 1)"},
        FailureCase{"SecondKeyNotInteger", "id,level,name\n7,x,a\n", DataFormatOptions::Int2IntDictionary, "key cell 2"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Large tables build their rows on several threads; the result and the
// failure reported are those of a single pass in file order.
class TableParseCSVConcurrency : public ::testing::Test {
protected:
    // The threshold is static and shared by all readers in the process. It is lowered to 2 so that
    // small texts take the threaded path, and must be set back in TearDown or later tests would
    // inherit it.
    void SetUp() override { TableParseCSV::SetParallelRowThreshold(2); }
    void TearDown() override { TableParseCSV::SetParallelRowThreshold(0); }

    // Builds rows of the form "i,i % 7,ni", for example "10,3,n10". The index at counts from zero,
    // while failure messages count data rows from one, so at = 449 is reported as row 450. The
    // default of -1 matches no row.
    static std::string Rows(int count, const std::string& replaceLine = "", int at = -1) {
        std::string text = "id,level,name\n";
        for (int i = 0; i < count; ++i)
            text += (i == at ? replaceLine : std::to_string(i) + "," + std::to_string(i % 7) + ",n" + std::to_string(i)) + "\n";
        return text;
    }
    // Returns the message of the failure, or an empty string if the parse succeeds. It parses into
    // an integer dictionary because that layout can fail both on a cell and on a duplicate key.
    static std::string FailureOf(const std::string& text) {
        try {
            TableParseCSV("Pairs", text).ParseIntDictionary<PairRow>();
        } catch (const TableParseError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(TableParseCSVConcurrency, SameRowsInFileOrder) {
    const std::string text = Rows(500);
    const auto rows = TableParseCSV("Pairs", text).ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), 500u);
    // The name carries the row's index, so a row placed out of order shows up at its position.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)]->name, "n" + std::to_string(i));
    EXPECT_EQ(TableParseCSV("Pairs", text).ParseIntDictionary<PairRow>().at(499)->level, 499 % 7);
}

TEST_F(TableParseCSVConcurrency, FirstFailureInFileOrderWins) {
    // A duplicate of key 3 at row 401 and a bad cell at row 450: the duplicate comes first.
    std::string text = Rows(500, "1,x,bad", 449);
    // Turns the key of the row with index 400 into 3, which row 4 already uses. The leading line
    // break ties the match to the start of a line, and 5 is the length of the text searched for.
    text.replace(text.find("\n400,"), 5, "\n3,");
    EXPECT_NE(FailureOf(text).find("row 401: duplicate key 3"), std::string::npos) << FailureOf(text);
    // A bad cell at row 10 before a duplicate at row 401.
    text = Rows(500, "9,x,bad", 9);
    // Key 3 is doubled at row 401 again, but now the bad cell at row 10 comes earlier, so the kind
    // of failure must not decide which one is reported.
    text.replace(text.find("\n400,"), 5, "\n3,");
    EXPECT_NE(FailureOf(text).find("row 10: column 2 'level'"), std::string::npos) << FailureOf(text);
}

TEST_F(TableParseCSVConcurrency, BlankLinesAndMixedBreaksKeepTheSerialRowNumbers) {
    // The text is cut on several threads too: the row named in the failure
    // must be the one a single pass names, blank lines and CR LF included.
    std::string text = "id,level,name\r\n\r\n";
    // The breaks rotate through CR LF, a doubled LF that leaves a blank line, and a lone CR. The
    // bad line has index 517 and must be named row 518: neither the blank lines nor the header
    // count.
    for (int i = 0; i < 600; ++i) {
        text += i == 517 ? "517,x,bad" : std::to_string(i) + "," + std::to_string(i % 7) + ",n" + std::to_string(i);
        text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n\n" : "\r";
    }
    const std::string parallel = FailureOf(text);
    // The threshold is changed in the middle of the test so that the very same text is parsed
    // again for comparison.
    TableParseCSV::SetParallelRowThreshold(0);
    const std::string serial = FailureOf(text);
    // Checking the serial message by itself keeps the comparison below from passing on two empty
    // strings.
    EXPECT_NE(serial.find("row 518: column 2 'level'"), std::string::npos) << serial;
    EXPECT_EQ(parallel, serial);
}

TEST_F(TableParseCSVConcurrency, OneThreadAndManyGiveEqualRowsOfEveryFieldType) {
    std::string text = std::string(ALL_TYPES_HEADER) + "\r\n";
    for (int i = 0; i < 700; ++i) {
        const std::string n = std::to_string(i);
        // For i = 5 the line starts 5,5,-5000000000,5.5,0.5,"s5, x",1,"5,2","1,2,5",5:5 and goes
        // on with the arrays. The remainder by 256 keeps the byte cells in range, so i = 300
        // writes 44. The quoted commas give a cut at the wrong place a chance to show.
        text += n + "," + std::to_string(i % 256) + ",-" + n + "000000000," + n + ".5,0." + n + ",\"s" + n + ", x\"," +
                std::to_string(i % 2) + ",\"" + n + ",2\",\"1,2," + n + "\"," + std::to_string(i % 50) + ":" + n +
                ",\"1," + std::to_string(i % 256) + "\",\"" + n + ",," + n + "\",\"" + n + "\",\"0." + n + "\",\"" + n +
                ".25\",\"a,b" + n + "\",\"0,1\",\"1,2|3," + n + "\",\"1,2," + n + "\",\"3:" + n + ",4:1\",9" +
                (i % 3 == 0 ? "\n" : "\r\n");
    }
    // A threshold of 2 to the power 40 is far above the 700 rows, which keeps this parse on one
    // thread.
    TableParseCSV::SetParallelRowThreshold(std::size_t{1} << 40);
    const auto one = TableParseCSV("AllTypes", text).ParseIntDictionary<AllTypesRow>();
    TableParseCSV::SetParallelRowThreshold(2);
    const auto many = TableParseCSV("AllTypes", text).ParseIntDictionary<AllTypesRow>();
    ASSERT_EQ(one.size(), 700u);
    ASSERT_EQ(many.size(), one.size());
    // Texts are compared by model and key, since comparing the shared pointers would compare
    // addresses, which differ between two parses. A null pointer becomes the pair (-1, -1).
    auto i18n = [](const std::shared_ptr<i18nObject>& t) { return t ? std::pair(t->model(), t->key()) : std::pair(-1, -1); };
    // Flattens the list into pairs that can be compared. An unset list and an empty one both give
    // no pairs.
    auto i18ns = [](const std::optional<std::vector<i18nObject>>& list) {
        std::vector<std::pair<int, int>> keys;
        if (list)
            for (const i18nObject& t : *list) keys.emplace_back(t.model(), t.key());
        return keys;
    };
    // The sizes are equal and each key of one is looked up in many, so together the checks prove
    // that both maps hold the same keys.
    for (const auto& [key, row] : one) {
        ASSERT_TRUE(many.count(key)) << key;
        const AllTypesRow& a = *row;
        const AllTypesRow& b = *many.at(key);
        EXPECT_TRUE(a.id == b.id && a.b == b.b && a.l == b.l && a.f == b.f && a.d == b.d && a.s == b.s &&
                    a.flag == b.flag && a.v2 == b.v2 && a.v3 == b.v3 && i18n(a.t) == i18n(b.t) && a.ab == b.ab &&
                    a.ai == b.ai && a.al == b.al && a.af == b.af && a.ad == b.ad && a.as == b.as &&
                    a.abool == b.abool && a.av2 == b.av2 && a.av3 == b.av3 && i18ns(a.at) == i18ns(b.at) &&
                    a.untouched == b.untouched)
            << "row with key " << key;
    }
    // Compares with a known value too, as two equally wrong results would pass the loop above.
    EXPECT_EQ(one.at(699)->s, "s699, x");
}

// The reader can be constructed without an exception; it is the Parse calls that throw, one for
// each layout.
TEST(TableParseJSONReader, EveryParseIsNotImplemented) {
    TableParseJSON reader("Pairs", FormatOptions::JSON);
    EXPECT_TRUE(reader.content().empty());  // nothing is fetched
    EXPECT_THROW(reader.ParseArray<PairRow>(), NotImplementedException);
    EXPECT_THROW(reader.ParseStringDictionary<PairRow>(), NotImplementedException);
    EXPECT_THROW(reader.ParseIntDictionary<PairRow>(), NotImplementedException);
    EXPECT_THROW(reader.ParseInt2IntDictionary<PairRow>(), NotImplementedException);
}

// These tests use the constructor that takes only a table name, so the reader fetches its text
// itself from what the fixture has put in place.
class TableParseCSVFetch : public TableTest::TableFixture {};

TEST_F(TableParseCSVFetch, DevelopReadsTheLooseFileSkippingABom) {
    // If the three mark bytes were kept, the first header name would not equal "id" and the row
    // would fail. In the literal, the hex escape ends before the i because that is no hex digit; a
    // header starting with a letter from a to f would need a split literal.
    WriteTable("Pairs", "\xEF\xBB\xBFid,level,name\r\n1,2,a\r\n");
    TableParseCSV reader("Pairs");
    const auto rows = reader.ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->id, 1);
}

// A file that is not there leaves the content empty and logs no error. The failure appears only at
// the parse, as it does for an empty text.
TEST_F(TableParseCSVFetch, DevelopMissingFileFailsTheParseWithoutAMessage) {
    TableParseCSV reader("Missing");
    EXPECT_TRUE(reader.content().empty());
    EXPECT_THROW(reader.ParseArray<PairRow>(), TableParseError);
    EXPECT_TRUE(log.errors().empty());
}

// A loose file large enough to be read in several parts gives exactly the
// rows of the same text handed over directly: no line is lost or doubled
// where the parts meet.
TEST_F(TableParseCSVFetch, LargeLooseFileReadsLikeTheTextItself) {
    std::string text = "\xEF\xBB\xBFid,level,name\r\n";
    // Adds rows until the text reaches 5 MiB. Ids count up from 0 and the names are quoted, so row
    // 3 reads 3,3,"name 21".
    for (int i = 0; text.size() < (std::size_t(5) << 20); ++i)
        text += std::to_string(i) + "," + std::to_string(i % 97) + ",\"name " + std::to_string(i * 7) + "\"\r\n";
    WriteTable("Large", text);
    TableParseCSV fromFile("Large");
    EXPECT_EQ(fromFile.content(), std::string_view(text).substr(3));  // the mark is skipped
    const auto rows = fromFile.ParseArray<PairRow>();
    // The same text without its mark goes straight to the reader, which gives the rows to compare
    // with.
    const auto expected = TableParseCSV("Large", text.substr(3)).ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // ASSERT stops at the first row that differs; otherwise one shifted line could report
        // thousands of mismatches.
        ASSERT_EQ(rows[i]->id, expected[i]->id) << i;
        ASSERT_EQ(rows[i]->level, expected[i]->level) << i;
        ASSERT_EQ(rows[i]->name, expected[i]->name) << i;
    }
    // Since ids start at 0, the last one is the row count less one. This also catches a row lost
    // in both parses.
    EXPECT_EQ(rows.back()->id, static_cast<std::int32_t>(rows.size()) - 1);
}

// UTF-16 and UTF-32 files are decoded as FileReadAllText decodes them.
TEST_F(TableParseCSVFetch, DevelopDecodesWideTextFiles) {
    const std::string utf8 = "id,level,name\r\n1,2,\xC3\xA9t\xC3\xA9\r\n";
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character becomes two bytes with the zero second, which is the little-endian
    // order announced by the FF FE mark.
    for (char c : std::string("id,level,name\r\n1,2,")) utf16 += std::string{c, '\0'};
    // The length of 10 is needed because the literal contains zero bytes, at which a plain C
    // string would end. The bytes are five UTF-16 units: é, t, é, CR and LF.
    utf16 += std::string("\xE9\0t\0\xE9\0\r\0\n\0", 10);
    WriteTable("Wide", utf16);
    const auto rows = TableParseCSV("Wide").ParseArray<PairRow>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->level, 2);
    EXPECT_EQ(rows[0]->name, "\xC3\xA9t\xC3\xA9");
    // The content is held as UTF-8 whatever the file's encoding, without the mark and with the
    // line breaks unchanged.
    EXPECT_EQ(TableParseCSV("Wide").content(), utf8);
}

// Once the mark is skipped nothing remains, so this ends like the empty text: no logged error, and
// a failure only at the parse.
TEST_F(TableParseCSVFetch, DevelopMarkOnlyFileIsTheEmptyText) {
    WriteTable("MarkOnly", "\xEF\xBB\xBF");
    TableParseCSV reader("MarkOnly");
    EXPECT_TRUE(reader.content().empty());
    EXPECT_THROW(reader.ParseArray<PairRow>(), TableParseError);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TableParseCSVFetch, DevelopFolderInPlaceOfTheFileIsTheEmptyText) {
    // The folder carries the name the reader looks for, the table name plus .csv, so the path
    // exists but cannot be read as a file. Construction must still succeed.
    std::filesystem::create_directories(tableDir() / "Folder.csv");
    TableParseCSV reader("Folder");
    EXPECT_TRUE(reader.content().empty());
    EXPECT_THROW(reader.ParseArray<PairRow>(), TableParseError);
}

} // namespace
