/*
 * Builds clips and their units from JSON, field by field. A clip reads its own fields, then the
 * audio block and the unit list, and each unit reads its placement through the same helpers.
 * Absent or mistyped values leave the defaults in place, while a number that an integer field
 * cannot hold throws, with the path to the field added on the way out.
 */
#include "Core/SequenceFrame/SequenceFrameUVClip.h"

#include "host/JsonRead.h"

namespace VornEngine::Core {
namespace {

// Accepts an array or an object with x, y and z. [1, "a", 3, 4] gives (1, 0, 3): the text entry
// stays zero and the fourth is ignored. {"y": 2} gives (0, 2, 0).
glm::vec3 Vec3(const nlohmann::json& j, const char* key) {
    glm::vec3 v{0.0f};
    if (!j.is_object() || !j.contains(key)) return v;
    const nlohmann::json& a = j[key];
    if (a.is_array()) {
        for (std::size_t i = 0; i < 3 && i < a.size(); ++i)
            if (a[i].is_number()) v[static_cast<int>(i)] = a[i].get<float>();
    } else if (a.is_object()) {
        const char* names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
            if (a.contains(names[i]) && a[names[i]].is_number()) v[i] = a[names[i]].get<float>();
    }
    return v;
}

// The order of the branches matters: bool is an integral type too, so it must be caught before the
// integer branch.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    if (!j.is_object() || !j.contains(key)) return;
    const nlohmann::json& v = j[key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) out = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) out = v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // Text in an integer field is ignored and the default stays, but a number such as 2.5
        // throws instead of being rounded.
        if (v.is_number() && !Host::JsonRead::ToInteger(v, out))
            throw SequenceFrameUVClipError(std::string(key) + ": " + v.dump() +
                                           " is not a whole number that the field holds");
    } else {
        if (v.is_number()) out = v.get<T>();
    }
}

} // namespace

SequenceFrameUVSpace SequenceFrameUVSpace::FromJson(const nlohmann::json& j) {
    return SequenceFrameUVSpace{Vec3(j, "position"), Vec3(j, "angle")};
}

SequenceFrameUVClipUnit SequenceFrameUVClipUnit::FromJson(const nlohmann::json& j) {
    SequenceFrameUVClipUnit u;
    Read(j, "scaleX", u.scaleX);
    Read(j, "scaleY", u.scaleY);
    Read(j, "filpX", u.filpX);
    Read(j, "filpY", u.filpY);
    Read(j, "horizontal", u.horizontal);
    Read(j, "vertical", u.vertical);
    Read(j, "speed", u.speed);
    Read(j, "speedScale", u.speedScale);
    Read(j, "delay", u.delay);
    // A missing space leaves position and angle at zero.
    if (j.is_object() && j.contains("space")) u.space = SequenceFrameUVSpace::FromJson(j["space"]);
    Read(j, "textureRes", u.textureRes);
    return u;
}

SequenceFrameUVClip SequenceFrameUVClip::FromJson(const nlohmann::json& j) {
    SequenceFrameUVClip c;
    Read(j, "clipName", c.clipName);
    Read(j, "attachGoRes", c.attachGoRes);
    if (j.is_object() && j.contains("attachGoSpace")) c.attachGoSpace = SequenceFrameUVSpace::FromJson(j["attachGoSpace"]);
    // Without an audio object the defaults of c.audio stay untouched.
    if (j.is_object() && j.contains("audio") && j["audio"].is_object()) {
        const nlohmann::json& a = j["audio"];
        Read(a, "asset", c.audio.asset);
        Read(a, "loop", c.audio.loop);
        Read(a, "is3D", c.audio.is3D);
        Read(a, "volume", c.audio.volume);
        Read(a, "delay", c.audio.delay);
        Read(a, "fadeTime", c.audio.fadeTime);
    }
    if (j.is_object() && j.contains("units") && j["units"].is_array()) {
        const nlohmann::json& units = j["units"];
        for (std::size_t i = 0; i < units.size(); ++i) {
            try {
                // An entry that is not an object still adds a unit with default values, so later
                // units keep their index.
                c.units.push_back(SequenceFrameUVClipUnit::FromJson(units[i]));
            } catch (const SequenceFrameUVClipError& e) {
                // Puts the index in front: "scaleX: 2.5 is not..." in the first unit becomes
                // "units[0].scaleX: 2.5 is not...".
                throw SequenceFrameUVClipError("units[" + std::to_string(i) + "]." + e.what());
            }
        }
    }
    return c;
}

} // namespace VornEngine::Core
