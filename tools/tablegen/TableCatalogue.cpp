/*
 * Reads a JSON catalogue of tables and views, checks it, and writes C++ sources for it. Parsing
 * either gives a fully checked catalogue or throws a CatalogueError that names the offending
 * place, so the writer can paste names into code without testing them again. The writer makes a
 * header and a source file per table, and gathers three summary files that it writes last. A file
 * whose text has not changed is left untouched, which keeps its timestamp and avoids rebuilds.
 */
#include "TableCatalogue.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace VornEngine::Core::Excel2Table {

namespace {

// The reference points into the given object, so that object must outlive it; do not pass a
// temporary. The where text is put in front of error messages to show the place in the catalogue.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw CatalogueError(where + ": missing \"" + key + "\"");
    return *it;
}

std::string StringMember(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto& value = Member(object, key, where);
    if (!value.is_string()) throw CatalogueError(where + ": \"" + key + "\" must be a string");
    return value.get<std::string>();
}

// There is no conversion: 1 or "true" is rejected just like a missing member.
bool BoolMember(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto& value = Member(object, key, where);
    if (!value.is_boolean()) throw CatalogueError(where + ": \"" + key + "\" must be true or false");
    return value.get<bool>();
}

// Replaces the file only when its content changes, so unchanged tables do
// not recompile.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
    {
        // Binary mode compares the exact bytes, without line-end translation. A file that cannot
        // be opened counts as changed and is written.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return false;
        }
    }
    // The new text goes to a neighbouring file that is then renamed over the old one, so a reader
    // does not meet a half-written source. The stream's own scope closes the file before the
    // rename.
    const auto temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw CatalogueError("cannot write " + temp);
    }
    std::filesystem::rename(temp, path);
    return true;
}

const char* const HEADING = "// VornEngine\n// excel2table auto generate\n";

} // namespace

// Compares against ToString of each layout, so the catalogue uses the very names that the writer
// puts into TableList.h. A new layout must be added to this list to be accepted.
DataFormatOptions ParseLayout(const std::string& name) {
    for (auto layout : {DataFormatOptions::Array, DataFormatOptions::IntDictionary, DataFormatOptions::StringDictionary,
                        DataFormatOptions::Int2IntDictionary})
        if (ToString(layout) == name) return layout;
    throw CatalogueError("unknown layout \"" + name + "\"");
}

// Tables are read before views, because a view has to name a known table. The first problem ends
// the parse with an exception and no partial catalogue is returned.
TableCatalogue TableCatalogue::Parse(const std::string& text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Library exceptions are turned into CatalogueError, so callers have one type to catch for
        // a bad catalogue.
        throw CatalogueError(std::string("the catalogue is not valid JSON: ") + e.what());
    }
    if (!document.is_object()) throw CatalogueError("the catalogue must be a JSON object");
    TableCatalogue catalogue;
    catalogue.tableNamespace = StringMember(document, "namespace", "catalogue");
    const auto& tables = Member(document, "tables", "catalogue");
    if (!tables.is_array()) throw CatalogueError("catalogue: \"tables\" must be an array");
    // Tables and views share this set, since both kinds of name become class and file names ending
    // in Table and must not collide.
    std::set<std::string> names;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& entry = tables[i];
        std::string where = "tables[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw CatalogueError(where + " must be an object");
        CatalogueTable table;
        table.name = StringMember(entry, "name", where);
        where += " (" + table.name + ")";
        // The name is pasted into class names, macro lines and file names, so anything but an
        // identifier would break the generated code.
        if (!TableClassSource::IsIdentifier(table.name)) throw CatalogueError(where + ": the name is not an identifier");
        if (!names.insert(table.name).second) throw CatalogueError(where + ": the table is listed twice");
        try {
            table.layout = ParseLayout(StringMember(entry, "layout", where));
        } catch (const CatalogueError& e) {
            throw CatalogueError(where + ": " + e.what());
        }
        table.scriptVisible = BoolMember(entry, "scriptVisible", where);
        const auto& columns = Member(entry, "columns", where);
        if (!columns.is_array() || columns.empty()) throw CatalogueError(where + ": \"columns\" must be a non-empty array");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto& column = columns[c];
            const std::string at = where + ".columns[" + std::to_string(c) + "]";
            if (!column.is_array() || column.size() < 2 || column.size() > 3)
                throw CatalogueError(at + " must be [name, type] or [name, type, description]");
            // Must come before the string reads below, which would otherwise throw the JSON
            // library's own exception without the place.
            for (const auto& part : column)
                if (!part.is_string()) throw CatalogueError(at + ": every entry must be a string");
            ClassSourceColumn out;
            out.name = column[0].get<std::string>();
            const std::string typeName = column[1].get<std::string>();
            out.type = TypeContentToFieldType(typeName);
            // An unrecognised type name comes back as Unknow instead of an exception, so it has to
            // be caught here, before a class is generated from it.
            if (out.type == FieldType::Unknow) throw CatalogueError(at + " (" + out.name + "): unknown type \"" + typeName + "\"");
            // A column of two entries uses its name as its description.
            out.description = column.size() > 2 ? column[2].get<std::string>() : out.name;
            table.columns.push_back(std::move(out));
        }
        catalogue.tables.push_back(std::move(table));
    }
    // Views are optional, unlike tables: a catalogue without the member simply has none.
    if (auto views = document.find("views"); views != document.end()) {
        if (!views->is_array()) throw CatalogueError("catalogue: \"views\" must be an array");
        for (std::size_t i = 0; i < views->size(); ++i) {
            const auto& entry = (*views)[i];
            const std::string where = "views[" + std::to_string(i) + "]";
            if (!entry.is_object()) throw CatalogueError(where + " must be an object");
            CatalogueView view;
            view.name = StringMember(entry, "name", where);
            view.table = StringMember(entry, "table", where);
            view.layout = ParseLayout(StringMember(entry, "layout", where));
            view.scriptVisible = BoolMember(entry, "scriptVisible", where);
            // Tested before the view's own name is added to the set, so a view cannot name itself
            // as its table.
            if (!names.count(view.table)) throw CatalogueError(where + ": unknown table \"" + view.table + "\"");
            // The insert is part of the test: it fails for a name already taken by a table or an
            // earlier view, and otherwise reserves the name for the checks of later views.
            if (!TableClassSource::IsIdentifier(view.name) || !names.insert(view.name).second)
                throw CatalogueError(where + ": the name \"" + view.name + "\" is not a new identifier");
            catalogue.views.push_back(std::move(view));
        }
    }
    return catalogue;
}

