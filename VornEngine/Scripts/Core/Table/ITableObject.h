#pragma once
#include <string>

namespace VornEngine::Core::Excel2Table {

/// What every configuration table tells about itself.
class ITableObject {
public:
    virtual ~ITableObject() = default;
    /// The table's text name ("Army" for ArmyTable).
    virtual std::string tableName() const = 0;
};

} // namespace VornEngine::Core::Excel2Table
