// Arbitrary bytes as the header lines of HTTP responses, read the way the
// transfer layer reads them as they arrive (status lines, "Name: value"
// lines, the blank line that ends a head), then the Content-Length and
// Content-Range values the download handler acts on. Beyond "no crash, no
// sanitizer report": status codes have at most three digits, header names
// and values are trimmed and names hold no colon; a Content-Length is -1 or
// exactly the decimal number given; a Content-Range is well ordered and
// reads back the same when written out again.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Core/Download/ContentRange.h"
#include "host/Log.h"
#include "host/net/detail/Transfer.h"

namespace {

using namespace Host::Net::detail;
using VornEngine::Core::ContentRange;
using VornEngine::Core::ParseContentRange;

// What the reader trims: blanks in front, blanks and line ends behind.
bool FrontBlank(char c) { return c == ' ' || c == '\t'; }
bool BackBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void CheckHead(const TransferHead& head) {
    if (head.statusCode < 0 || head.statusCode > 999) __builtin_trap();
    for (const auto& [name, value] : head.headers) {
        if (name.find(':') != std::string::npos) __builtin_trap();
        if (!name.empty() && (FrontBlank(name.front()) || BackBlank(name.back()))) __builtin_trap();
        if (!value.empty() && (FrontBlank(value.front()) || BackBlank(value.back()))) __builtin_trap();
    }
    const std::string lengthText = FindHeader(head.headers, "Content-Length");
    const std::int64_t length = ParseContentLength(lengthText);
    if (length != -1) {
        std::int64_t expected = -1;
        const auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), expected);
        if (ec != std::errc() || end != lengthText.data() + lengthText.size() || expected != length || length < 0)
            __builtin_trap();
    }
    const auto range = ParseContentRange(FindHeader(head.headers, "Content-Range"));
    if (range) {
        if (range->start >= 0 && range->end < range->start) __builtin_trap();
        std::string again = "bytes ";
        again += range->start < 0 ? "*" : std::to_string(range->start) + "-" + std::to_string(range->end);
        again += "/" + (range->total < 0 ? std::string("*") : std::to_string(range->total));
        const auto reread = ParseContentRange(again);
        if (!reread || reread->start != range->start || reread->end != range->end || reread->total != range->total)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    TransferHead head;
    while (!rest.empty()) {
        const std::size_t cut = rest.find('\n');
        const std::string_view line = rest.substr(0, cut == std::string_view::npos ? rest.size() : cut + 1);
        rest.remove_prefix(line.size());
        if (ReadHeaderLine(head, line)) CheckHead(head);
    }
    CheckHead(head);
    // The values alone, as a header would hold them.
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    (void)ParseContentLength(whole);
    (void)ParseContentRange(whole);
    return 0;
}
