// vorn_i18nexport: the language workbook to language files, constants source and script index.
#include "ExportMain.h"

int main(int argc, char** argv) {
    return VornEngine::Core::Excel::I18nExportMain(std::vector<std::string>(argv + 1, argv + argc));
}
