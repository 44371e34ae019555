// The status-code names the shell shows as error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/net/http/HttpStatus.h"

namespace {

// Pins the mapping from a status number to its name, its phrase and its success flag; the
// functions are called directly, with no server or engine involved.
TEST(HttpStatus, NamesAndPhrases) {
    struct Row {
        int code;
        std::string name;
        std::string phrase;
    };
    const std::vector<Row> rows = {
        {200, "OK", "OK"},
        {204, "NoContent", "No Content"},
        {206, "PartialContent", "Partial Content"},
        {301, "MovedPermanently", "Moved Permanently"},
        {304, "NotModified", "Not Modified"},
        {400, "BadRequest", "Bad Request"},
        {403, "Forbidden", "Forbidden"},
        {404, "NotFound", "Not Found"},
        {408, "RequestTimeout", "Request Timeout"},
        {416, "RequestedRangeNotSatisfiable", "Requested Range Not Satisfiable"},
        {429, "TooManyRequests", "Too Many Requests"},
        {500, "InternalServerError", "Internal Server Error"},
        {502, "BadGateway", "Bad Gateway"},
        {503, "ServiceUnavailable", "Service Unavailable"},
        {504, "GatewayTimeout", "Gateway Timeout"},
        {599, "599", ""},  // no name: the number
        {0, "0", ""},
        {-1, "-1", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Host::Http::StatusCodeName(row.code), row.name) << row.code;
        // The std::string makes this a comparison of text, whatever string type the function
        // returns; the streamed code tells which row failed.
        EXPECT_EQ(std::string(Host::Http::StatusReasonPhrase(row.code)), row.phrase) << row.code;
    }
}

TEST(HttpStatus, SuccessIsTwoHundredToTwoNinetyNine) {
    // 199 and 300 lie one step outside the range and 200 and 299 on its ends, so a limit that is
    // off by one fails here.
    for (int code : {199, 300, 404, 500}) EXPECT_FALSE(Host::Http::IsSuccessStatus(code)) << code;
    for (int code : {200, 204, 206, 299}) EXPECT_TRUE(Host::Http::IsSuccessStatus(code)) << code;
}

} // namespace
