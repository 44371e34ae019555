/*
 * Compiles the text once in the constructor and runs it in Search. A failed compile leaves m_code
 * null, and that null is what sends Search to the plain substring test. Each Search makes its own
 * match data and context, so concurrent calls share just the compiled code, which matching does
 * not modify.
 */
#include "Core/Console/SearchPattern.h"

// Must stand before the include: it makes the unsuffixed pcre2 names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace VornConsole {

namespace {

// Bounds of one search: steps of the matcher and depth of its backtracking
// (kept on the heap), so a long message with a pattern such as "a.*b" ends
// in bounded time and memory.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr PCRE2_SIZE kHeapLimitKiB = 64 * 1024;

} // namespace

SearchPattern::SearchPattern(std::string text) : m_text(std::move(text)) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The length is passed, so a zero byte does not end the pattern. Invalid UTF-8 in a subject is
    // tolerated instead of failing the match.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_text.data()), m_text.size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
                                     &errorCode, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        int n = pcre2_get_error_message(errorCode, buffer, sizeof(buffer));
        m_compileError = n > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n)) : "invalid expression";
        return;
    }
    m_code = code;
}

SearchPattern::~SearchPattern() { pcre2_code_free(static_cast<pcre2_code*>(m_code)); }

bool SearchPattern::Search(std::string_view subject) const {
    if (!m_code) return subject.find(m_text) != std::string_view::npos;
    auto* code = static_cast<pcre2_code*>(m_code);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    // Either one may be null; the free functions accept that.
    if (!data || !context) {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        return false;
    }
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    pcre2_set_heap_limit(context, kHeapLimitKiB);
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data, context);
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    return rc >= 0;
}

} // namespace VornConsole
