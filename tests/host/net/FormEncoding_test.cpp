// The two form encoders, byte for byte: the engine's web form (lower-case
// escapes of a fixed set) and the URL-encoded body of the HTTP actions
// (everything but the unreserved characters escaped, upper case).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/net/WebForm.h"
#include "host/net/http/FormEncoding.h"

namespace {

struct EscapeRow {
    std::string input;
    std::string webForm;
    std::string urlEncoded;
};

TEST(FormEncoding, EscapesEachCharacterClassAsSpecified) {
    const std::vector<EscapeRow> rows = {
        {"abcXYZ019", "abcXYZ019", "abcXYZ019"},
        {"-._~", "-._~", "-._~"},
        {" ", "%20", "%20"},
        {"+", "%2b", "%2B"},  // URL-encoded: escaped so it cannot read as a space
        {"&", "%26", "%26"},
        {"=", "%3d", "%3D"},
        {"a b+c&d=e", "a%20b%2bc%26d%3de", "a%20b%2Bc%26d%3De"},
        {"@;:<>?\"'/\\!#%$,{}|^[]`", "%40%3b%3a%3c%3e%3f%22%27%2f%5c%21%23%25%24%2c%7b%7d%7c%5e%5b%5d%60",
         "%40%3B%3A%3C%3E%3F%22%27%2F%5C%21%23%25%24%2C%7B%7D%7C%5E%5B%5D%60"},
        {"()*", "()*", "%28%29%2A"},  // the web form leaves these, the URL encoder escapes them
        {"\t\n\x7f", "%09%0a%7f", "%09%0A%7F"},
        {"\xc3\xa9", "%c3%a9", "%C3%A9"},  // é, one escape per UTF-8 byte
        {"", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Host::WebForm::Escape(row.input), row.webForm) << "input '" << row.input << "'";
        EXPECT_EQ(Host::Http::EscapeFormComponent(row.input), row.urlEncoded) << "input '" << row.input << "'";
    }
}

TEST(FormEncoding, JoinsPairsInOrderWithAmpersands) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        Fields fields;
        std::string webForm;
        std::string urlEncoded;
    };
    const std::vector<Row> rows = {
        {{}, "", ""},
        {{{"a", "1"}}, "a=1", "a=1"},
        {{{"a", "1"}, {"a", "2"}}, "a=1&a=2", "a=1&a=2"},
        {{{"version", "1.0.3"}, {"platform", "android"}, {"language", "en"}},
         "version=1.0.3&platform=android&language=en", "version=1.0.3&platform=android&language=en"},
        {{{"k&x", "v=y"}}, "k%26x=v%3dy", "k%26x=v%3Dy"},
        {{{"", ""}}, "=", "="},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Host::WebForm::Encode(row.fields), row.webForm);
        EXPECT_EQ(Host::Http::EncodeForm(row.fields), row.urlEncoded);
    }
}

TEST(FormEncoding, WebFormKeepsDuplicatesAndNamesItsContentType) {
    Host::WebForm form;
    form.AddField("a", "1");
    form.AddField("a", 2);
    form.AddField("n", -7);
    const auto data = form.data();
    EXPECT_EQ(std::string(data.begin(), data.end()), "a=1&a=2&n=-7");
    EXPECT_EQ(form.headers().at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.headers().size(), 1u);
}

} // namespace
