/*
 * Defines just the default constructor; the empty handlers are inline.
 */
#include "Core/App/Example/TableExample.h"

namespace VornEngine::Example {

TableExample::TableExample() = default;

} // namespace VornEngine::Example
