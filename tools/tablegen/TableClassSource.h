#pragma once
// The class-source writer of the table tooling: one C++ header holding a
// table's row class `<Name>TableData` and table class `<Name>Table`, made by
// filling the class-source template. Its placeholders are replaced in this
// order: $namespace$, $tableName$, $tableNameStr$, $dataFormat$, the four
// $Get...Error$ statements, $variable$ (the field block), $fieldSchema$
// (the row class's field list for the reader).
//
// Driven by the table catalogue at build time and by workbook exports.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Table/FieldType.h"
#include "Core/Table/FormatOptions.h"

namespace VornEngine::Core::Excel2Table {

/// A column that cannot become a field: an unknown type, or a name that is
/// not an identifier. The message names the table and the column.
class ClassSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClassSourceColumn {
    std::string name;         ///< field name (the CSV header name)
    FieldType type = FieldType::Unknow;
    std::string description;  ///< free text, written as the field's comment
};

struct ClassSourceOptions {
    /// Namespace of the classes; dotted parts become nested namespaces. An
    /// empty one becomes "Table", which is stored back here.
    std::string tableModelNamespace;
    std::string tableName;
    DataFormatOptions dataFormatOptions = DataFormatOptions::IntDictionary;
    /// Declares the table class's destructor and InitializeSingleton in the
    /// header and leaves their definitions (OutOfLineDefinitions) to the
    /// table's own source that the catalogue writes, "<Name>Table.cpp".
    /// Off: the header stands alone (workbook exports).
    bool outOfLineMembers = false;
};

class TableClassSource {
public:
    /// The template with its placeholders.
    static const std::string& Template();

    /// The filled template. Ignore columns are left out; an Unknow column or
    /// a name that is not an identifier throws ClassSourceError.
    static std::string Generate(ClassSourceOptions& options, const std::vector<ClassSourceColumn>& columns);

    /// The definitions a header made with outOfLineMembers leaves out: the
    /// destructor and InitializeSingleton, with qualified names.
    static std::string OutOfLineDefinitions(const ClassSourceOptions& options);

    /// The statement a lookup runs on a table of another layout: it logs
    /// "[<name>Table] DataFormatOptions: <layout>. Please use the GetKeyData(<form>)".
    static std::string ErrorStatement(std::string_view tableName, DataFormatOptions layout);

    /// The text of that log line.
    static std::string ErrorMessage(std::string_view tableName, DataFormatOptions layout);

    /// True for [A-Za-z_][A-Za-z0-9_]* that is not a C++ keyword.
    static bool IsIdentifier(std::string_view name);

    /// Output file name: "<name>Table.h".
    static std::string FileNameOf(std::string_view tableName) { return std::string(tableName) + "Table.h"; }
};

} // namespace VornEngine::Core::Excel2Table
