/*
 * Disposes the generated tables and OfficerArrayTable, each only if its instance already exists so
 * that none is created just to be dropped, and then the i18n texts.
 */
#include "core/table/TableTestSupport.h"

namespace TableTest {

void ResetTablesAndTexts() {
#define TABLE_TEST_DISPOSE(Name, Layout, Script) \
    if (TavikGame::Name##Table::HasInstance()) TavikGame::Name##Table::Instance()->Dispose();
    TAVIK_GENERATED_TABLES(TABLE_TEST_DISPOSE)
#undef TABLE_TEST_DISPOSE
    if (TavikGame::OfficerArrayTable::HasInstance()) TavikGame::OfficerArrayTable::Instance()->Dispose();
    VornEngine::Core::i18n::Dispose();
}

} // namespace TableTest
