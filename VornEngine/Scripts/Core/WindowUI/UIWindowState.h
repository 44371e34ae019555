#pragma once
// The life-cycle state of a script window. Loading is never entered by the
// window itself; it exists for the scripts.
#include <cstdint>

namespace VornEngine::WindowUI {

enum class UIWindowState : std::int32_t {
    Init = 0,
    Loading = 1,
    Showing = 2,
    Hided = 3,
    Dispose = 4,
};

} // namespace VornEngine::WindowUI
