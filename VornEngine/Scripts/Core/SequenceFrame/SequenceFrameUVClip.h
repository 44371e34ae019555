#pragma once
// The clip tables of sprite-sheet animations. They are authoring data stored
// on the troop templates by field name, so the field names are the format
// (misspellings such as "filpX" included).
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "Core/Audio/AudioSystem.h"

namespace VornEngine::Core {

/// A clip table that cannot be read: the text names the field, for example
/// "units[0].scaleX: 1e10 is not a whole number that the field holds".
struct SequenceFrameUVClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A local placement: position and Euler angles in degrees.
struct SequenceFrameUVSpace {
    glm::vec3 position{0.0f};
    glm::vec3 angle{0.0f};

    /// {"position": [x, y, z], "angle": [x, y, z]}; missing or mistyped parts stay zero.
    static SequenceFrameUVSpace FromJson(const nlohmann::json& j);
};

/// One layer of a clip, drawn by one SequenceFrameUV.
struct SequenceFrameUVClipUnit {
    int scaleX = 1;          // quad width, tiling divisor across
    int scaleY = 1;          // quad height, tiling divisor up
    int filpX = 1;           // x scale of the drawn quad (-1 mirrors)
    int filpY = 1;           // y scale of the drawn quad
    int horizontal = 8;      // frames across the sheet, sent as "_Row"
    int vertical = 4;        // frames down the sheet, sent as "_Column"
    int speed = 500;         // sent as "_Speed"
    float speedScale = 1.0f; // sent as "_SpeedScale" while playing
    float delay = 0.0f;      // seconds before the unit runs
    SequenceFrameUVSpace space;
    std::string textureRes;  // resource path of the sheet (bundle mapping)

    /// Reads the fields by name; missing or mistyped ones keep their defaults.
    static SequenceFrameUVClipUnit FromJson(const nlohmann::json& j);
};

struct SequenceFrameUVClip {
    std::string clipName;
    std::string attachGoRes;  // resource path of an extra object shown with the clip ("" for none)
    SequenceFrameUVSpace attachGoSpace;
    AudioSoundUnit audio;     // carried for the content; the player does not read it
    std::vector<SequenceFrameUVClipUnit> units;

    /// Set when the clip is started, never cleared.
    bool isPlaying() const { return m_isPlaying; }
    void SetIsPlaying(bool playing) { m_isPlaying = playing; }

    static SequenceFrameUVClip FromJson(const nlohmann::json& j);

private:
    bool m_isPlaying = false;
};

} // namespace VornEngine::Core
