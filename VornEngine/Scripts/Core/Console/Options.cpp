/*
 * Turns the console's JSON resource into a checked Options object. Load fetches the text asset and
 * hands its text to Parse, which starts from a default object and overwrites a field only when its
 * key is present. The first bad value ends the parse with no object at all, so a caller never gets
 * a half-read one. The reason travels back in `error`, to which Load adds the resource name; on
 * success `error` stays as the caller passed it.
 */
#include "Core/Console/Options.h"

#include <nlohmann/json.hpp>

#include "host/Resources.h"
#include "host/bundle/Assets.h"

namespace VornConsole {

namespace {

// Reads two hex digits per channel and leaves `out` untouched on failure. "#FFBD17" has 7
// characters, so the loop runs for i = 0 to 2 and gives 255, 189 and 23, while alpha keeps its
// preset 255; with 9 characters a fourth pass replaces the alpha.
bool ParseHexColor(const std::string& text, Color32& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = Color32{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

} // namespace

Color32 Options::GetColor() const {
    // colorIndex is a public field that can change after Parse has checked it, so the range is
    // tested again before it indexes the array.
    if (colorIndex < 0 || colorIndex >= COLOR_COUNT) return colors[0];
    return colors[static_cast<std::size_t>(colorIndex)];
}

std::array<Color32, Options::COLOR_COUNT> Options::DefaultColors() {
    return {{{167, 167, 167, 255},
             {255, 255, 255, 255},
             {255, 189, 23, 255},
             {243, 65, 80, 255},
             {168, 57, 186, 255},
             {255, 146, 58, 255},
             {2, 189, 91, 255},
             {55, 71, 85, 255},
             {31, 159, 194, 255},
             {7, 140, 228, 255},
             {29, 29, 29, 255},
             {2, 188, 189, 255}}};
}

std::optional<Options> Options::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off here, bad JSON comes back as a discarded value instead of a
    // throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Options options;
    auto readBool = [&](const char* key, bool& field) {
        // A missing key counts as success and keeps the default. The test goes first because
        // operator[] on a non-const object would insert a null.
        if (!doc.contains(key)) return true;
        if (!doc[key].is_boolean()) {
            error = std::string("\"") + key + "\" is not a boolean";
            return false;
        }
        field = doc[key].get<bool>();
        return true;
    };
    if (doc.contains("openState")) {
        const auto& v = doc["openState"];
        // A value of another JSON type, such as 0, compares unequal to both names and ends in the
        // error branch.
        if (v == "Normal") options.openState = OpenState::Normal;
        else if (v == "Minimize") options.openState = OpenState::Minimize;
        else {
            error = "\"openState\" is not Normal or Minimize";
            return std::nullopt;
        }
    }
    if (doc.contains("miniLayout")) {
        const auto& v = doc["miniLayout"];
        if (v == "LEFT_TOP") options.miniLayout = MiniLayout::LEFT_TOP;
        else if (v == "LEFT_BOTTOM") options.miniLayout = MiniLayout::LEFT_BOTTOM;
        else if (v == "RIGHT_TOP") options.miniLayout = MiniLayout::RIGHT_TOP;
        else if (v == "RIGHT_BOTTOM") options.miniLayout = MiniLayout::RIGHT_BOTTOM;
        else {
            error = "\"miniLayout\" is not a corner name";
            return std::nullopt;
        }
    }
    if (!readBool("transparent", options.transparent) || !readBool("touchEnable", options.touchEnable) ||
        !readBool("detailEnable", options.detailEnable) || !readBool("systemInfoEnable", options.systemInfoEnable))
        return std::nullopt;
    if (doc.contains("colors")) {
        const auto& list = doc["colors"];
        if (!list.is_array() || list.size() != COLOR_COUNT) {
            error = "\"colors\" is not a list of 12 colours";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i].is_string() || !ParseHexColor(list[i].get<std::string>(), options.colors[i])) {
                error = "colour " + std::to_string(i) + " is not #RRGGBB or #RRGGBBAA";
                return std::nullopt;
            }
    }
    if (doc.contains("colorIndex")) {
        const auto& v = doc["colorIndex"];
        // The type test runs first because get would throw on a string. 3.0 is refused too, since
        // it is stored as a float.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= COLOR_COUNT) {
            error = "\"colorIndex\" is not 0 to 11";
            return std::nullopt;
        }
        options.colorIndex = v.get<int>();
    }
    return options;
}

std::optional<Options> Options::Load(std::string& error) {
    auto asset = Host::Resources::Load<Host::TextAsset>(RESOURCE_NAME);
    if (!asset) {
        error = std::string("the resource \"") + RESOURCE_NAME + "\" is missing";
        return std::nullopt;
    }
    std::optional<Options> options = Parse(asset->text(), error);
    if (!options) error = std::string("the resource \"") + RESOURCE_NAME + "\" is not console options: " + error;
    return options;
}

} // namespace VornConsole
