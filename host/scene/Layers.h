#pragma once
// Layers: 32 numbered layers with names. Layer 0 is "Default", 2 "Ignore
// Raycast" and 5 "UI"; a project names the others with Define. The table is
// process-wide and not reset by the engine. Main thread only.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Host {

class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;

    /// Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Names layer `layer` (1..31 except the built-in ones); false with an
    /// error when out of range, a built-in layer, or the name is taken by another layer.
    static bool Define(int layer, std::string_view name);
    /// Back to the built-in names only (tests).
    static void ResetToBuiltIn();
};

} // namespace Host
