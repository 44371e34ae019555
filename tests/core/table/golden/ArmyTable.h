// VornEngine
// excel2table auto generate
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Core/Singleton/Singleton.h"
#include "Core/Table/ITableObject.h"
#include "Core/Table/TableLookup.h"
#include "Core/Table/TableParseCSV.h"
#include "Core/i18n/i18nObject.h"
#include "host/Log.h"

namespace TavikGame {

class ArmyTableData {
public:
        // id
        std::int32_t id{};
        // style
        std::int32_t style{};
        // art
        std::string art{};
        // name
        std::shared_ptr<VornEngine::Core::i18nObject> name{};
        std::string name_i18n() const { return VornEngine::Core::i18nObject::TextOf(name); }
        // restrained
        std::optional<std::vector<std::int32_t>> restrained{};
        // restraint
        std::optional<std::vector<std::int32_t>> restraint{};

    /// The row class for the table reader.
    static const VornEngine::Core::Excel2Table::RowClass& Schema() {
        using VornEngine::Core::Excel2Table::FieldType;
        using VornEngine::Core::Excel2Table::RowField;
        static constexpr RowField fields[] = {
            RowField::Of<&ArmyTableData::id, FieldType::Int>("id"),
            RowField::Of<&ArmyTableData::style, FieldType::Int>("style"),
            RowField::Of<&ArmyTableData::art, FieldType::String>("art"),
            RowField::Of<&ArmyTableData::name, FieldType::i18n>("name"),
            RowField::Of<&ArmyTableData::restrained, FieldType::ArrayInt>("restrained"),
            RowField::Of<&ArmyTableData::restraint, FieldType::ArrayInt>("restraint"),
        };
        static const VornEngine::Core::Excel2Table::RowClass rowClass =
            VornEngine::Core::Excel2Table::RowClass::Of<ArmyTableData>("ArmyTableData", fields);
        return rowClass;
    }
};

class ArmyTable : public VornEngine::Singleton<ArmyTable>,
    public VornEngine::Core::Excel2Table::ITableObject {
public:
    using DataFormatOptions = VornEngine::Core::Excel2Table::DataFormatOptions;
    using Row = ArmyTableData;
    using Rows = VornEngine::Core::Excel2Table::TableArray<Row>;
    using IntRows = VornEngine::Core::Excel2Table::TableIntDictionary<Row>;
    using StringRows = VornEngine::Core::Excel2Table::TableStringDictionary<Row>;
    using Int2IntRows = VornEngine::Core::Excel2Table::TableInt2IntDictionary<Row>;

    ArmyTable() : dataFormatOptions(DataFormatOptions::IntDictionary) {}
    /// The destructor and InitializeSingleton are defined in ArmyTable.cpp,
    /// so the reader of the rows is compiled there only, not in every file
    /// that uses the table.
    ~ArmyTable() override;

    /// The layout that InitializeSingleton reads and the lookups serve.
    DataFormatOptions dataFormatOptions;

    std::string tableName() const override { return "Army"; }
    /// The number of rows of the Array layout; 0 while no row array was read.
    int maxCount() const { return m_tableDatas ? static_cast<int>(m_tableDatas->size()) : 0; }

    /// Reads the table anew in the current layout. Only that layout's store
    /// is replaced, and only once the read has completed; a failed read
    /// throws and leaves every store as it was.
    void InitializeSingleton() override;

    /// The row at a position of an Array table; none when out of range.
    static std::shared_ptr<Row> GetIndexData(int index) { return Instance()->_GetIndexData(index); }
    /// The row of a key of an IntDictionary table; none when absent.
    static std::shared_ptr<Row> GetKeyData(int key) { return Instance()->_GetKeyData(key); }
    /// The row of a key of a StringDictionary table; none when absent.
    static std::shared_ptr<Row> GetKeyData(const std::string& key) { return Instance()->_GetKeyData(key); }
    /// The row of a key pair of an Int2IntDictionary table; none when either key is absent.
    static std::shared_ptr<Row> GetKeyData(int key1, int key2) { return Instance()->_GetKeyData(key1, key2); }

private:
    std::shared_ptr<Row> _GetIndexData(int index) const {
        if (dataFormatOptions != DataFormatOptions::Array) {
            ::Host::Debug::LogError("[ArmyTable] DataFormatOptions: Array. Please use the GetKeyData(index)");
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Index(m_tableDatas, index, "ArmyTable");
    }

    std::shared_ptr<Row> _GetKeyData(int key) const {
        if (dataFormatOptions != DataFormatOptions::IntDictionary) {
            ::Host::Debug::LogError("[ArmyTable] DataFormatOptions: IntDictionary. Please use the GetKeyData(int-key)");
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Key(m_tableDataIntDictionary, key, "ArmyTable");
    }

    std::shared_ptr<Row> _GetKeyData(const std::string& key) const {
        if (dataFormatOptions != DataFormatOptions::StringDictionary) {
            ::Host::Debug::LogError("[ArmyTable] DataFormatOptions: StringDictionary. Please use the GetKeyData(string-key)");
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Key(m_tableDataStringDictionary, key, "ArmyTable");
    }

    std::shared_ptr<Row> _GetKeyData(int key1, int key2) const {
        if (dataFormatOptions != DataFormatOptions::Int2IntDictionary) {
            ::Host::Debug::LogError("[ArmyTable] DataFormatOptions: Int2IntDictionary. Please use the GetKeyData(int-key, int-key)");
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::KeyPair(m_tableDataInt2IntDictionary, key1, key2,
                                                                   "ArmyTable");
    }

    // Only the store of the layout read is set; an unset store is not an empty one.
    std::shared_ptr<const Rows> m_tableDatas;
    std::shared_ptr<const IntRows> m_tableDataIntDictionary;
    std::shared_ptr<const StringRows> m_tableDataStringDictionary;
    std::shared_ptr<const Int2IntRows> m_tableDataInt2IntDictionary;
};

} // namespace TavikGame
