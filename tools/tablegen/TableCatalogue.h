#pragma once
// The table catalogue: one JSON file listing every configuration table with
// its layout, whether the scripts see it and its columns in order.
//
//   { "namespace": "TavikGame",
//     "tables": [ { "name": "Army", "layout": "IntDictionary", "scriptVisible": true,
//                   "columns": [ ["id", "Int", "description"], ["name", "i18n", "..."] ] } ],
//     "views":  [ { "name": "OfficerArray", "table": "Officer", "layout": "Array", "scriptVisible": true } ] }
//
// Column types are FieldType names; a view is a hand-made table class that
// reads another table's text with the other table's row class.
#include <stdexcept>
#include <string>
#include <vector>

#include "TableClassSource.h"

namespace VornEngine::Core::Excel2Table {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CatalogueTable {
    std::string name;
    DataFormatOptions layout = DataFormatOptions::IntDictionary;
    bool scriptVisible = true;
    std::vector<ClassSourceColumn> columns;
};

struct CatalogueView {
    std::string name;
    std::string table;
    DataFormatOptions layout = DataFormatOptions::Array;
    bool scriptVisible = true;
};

struct TableCatalogue {
    std::string tableNamespace;
    std::vector<CatalogueTable> tables;
    std::vector<CatalogueView> views;

    /// Parses and checks a catalogue text; throws CatalogueError naming what is wrong.
    static TableCatalogue Parse(const std::string& text);
    static TableCatalogue Read(const std::string& path);
};

/// Layout by name ("Array" ...); throws CatalogueError for any other text.
DataFormatOptions ParseLayout(const std::string& name);

/// Writes every generated file of a catalogue into a folder: the headers
/// "<Name>Table.h" with the readers they declare in "<Name>Table.cpp",
/// "TableList.h" (X-macro lists of tables and views),
/// "AllTables.h" and "GeneratedTables.cpp". A file whose content would not
/// change is not rewritten. Returns the files written.
std::vector<std::string> WriteCatalogueSources(TableCatalogue catalogue, const std::string& outDir);

} // namespace VornEngine::Core::Excel2Table
