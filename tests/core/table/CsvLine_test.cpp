// The table text's line grammar: line cutting, the header and ParseCSVLine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Table/TableParseCSV.h"
#include "Core/Table/TypeUtils.h"

using VornEngine::Core::Excel2Table::TableParseCSV;
using VornEngine::Core::Excel2Table::TypeUtils;

namespace {

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    std::string line;
    std::vector<std::string> cells;
};

class CsvLineGrammar : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvLineGrammar, Cells) {
    const LineCase& c = GetParam();
    EXPECT_EQ(TableParseCSV::ParseCSVLine(c.line, ','), c.cells) << "line: " << c.line;
}

// The reusable-buffer form gives the same cells and forgets a longer earlier line.
TEST_P(CsvLineGrammar, BufferFormAgreesAfterALongerLine) {
    const LineCase& c = GetParam();
    TableParseCSV::CellBuffer buffer;
    // Leaves eight cells behind, the last one quoted and escaped, so leftovers would show if the
    // next parse did not start afresh.
    TableParseCSV::ParseCSVLine("x1,x2,x3,x4,x5,x6,x7,\"long \\\" text\"", ',', buffer);
    TableParseCSV::ParseCSVLine(c.line, ',', buffer);
    // The vector may be longer than the current line needs; the first count entries are the line's
    // cells.
    std::vector<std::string> cells(buffer.cells.begin(), buffer.cells.begin() + static_cast<long>(buffer.count));
    EXPECT_EQ(cells, c.cells);
}

// Several cases pin rules that other CSV readers treat differently. An empty last cell is dropped
// unless quoted: 1,5, gives two cells, but x,"" keeps its empty one. Backslash escapes work inside
// quotes and are plain text outside. A backslash before a closing quote makes that quote part of
// the cell, so the comma after it no longer separates. Text after a closing quote starts a new
// cell. In the raw strings \n is two characters; in the ordinary ones it is a real line feed.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvLineGrammar,
    ::testing::Values(
        LineCase{"QuotedCommaStaysInCell", R"(1,"Axe, great",5)", {"1", "Axe, great", "5"}},
        LineCase{"EmptyMiddleCellKept", "1,,5", {"1", "", "5"}},
        LineCase{"TrailingUnquotedEmptyDropped", "1,5,", {"1", "5"}},
        LineCase{"QuoteOpensMidField", R"(ab"c,d")", {"abc,d"}},
        LineCase{"TextAfterClosingQuoteStartsNewCell", R"("ab"cd,e)", {"ab", "cd", "e"}},
        LineCase{"TwoQuotedPartsWithTextBetween", R"("a"b"c")", {"a", "bc"}},
        LineCase{"DoubledQuoteInsideQuotes", R"("a""b")", {"a\"b"}},
        LineCase{"BackslashQuoteInsideQuotes", R"("a\"b")", {"a\"b"}},
        LineCase{"BackslashNInsideQuotesIsLineFeed", R"("a\nb")", {"a\nb"}},
        LineCase{"BackslashNOutsideQuotesUnchanged", R"(a\nb)", {"a\\nb"}},
        LineCase{"OtherBackslashInsideQuotesKept", R"("C:\x",1)", {"C:\\x", "1"}},
        LineCase{"QuotedEmptyThenCell", R"("",x)", {"", "x"}},
        LineCase{"QuotedEmptyAtEndKept", R"(x,"")", {"x", ""}},
        LineCase{"QuotedEmptyAlone", R"("")", {""}},
        LineCase{"SeparatorAlone", ",", {""}},
        LineCase{"UnclosedQuoteRunsToEnd", R"("abc)", {"abc"}},
        LineCase{"UnclosedQuoteKeepsCommas", R"(1,"a,b)", {"1", "a,b"}},
        LineCase{"BackslashBeforeClosingQuoteEatsIt", R"("C:\x\",5)", {"C:\\x\",5"}},
        LineCase{"EmptyLine", "", {}},
        LineCase{"SpacesAreKept", "  a , b ", {"  a ", " b "}},
        LineCase{"LineFeedOutsideQuotesEndsLine", "a,b\nc,d", {"a", "b"}},
        LineCase{"LeadingLineFeedSkipped", "\na,b", {"a", "b"}},
        LineCase{"CarriageReturnInsideQuotesKept", "\"a\rb\"", {"a\rb"}},
        LineCase{"TwoEmptyCells", ",,", {"", ""}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CsvLines, CrLfLfCrAndBlankLinesCutAlike) {
    const std::vector<std::string_view> expected = {"id,name", "1,a", "2,b"};
    EXPECT_EQ(TableParseCSV::SplitLines("id,name\r\n1,a\r\n2,b\r\n"), expected);
    EXPECT_EQ(TableParseCSV::SplitLines("id,name\n1,a\n2,b"), expected);
    // A lone carriage return ends a line too. After 1,a come CR, CR LF and LF: one line end
    // followed by two blank lines, which are dropped.
    EXPECT_EQ(TableParseCSV::SplitLines("id,name\r1,a\r\r\n\n2,b\r"), expected);
    EXPECT_EQ(TableParseCSV::SplitLines("\n\nid,name\n\n1,a\n\n\n2,b\n\n"), expected);
}

TEST(CsvLines, LineOfSpacesStaysALine) {
    // Blank means without any character: three spaces are content and come back untrimmed.
    const std::vector<std::string_view> expected = {"id", "   ", "1"};
    EXPECT_EQ(TableParseCSV::SplitLines("id\n   \n1\n"), expected);
}

TEST(CsvLines, SplitOnSeveralThreadsGivesTheSameLines) {
    // Part boundaries land inside CR LF pairs, runs of blank lines and lines
    // of every length; the pieces must be the serial cut's, in order.
    std::string mixed;
    // Lengths cycle through 0 to 6 and line ends through CR LF, LF and CR, with a run of blank
    // lines after every eleventh line. For i = 8 this adds the letter i and a CR; for i = 0 an
    // empty line and then a blank run.
    for (int i = 0; i < 300; ++i) {
        mixed += std::string(static_cast<std::size_t>(i % 7), 'a' + static_cast<char>(i % 26));
        mixed += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
        if (i % 11 == 0) mixed += "\n\r\r\n";
    }
    // With 64 workers the short texts have fewer bytes than workers, which covers parts with
    // nothing in them.
    const std::string texts[] = {"", "\r\n\r\n", "a", "a\rb", "id,name\r\n1,a\r\n2,b", "\n\nx\n\n", mixed};
    for (const std::string& text : texts)
        for (std::size_t workers : {1u, 2u, 3u, 8u, 64u})
            EXPECT_EQ(TableParseCSV::SplitLines(text, workers), TableParseCSV::SplitLines(text))
                << "workers " << workers << ", text of " << text.size() << " bytes";
}

TEST(CsvLines, HeaderDropsEmptyNamesAndUnquotesNothing) {
    const std::vector<std::string_view> names = {"id", "name", "cost"};
    EXPECT_EQ(TypeUtils::SplitDroppingEmpty("id,name,,cost", ','), names);
    // The header is cut at separators and nothing more: quotes and leading spaces stay part of the
    // name, whereas ParseCSVLine removes the quotes around a cell.
    const std::vector<std::string_view> raw = {"\"id\"", " name"};
    EXPECT_EQ(TypeUtils::SplitDroppingEmpty(",\"id\", name,", ','), raw);
}

} // namespace