TableCatalogue TableCatalogue::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CatalogueError("cannot read the catalogue " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

// Returns the paths of the files that were really rewritten; the list is empty when everything was
// up to date. Failures of the folder creation or the rename surface as filesystem exceptions.
std::vector<std::string> WriteCatalogueSources(TableCatalogue catalogue, const std::string& outDir) {
    std::filesystem::create_directories(outDir);
    std::vector<std::string> written;
    auto write = [&](const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(outDir) / name;
        if (WriteIfChanged(path, text)) written.push_back(path.string());
    };
    std::string cppNamespace = catalogue.tableNamespace.empty() ? "Table" : catalogue.tableNamespace;
    // The catalogue writes namespaces with dots, C++ needs double colons: "Game.Data" becomes
    // "Game::Data". The dotted form is still used for the registered type names below.
    for (std::size_t at = 0; (at = cppNamespace.find('.', at)) != std::string::npos;) cppNamespace.replace(at, 1, "::");

    std::string list = std::string(HEADING) + "#pragma once\n"
                       "// X(Name, Layout, ScriptVisible) for every generated table, in catalogue order.\n"
                       "#define TAVIK_GENERATED_TABLES(X) \\\n";
    std::string all = std::string(HEADING) + "#pragma once\n// Every table class.\n";
    std::string source = std::string(HEADING) + "// Compiles every table class once and names it for log lines and scripts.\n"
                                                "#include \"Core/Table/Generated/AllTables.h\"\n#include \"host/TypeName.h\"\n\n";
    for (const CatalogueTable& table : catalogue.tables) {
        ClassSourceOptions options{catalogue.tableNamespace, table.name, table.layout};
        // Goes together with the OutOfLineDefinitions call at the end of the loop, which must get
        // the same options so that header and source file fit each other.
        options.outOfLineMembers = true;
        try {
            write(TableClassSource::FileNameOf(table.name), TableClassSource::Generate(options, table.columns));
        } catch (const ClassSourceError& e) {
            // A generator error ends the run here. Files of earlier tables are already written,
            // but the three summary files still have their old content.
            throw CatalogueError(e.what());
        }
        // Every line ends in a backslash so that the macro goes on; the layout is written as a
        // bare token, not a string.
        list += "    X(" + table.name + ", " + ToString(table.layout) + ", " +
                (table.scriptVisible ? "true" : "false") + ") \\\n";
        all += "#include \"Core/Table/Generated/" + TableClassSource::FileNameOf(table.name) + "\"\n";
        const std::string dotted = (catalogue.tableNamespace.empty() ? "Table" : catalogue.tableNamespace) + ".";
        // For namespace "Game.Data" and table Item this registers Game::Data::ItemTable under the
        // name "Game.Data.ItemTable"; the next line does the same for the ItemTableData class.
        source += "HOST_TYPE_NAME(" + cppNamespace + "::" + table.name + "Table, \"" + dotted + table.name + "Table\");\n";
        source += "HOST_TYPE_NAME(" + cppNamespace + "::" + table.name + "TableData, \"" + dotted + table.name +
                  "TableData\");\n";
        // Each table's reader in a file of its own, so the readers compile side by side.
        write(table.name + "Table.cpp", std::string(HEADING) + "#include \"Core/Table/Generated/" +
                                            TableClassSource::FileNameOf(table.name) + "\"\n\n" +
                                            TableClassSource::OutOfLineDefinitions(options));
    }
    // The last X line also ends in a backslash, so this comment line closes the macro; without it
    // the next line of the header would be swallowed. With no entries the macro expands to
    // nothing.
    list += "    /* end */\n\n"
            "// X(Name, Table, Layout, ScriptVisible) for every hand-made view over another table's text.\n"
            "#define TAVIK_TABLE_VIEWS(X) \\\n";
    for (const CatalogueView& view : catalogue.views) {
        list += "    X(" + view.name + ", " + view.table + ", " + ToString(view.layout) + ", " +
                (view.scriptVisible ? "true" : "false") + ") \\\n";
        // View headers are expected in Core/Table itself, not in Generated, because they are
        // written by hand; nothing here creates them.
        all += "#include \"Core/Table/" + view.name + "Table.h\"\n";
    }
    list += "    /* end */\n";
    write("TableList.h", list);
    write("AllTables.h", all);
    write("GeneratedTables.cpp", source);
    return written;
}

} // namespace VornEngine::Core::Excel2Table
