#pragma once
// The error raised by the native bridge's implementations for platforms this
// build does not serve (iOS, unknown).
#include <stdexcept>

namespace VornEngine::Core {

class NotImplementedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace VornEngine::Core
