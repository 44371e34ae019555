#pragma once
// The console's search text, compiled once when it is set. A valid regular
// expression is searched for anywhere in a text, case-sensitively, by a
// backtracking engine that keeps its state on the heap and stops at a match
// limit, so that no message and no pattern throws or runs out of stack on a
// logging thread. A text that is not a valid expression is searched for as a
// literal substring. Immutable once made: any thread may match with it.
#include <memory>
#include <string>
#include <string_view>

namespace VornConsole {

class SearchPattern {
public:
    /// Compiles `text`; an invalid expression becomes a literal search.
    explicit SearchPattern(std::string text);
    ~SearchPattern();
    SearchPattern(const SearchPattern&) = delete;
    SearchPattern& operator=(const SearchPattern&) = delete;

    const std::string& text() const { return m_text; }
    /// True when `text()` was not a valid expression.
    bool literal() const { return m_code == nullptr; }
    /// The compiler's message for an invalid expression ("" when valid).
    const std::string& compileError() const { return m_compileError; }
    /// Whether the pattern is found anywhere in `subject`. A search that
    /// hits the engine's limits counts as not found.
    bool Search(std::string_view subject) const;

private:
    std::string m_text;
    std::string m_compileError;
    void* m_code = nullptr;  // the compiled expression
};

} // namespace VornConsole
