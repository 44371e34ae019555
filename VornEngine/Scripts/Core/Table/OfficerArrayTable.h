#pragma once
// The officers in file order: the "Officer" text read a second time as an
// array, beside OfficerTable's keyed rows. Its rows are its own objects, never
// the ones OfficerTable hands out.
#include <memory>
#include <string>

#include "Core/Singleton/Singleton.h"
#include "Core/Table/Generated/OfficerTable.h"
#include "Core/Table/ITableObject.h"
#include "Core/Table/TableLookup.h"
#include "Core/Table/TableParseCSV.h"

namespace TavikGame {

class OfficerArrayTable : public VornEngine::Singleton<OfficerArrayTable>,
                          public VornEngine::Core::Excel2Table::ITableObject {
public:
    using Row = OfficerTableData;
    using Rows = VornEngine::Core::Excel2Table::TableArray<Row>;

    std::string tableName() const override { return "Officer"; }
    int maxCount() const { return m_tableDatas ? static_cast<int>(m_tableDatas->size()) : 0; }

    /// Reads the officers anew; the rows are replaced once the read has completed.
    void InitializeSingleton() override {
        m_tableDatas = std::make_shared<const Rows>(
            VornEngine::Core::Excel2Table::TableParseCSV(tableName()).ParseArray<Row>());
    }

    /// The officer at a position of the file; none when out of range.
    static std::shared_ptr<Row> GetIndexData(int index) { return Instance()->_GetIndexData(index); }

private:
    std::shared_ptr<Row> _GetIndexData(int index) const {
        return VornEngine::Core::Excel2Table::TableLookup::Index(m_tableDatas, index, "OfficerArrayTable");
    }

    std::shared_ptr<const Rows> m_tableDatas;
};

} // namespace TavikGame
