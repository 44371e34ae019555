#pragma once
// Null tests usable on raw pointers, smart pointers, std::function and
// std::optional alike.
#include <optional>

namespace VornEngine {

class ClassExtention {
public:
    template <class T>
    static bool IsNull(const T& selfObj) {
        return !static_cast<bool>(selfObj);
    }
    template <class T>
    static bool IsNotNull(const T& selfObj) {
        return static_cast<bool>(selfObj);
    }
};

} // namespace VornEngine
