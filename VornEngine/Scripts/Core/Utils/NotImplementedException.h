#pragma once
// The one error for an operation this build does not provide: the native
// bridge's implementations for platforms it does not serve (iOS, unknown),
// the JSON table reader that was never written.
#include <stdexcept>

namespace VornEngine::Core {

class NotImplementedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace VornEngine::Core
