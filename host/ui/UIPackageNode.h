#pragma once
// One object description of a UI package file (host/ui/README.md), as a widget
// reads its own properties from it (UIObject::ReadProperties): the JSON node,
// the package it belongs to (item names resolve there), the nesting depth of
// the build and where an error goes. Main thread only.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Host {

class UIObject;
class UIPackage;

struct UIPackageNode {
    const nlohmann::json& json;
    /// The package whose item the description belongs to; null for loose descriptions.
    UIPackage* package;
    std::string& error;
    int depth;

    /// Sets the error and returns false.
    bool Fail(std::string message) const {
        error = std::move(message);
        return false;
    }
    /// The member "color" ("#RRGGBB", "#RRGGBBAA" or a number) into `out`
    /// when present; false with "bad colour on '<name>'" when malformed.
    bool ReadColor(const UIObject& obj, std::uint32_t& out) const;
};

} // namespace Host
