/*
 * Resolves shader names through two maps, one filled by Register and one built once with fixed
 * entries. Find consults the registered map first, so a registered shader hides a built-in of the
 * same name until Reset clears it.
 */
#include "host/render/ShaderLibrary.h"

#include <map>

namespace Host {
namespace {

// The map is created on first call, so it is ready even during static initialisation elsewhere.
// std::less<> lets Find look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registered() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

// Stand-ins for content shaders: the properties the client sets on them.
const std::map<std::string, std::shared_ptr<Shader>, std::less<>>& BuiltIn() {
    static const std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders = [] {
        std::map<std::string, std::shared_ptr<Shader>, std::less<>> m;
        // Sprite-sheet frames chosen on the graphics side from the time and
        // the per-object speed and grid.
        m["VornEngine/SequenceFrameUV"] = std::make_shared<Shader>(
            "VornEngine/SequenceFrameUV", 3010,
            std::vector<Shader::Property>{{"_MainTex", "texture", "white"},
                                          {"_Speed", "float", 500},
                                          {"_SpeedScale", "float", 1},
                                          {"_Column", "float", 4},
                                          {"_Row", "float", 8}});
        return m;
    }();
    return shaders;
}

} // namespace

std::shared_ptr<Shader> ShaderLibrary::Find(std::string_view name) {
    if (auto it = Registered().find(name); it != Registered().end()) return it->second;
    if (auto it = BuiltIn().find(name); it != BuiltIn().end()) return it->second;
    return nullptr;
}

void ShaderLibrary::Register(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    // Reading the name here is sound because std::move is only a cast; the pointer is emptied by
    // the assignment, which runs after the key lookup.
    Registered()[shader->name()] = std::move(shader);
}

void ShaderLibrary::Reset() { Registered().clear(); }

// Names come out in the map's sorted order; registered shaders are not included.
std::vector<std::string> ShaderLibrary::BuiltInNames() {
    std::vector<std::string> names;
    for (const auto& [name, shader] : BuiltIn()) names.push_back(name);
    return names;
}

} // namespace Host
