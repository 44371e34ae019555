#pragma once
// Shader lookup by name. Materials name their shader; the library answers the
// shader description for a name: the ones registered at run time (a bundle's
// shaders, a test's) and a small set of built-in stand-ins for the content
// shaders the client refers to by name. Headless there is no compiled shader
// behind a description; the draw list records the name and the parameters.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/bundle/Assets.h"

namespace Host {

class ShaderLibrary {
public:
    /// The shader with that name: a registered one first, then a built-in one;
    /// null when neither knows it.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Adds or replaces a shader under its own name (null is ignored).
    static void Register(std::shared_ptr<Shader> shader);
    /// Drops every registered shader (the built-in ones stay).
    static void Reset();
    /// Names of the built-in stand-ins.
    static std::vector<std::string> BuiltInNames();
};

} // namespace Host
