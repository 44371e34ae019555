/*
 * Maps layer numbers to names and back through one table that the LayerMask methods share. Name
 * lookups scan from layer 0 upwards, and Define keeps each non-empty name on a single layer, so a
 * name has at most one answer.
 */
#include "host/scene/Layers.h"

#include <array>

#include "host/Log.h"

namespace Host {

namespace {

bool IsBuiltIn(int layer) { return layer == 0 || layer == 2 || layer == 5; }

// Built on first use and never deleted, so layer names stay readable even while other static
// objects are being destroyed.
std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    static auto* names = [] {
        auto* n = new std::array<std::string, LayerMask::LAYER_COUNT>();
        (*n)[0] = "Default";
        (*n)[2] = "Ignore Raycast";
        (*n)[5] = "UI";
        return n;
    }();
    return *names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[layer];
}

// {"Default", "UI"} gives 1 | 32 = 33. Layer 31 sets the sign bit, so such a mask is negative.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::Define(int layer, std::string_view name) {
    if (layer < 1 || layer >= LAYER_COUNT || IsBuiltIn(layer)) {
        Debug::LogError("LayerMask.Define: layer " + std::to_string(layer) + " cannot be named (built-in or out of 1..31)");
        return false;
    }
    // Giving a layer the name it already has passes the check and succeeds.
    int existing = NameToLayer(name);
    if (name.empty() || (existing >= 0 && existing != layer)) {
        Debug::LogError("LayerMask.Define: the name '" + std::string(name) + "' is empty or already names layer " +
                        std::to_string(existing));
        return false;
    }
    Names()[layer] = std::string(name);
    return true;
}

void LayerMask::ResetToBuiltIn() {
    auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!IsBuiltIn(i)) names[i].clear();
}

} // namespace Host
