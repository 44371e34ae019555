// vorn_tableexport: table workbooks to CSV/JSON/Lua tables and table class sources.
#include "ExportMain.h"

int main(int argc, char** argv) {
    return VornEngine::Core::Excel::TableExportMain(std::vector<std::string>(argv + 1, argv + argc));
}
