/*
 * Words and logs the error for a lookup in an unread store; the header's templates reach it
 * through Unread, which then returns null.
 */
#include "Core/Table/TableLookup.h"

#include "host/Log.h"

namespace VornEngine::Core::Excel2Table {

std::string TableLookup::UnreadMessage(std::string_view tableClass, std::string_view lookup, DataFormatOptions layout) {
    // Both views are copied into strings because + cannot join a literal to a string_view.
    return "[" + std::string(tableClass) + "] " + std::string(lookup) + ": the " + ToString(layout) +
           " rows were never read (the table's read failed, or dataFormatOptions changed without InitializeSingleton)";
}

void TableLookup::LogUnread(std::string_view tableClass, std::string_view lookup, DataFormatOptions layout) {
    Host::Debug::LogError(UnreadMessage(tableClass, lookup, layout));
}

} // namespace VornEngine::Core::Excel2Table
