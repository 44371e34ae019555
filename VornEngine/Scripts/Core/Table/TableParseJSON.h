#pragma once
// A JSON table reader that was never written: every parse fails with
// "not implemented". Nothing in the client constructs it.
#include <string>

#include "Core/Table/TableParse.h"
#include "Core/Utils/NotImplementedException.h"

namespace VornEngine::Core::Excel2Table {

class TableParseJSON : public TableParse {
public:
    /// Records the name; fetches nothing.
    TableParseJSON(std::string tableName, FormatOptions format) : TableParse(std::move(tableName), format) {}

    using TableParse::ParseArray;
    using TableParse::ParseInt2IntDictionary;
    using TableParse::ParseIntDictionary;
    using TableParse::ParseStringDictionary;

protected:
    void ParseArray(const RowClass&, RowSink&) override { Fail("ParseArray"); }
    void ParseStringDictionary(const RowClass&, RowSink&) override { Fail("ParseStringDictionary"); }
    void ParseIntDictionary(const RowClass&, RowSink&) override { Fail("ParseIntDictionary"); }
    void ParseInt2IntDictionary(const RowClass&, RowSink&) override { Fail("ParseInt2IntDictionary"); }

private:
    [[noreturn]] void Fail(const char* operation) const {
        throw NotImplementedException("[" + m_tableName + "] TableParseJSON." + operation + ": not implemented");
    }
};

} // namespace VornEngine::Core::Excel2Table
