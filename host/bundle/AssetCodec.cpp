/*
 * Turns the stored bytes of an asset into an object, and builds some of those byte forms for
 * writing. DecodeAsset switches on the kind: JSON for templates, materials, shaders, variant
 * collections and manifests, a small header plus pixels or a PNG for textures, WAV for audio, and
 * a plain copy for text and bytes. The JSON decoders go through ParseJson, which limits nesting,
 * and then check the type of a member before reading it. Failures come back as a Decoded with a
 * null object and a message. The functions share no mutable state, so they can run on the loader
 * thread.
 */
#include "host/bundle/AssetCodec.h"
#include "host/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include <fmt/format.h>
#include <png.h>

namespace Host::BundleCodec {

namespace {

using nlohmann::json;

// Three little-endian 32-bit fields: encoding, width and height. The pixels or the PNG file follow
// directly.
constexpr std::size_t TEXTURE_HEADER_SIZE = 12;

// Works byte by byte, so alignment and host byte order do not matter: 02 01 00 00 gives 258. The
// caller must have checked that four bytes are readable. The casts come before the shifts because
// p[3] << 24 on a promoted int could reach the sign bit.
std::uint32_t LeU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t LeU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Big-endian, as PNG stores the numbers in its header: 00 00 01 00 gives 256.
std::uint32_t BeU32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
// The inverse of LeU32, lowest byte first: 258 is appended as 02 01 00 00.
void PutLeU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutLeU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// ---- JSON helpers ----

std::optional<json> ParseJson(std::span<const std::uint8_t> payload, std::string& error) {
    // Copying and printing a JSON value recurse once per level, so depth is
    // bounded before parsing.
    if (JsonRead::TooDeepAt(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()))) {
        error = "JSON " + JsonRead::DepthError();
        return std::nullopt;
    }
    // Only JSON exceptions become an error text; others, such as a failed allocation, pass on to
    // the caller.
    try {
        return JsonRead::Parse(payload);
    } catch (const json::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
        return std::nullopt;
    }
}

// Optional string member; false (error set) when present but not a string.
bool OptString(const json& j, const char* key, std::string& out, std::string& error) {
    auto it = j.find(key);
    // An absent member leaves out as it was, which is how a caller's default survives. find() also
    // returns end() on a value that is not an object, so callers check for an object themselves.
    if (it == j.end()) return true;
    if (!it->is_string()) {
        error = fmt::format("\"{}\" must be a string", key);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Follows the contract of OptString: an absent member succeeds and leaves out alone, so callers
// preset the default. A number written as 3.0 is refused, because the parser stores it as a float.
bool OptInt(const json& j, const char* key, int& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX) {
        error = fmt::format("\"{}\" must be a 32-bit integer", key);
        return false;
    }
    out = it->get<int>();
    return true;
}

// Fills node from j and recurses into "children" with depth + 1. The root has depth 1, so a tree
// of exactly MAX_TEMPLATE_DEPTH levels is accepted. Only "name" is required; the other members
// keep the defaults of TemplateNode. After a false result node may be half filled and must be
// dropped.
bool ParseNode(const json& j, int depth, TemplateNode& node, std::string& error) {
    if (depth > MAX_TEMPLATE_DEPTH) {
        error = fmt::format("template deeper than {} levels", MAX_TEMPLATE_DEPTH);
        return false;
    }
    if (!j.is_object()) {
        error = "a template node must be a JSON object";
        return false;
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        error = "a template node needs a string \"name\"";
        return false;
    }
    // Read before the other members so that their error messages can name the node. An empty
    // string is accepted here; for the root, DecodeTemplate puts the entry name in its place.
    node.name = name->get<std::string>();
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) {
            error = fmt::format("node '{}': \"active\" must be true or false", node.name);
            return false;
        }
        node.active = a->get<bool>();
    }
    if (!OptString(j, "tag", node.tag, error) || !OptInt(j, "layer", node.layer, error)) {
        error = fmt::format("node '{}': {}", node.name, error);
        return false;
    }
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) {
            error = fmt::format("node '{}': \"components\" must be an array", node.name);
            return false;
        }
        for (const auto& c : *comps) {
            // find() is called only on an object. The condition below tests is_object() again
            // before it touches type, so a component that is a number or a string ends in the
            // error message and not in a dereference of end().
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string() || type->get<std::string>().empty()) {
                error = fmt::format("node '{}': a component needs a non-empty string \"type\"", node.name);
                return false;
            }
            TemplateComponent comp;
            comp.type = type->get<std::string>();
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) {
                    error = fmt::format("node '{}': component '{}': \"fields\" must be an object", node.name, comp.type);
                    return false;
                }
                // Kept as raw JSON. Nothing inside it is checked here, so whoever applies the
                // fields has to deal with wrong types.
                comp.fields = *f;
            }
            node.components.push_back(std::move(comp));
        }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) {
            error = fmt::format("node '{}': \"children\" must be an array", node.name);
            return false;
        }
        for (const auto& k : *kids) {
            TemplateNode child;
            // The child's message is passed up unchanged, without the names of its ancestors. One
            // bad node fails the whole tree.
            if (!ParseNode(k, depth + 1, child, error)) return false;
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

// Reads minLen to maxLen numbers and leaves the rest of out as the caller set it: [0.5, 1] read
// into {0, 0, 0, 0} gives 0.5, 1, 0, 0. out needs room for maxLen floats. When a later element is
// not a number, the earlier ones have already been written, so out is of no use after false.
bool NumberArray(const json& j, std::size_t minLen, std::size_t maxLen, float* out) {
    if (!j.is_array() || j.size() < minLen || j.size() > maxLen) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

Decoded Fail(std::string error) { return Decoded{nullptr, std::move(error)}; }

// An empty or non-string name counts as missing. The decoders that call this reject the non-string
// case separately, through OptString.
std::string NameOr(const json& j, const std::string& fallback) {
    auto it = j.find("name");
    if (it != j.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    return fallback;
}

Decoded DecodeTemplate(const std::string& assetName, std::span<const std::uint8_t> payload) {
    std::string error;
    auto j = ParseJson(payload, error);
    if (!j) return Fail(error);
    auto root = ParseTemplateNode(*j, error);
    if (!root) return Fail(error);
    // Copied out before root is moved into the object below. The root node's own name wins over
    // the entry name, so the object's name can differ from the key under which the bundle keeps
    // it.
    std::string name = root->name.empty() ? assetName : root->name;
    return {std::make_shared<ObjectTemplate>(std::move(name), std::move(*root), std::move(*j)), {}};
}

Decoded DecodeMaterial(const std::string& assetName, std::span<const std::uint8_t> payload) {
    std::string error;
    auto j = ParseJson(payload, error);
    if (!j) return Fail(error);
    if (!j->is_object()) return Fail("a material must be a JSON object");
    auto shader = j->find("shader");
    if (shader == j->end() || !shader->is_string()) return Fail("a material needs a string \"shader\"");
    auto mat = std::make_shared<Material>(NameOr(*j, assetName), shader->get<std::string>());
    // The value is not used. The OptString call is there to make a "name" of the wrong type an
    // error, which NameOr would pass over in silence.
    std::string ignored;
    int queue = Material::DEFAULT_RENDER_QUEUE;
    if (!OptString(*j, "name", ignored, error) || !OptInt(*j, "renderQueue", queue, error)) return Fail(error);
    mat->setRenderQueue(queue);
    if (auto props = j->find("properties"); props != j->end()) {
        if (!props->is_object()) return Fail("material \"properties\" must be an object");
        for (const auto& [key, v] : props->items()) {
            // The setter is chosen by the JSON shape, in this order: number, array of 1 to 4
            // numbers, {"int": n}, object with a string "texture". So 3 goes to SetFloat, {"int":
            // 3} to SetInt, and [1, 0.5] becomes the vector 1, 0.5, 0, 0. Any other shape fails
            // the whole material.
            float vec[4] = {0, 0, 0, 0};
            if (v.is_number()) {
                mat->SetFloat(key, v.get<float>());
            } else if (NumberArray(v, 1, 4, vec)) {
                mat->SetVector(key, {vec[0], vec[1], vec[2], vec[3]});
            } else if (v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer() &&
                       v["int"].get<std::int64_t>() >= INT32_MIN && v["int"].get<std::int64_t>() <= INT32_MAX) {
                mat->SetInt(key, v["int"].get<int>());
            } else if (v.is_object() && v.contains("texture") && v["texture"].is_string()) {
                // The defaults when the members are absent: scale 1 and offset 0 on both axes.
                // When present, each must hold exactly two numbers.
                float scale[2] = {1, 1}, offset[2] = {0, 0};
                if ((v.contains("scale") && !NumberArray(v["scale"], 2, 2, scale)) ||
                    (v.contains("offset") && !NumberArray(v["offset"], 2, 2, offset)))
                    return Fail(fmt::format("material property '{}': \"scale\" and \"offset\" must be [x, y]", key));
                // Only the name is recorded; the texture is not looked up here, so a name that
                // matches nothing still decodes.
                mat->SetTextureName(key, v["texture"].get<std::string>());
                mat->SetTextureScale(key, {scale[0], scale[1]});
                mat->SetTextureOffset(key, {offset[0], offset[1]});
            } else {
                return Fail(fmt::format("material property '{}' has an unsupported value", key));
            }
        }
    }
    return {mat, {}};
}

Decoded DecodeShader(const std::string& assetName, std::span<const std::uint8_t> payload) {
    // A closed list: a property of any other type fails the whole shader, so a new type has to be
    // added here first.
    static const std::set<std::string> TYPES{"float", "int", "range", "color", "vector", "texture"};
    std::string error;
    auto j = ParseJson(payload, error);
    if (!j) return Fail(error);
    if (!j->is_object()) return Fail("a shader must be a JSON object");
    std::string ignored;
    int queue = Material::DEFAULT_RENDER_QUEUE;
    if (!OptString(*j, "name", ignored, error) || !OptInt(*j, "renderQueue", queue, error)) return Fail(error);
    std::vector<Shader::Property> props;
    if (auto p = j->find("properties"); p != j->end()) {
        if (!p->is_array()) return Fail("shader \"properties\" must be an array");
        for (const auto& e : *p) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("type") ||
                !e["type"].is_string())
                return Fail("a shader property needs string \"name\" and \"type\"");
            std::string type = e["type"].get<std::string>();
            if (!TYPES.count(type))
                return Fail(fmt::format("shader property '{}' has unknown type '{}'", e["name"].get<std::string>(), type));
            // A missing default is stored as JSON null and so looks the same as an explicit null.
            // The default is not compared with the declared type.
            props.push_back({e["name"].get<std::string>(), type, e.contains("default") ? e["default"] : json()});
        }
    }
    return {std::make_shared<Shader>(NameOr(*j, assetName), queue, std::move(props)), {}};
}

Decoded DecodeShaderVariants(const std::string& assetName, std::span<const std::uint8_t> payload) {
    std::string error;
    auto j = ParseJson(payload, error);
    if (!j) return Fail(error);
    if (!j->is_object()) return Fail("a shader variant collection must be a JSON object");
    std::string ignored;
    if (!OptString(*j, "name", ignored, error)) return Fail(error);
    // Each entry holds a shader name and a list of variants, and each variant is a list of
    // keywords. "variants": [["A", "B"], []] gives two variants, the second without keywords. A
    // missing "shaders" member gives an empty collection, not an error.
    std::vector<ShaderVariantCollection::Entry> entries;
    if (auto s = j->find("shaders"); s != j->end()) {
        if (!s->is_array()) return Fail("\"shaders\" must be an array");
        for (const auto& e : *s) {
            if (!e.is_object() || !e.contains("shader") || !e["shader"].is_string())
                return Fail("a shader entry needs a string \"shader\"");
            ShaderVariantCollection::Entry entry;
            entry.shader = e["shader"].get<std::string>();
            if (e.contains("variants")) {
                const auto& vs = e["variants"];
                if (!vs.is_array()) return Fail(fmt::format("shader '{}': \"variants\" must be an array", entry.shader));
                for (const auto& v : vs) {
                    if (!v.is_array()) return Fail(fmt::format("shader '{}': a variant is an array of keywords", entry.shader));
                    std::vector<std::string> keywords;
                    for (const auto& k : v) {
                        if (!k.is_string()) return Fail(fmt::format("shader '{}': keywords are strings", entry.shader));
                        keywords.push_back(k.get<std::string>());
                    }
                    entry.variants.push_back(std::move(keywords));
                }
            }
            entries.push_back(std::move(entry));
        }
    }
    return {std::make_shared<ShaderVariantCollection>(NameOr(*j, assetName), std::move(entries)), {}};
}

// Appends the names in file order and keeps duplicates. A missing key succeeds and adds nothing,
// so a bundle without dependencies may omit the list. owner is used in the messages only.
bool StringList(const json& j, const std::string& owner, const char* key, std::vector<std::string>& out,
                std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        error = fmt::format("bundle '{}': \"{}\" must be an array", owner, key);
        return false;
    }
    for (const auto& s : *it) {
        if (!s.is_string() || s.get<std::string>().empty()) {
            error = fmt::format("bundle '{}': \"{}\" holds a value that is not a bundle name", owner, key);
            return false;
        }
        out.push_back(s.get<std::string>());
    }
    return true;
}

Decoded DecodeManifest(const std::string& assetName, std::span<const std::uint8_t> payload) {
    std::string error;
    auto j = ParseJson(payload, error);
    if (!j) return Fail(error);
    // contains() comes before the [] access because operator[] on a non-const JSON object inserts
    // a missing key.
    if (!j->is_object() || !j->contains("bundles") || !(*j)["bundles"].is_object())
        return Fail("a manifest needs a \"bundles\" object");
    // Filled completely before any dependency is checked, since a bundle may depend on one that
    // comes later in the object.
    std::map<std::string, AssetBundleManifest::Entry> bundles;
    for (const auto& [name, v] : (*j)["bundles"].items()) {
        if (!v.is_object()) return Fail(fmt::format("manifest entry '{}' must be an object", name));
        AssetBundleManifest::Entry e;
        if (!StringList(v, name, "dependencies", e.dependencies, error) ||
            !StringList(v, name, "allDependencies", e.allDependencies, error))
            return Fail(error);
        bundles.emplace(name, std::move(e));
    }
    // Every name must resolve, and the closure must hold the direct list:
    // loaders trust these lists without checking them again.
    for (const auto& [name, e] : bundles) {
        std::set<std::string> all(e.allDependencies.begin(), e.allDependencies.end());
        for (const auto& d : e.allDependencies) {
            if (!bundles.count(d)) return Fail(fmt::format("bundle '{}' depends on unknown bundle '{}'", name, d));
            if (d == name) return Fail(fmt::format("bundle '{}' depends on itself", name));
        }
        // These names need no lookup in bundles of their own: each must be in the full list, whose
        // names were resolved and compared with the bundle's own name just above. With
        // "dependencies" ["b"] and "allDependencies" ["c"], the entry fails even when both bundles
        // exist.
        for (const auto& d : e.dependencies) {
            if (!all.count(d))
                return Fail(fmt::format("bundle '{}': direct dependency '{}' missing from allDependencies", name, d));
        }
    }
    return {std::make_shared<AssetBundleManifest>(assetName, std::move(bundles)), {}};
}

// ---- textures ----

struct PngHeader {
    // Values as stored in the file, not as decoded: bitDepth is bits per channel, and channels
    // counts the values stored for one pixel.
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, channels = 0;
};

// Reads IHDR ourselves so the decoded size can be checked against the input
// size before libpng allocates anything.
bool ReadPngHeader(std::span<const std::uint8_t> png, PngHeader& h) {
    static const std::uint8_t SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the 8-byte signature and a complete IHDR chunk: length 4, type 4, data 13 and
    // CRC 4. That covers each offset read below, the last being 25. The CRC is not compared here.
    if (png.size() < 33 || std::memcmp(png.data(), SIG, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return false;
    h.width = BeU32(png.data() + 16);
    h.height = BeU32(png.data() + 20);
    h.bitDepth = png[24];
    // PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. A palette image
    // stores one index for each pixel, hence a single channel.
    switch (png[25]) {
    case 0: h.channels = 1; break;
    case 2: h.channels = 3; break;
    case 3: h.channels = 1; break;
    case 4: h.channels = 2; break;
    case 6: h.channels = 4; break;
    default: return false;
    }
    return true;
}

Decoded DecodeTexture(const std::string& assetName, std::span<const std::uint8_t> payload) {
    if (payload.size() < TEXTURE_HEADER_SIZE)
        return Fail(fmt::format("texture data is {} bytes, shorter than its 12-byte header", payload.size()));
    std::uint32_t encoding = LeU32(payload.data());
    std::uint32_t w = LeU32(payload.data() + 4);
    std::uint32_t h = LeU32(payload.data() + 8);
    if (w == 0 || h == 0 || w > MAX_TEXTURE_SIZE || h > MAX_TEXTURE_SIZE)
        return Fail(fmt::format("texture size {}x{} is outside 1..{}", w, h, MAX_TEXTURE_SIZE));
    auto data = payload.subspan(TEXTURE_HEADER_SIZE);
    if (encoding == static_cast<std::uint32_t>(TextureEncoding::Raw)) {
        // Calculated in 64 bits so that the product does not wrap at 32. Raw pixels take four
        // bytes each without row padding, and the length must match exactly: a 2x2 texture needs
        // 16 bytes, which makes a payload of 28 with the header.
        std::uint64_t need = static_cast<std::uint64_t>(w) * h * 4;
        if (data.size() != need)
            return Fail(fmt::format("raw {}x{} texture needs {} pixel bytes, has {}", w, h, need, data.size()));
        return {std::make_shared<Texture2D>(assetName, static_cast<int>(w), static_cast<int>(h),
                                            std::vector<std::uint8_t>(data.begin(), data.end())),
                {}};
    }
    if (encoding == static_cast<std::uint32_t>(TextureEncoding::Png)) {
        int pw = 0, ph = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        if (!DecodePng(data, pw, ph, rgba, error)) return Fail(error);
        // The size is stored twice, in the texture header and in the PNG. When they disagree the
        // texture is refused, so code that reads only the header can rely on its numbers for a
        // texture that decodes.
        if (static_cast<std::uint32_t>(pw) != w || static_cast<std::uint32_t>(ph) != h)
            return Fail(fmt::format("texture header says {}x{}, the PNG is {}x{}", w, h, pw, ph));
        return {std::make_shared<Texture2D>(assetName, pw, ph, std::move(rgba)), {}};
    }
    return Fail(fmt::format("unknown texture encoding {}", encoding));
}

// ---- audio ----

float ToFloat(double v) {
    // Tested before the clamp because std::clamp would let NaN through, all comparisons with NaN
    // being false. Infinities become silence as well, not full scale, while a finite 1.5 becomes
    // 1.0.
    if (!std::isfinite(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -1.0, 1.0));
}

} // namespace

std::optional<TemplateNode> ParseTemplateNode(const nlohmann::json& j, std::string& error) {
    // Starts the depth count at 1 and keeps a half-filled node from getting out: the caller
    // receives a full tree or nothing.
    TemplateNode node;
    if (!ParseNode(j, 1, node, error)) return std::nullopt;
    return node;
}

nlohmann::json ManifestToJson(const std::map<std::string, AssetBundleManifest::Entry>& bundles) {
    json out = json::object();
    // b refers into out, so filling it fills the result. Assigning an object first makes an empty
    // map come out as {"bundles": {}}; a null there would be refused by DecodeManifest.
    json& b = out["bundles"] = json::object();
    for (const auto& [name, e] : bundles) b[name] = {{"dependencies", e.dependencies}, {"allDependencies", e.allDependencies}};
    return out;
}

// The caller must pass width * height * 4 bytes. Nothing is checked here, and DecodeTexture
// refuses a payload whose length does not fit its header.
std::vector<std::uint8_t> EncodeTextureRaw(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out;
    out.reserve(TEXTURE_HEADER_SIZE + rgba.size());
    PutLeU32(out, static_cast<std::uint32_t>(TextureEncoding::Raw));
    PutLeU32(out, static_cast<std::uint32_t>(width));
    PutLeU32(out, static_cast<std::uint32_t>(height));
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodeTexturePng(std::span<const std::uint8_t> png, std::string& error) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // A full decode whose pixels are then thrown away: it shows that the PNG can be read and
    // supplies the size for the header. What gets stored is the PNG as it was passed in, not a new
    // encoding of it.
    if (!DecodePng(png, w, h, rgba, error)) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(TEXTURE_HEADER_SIZE + png.size());
    PutLeU32(out, static_cast<std::uint32_t>(TextureEncoding::Png));
    PutLeU32(out, static_cast<std::uint32_t>(w));
    PutLeU32(out, static_cast<std::uint32_t>(h));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// Decodes to 8-bit RGBA in two stages: checks on the header read by ReadPngHeader, then libpng's
// simplified API. width, height and rgba are assigned only at the very end, so a failure changes
// nothing but error.
bool DecodePng(std::span<const std::uint8_t> png, int& width, int& height, std::vector<std::uint8_t>& rgba,
               std::string& error) {
    PngHeader hdr;
    if (!ReadPngHeader(png, hdr)) {
        error = "not a PNG file (bad signature or header)";
        return false;
    }
    if (hdr.width == 0 || hdr.height == 0 || hdr.width > MAX_TEXTURE_SIZE || hdr.height > MAX_TEXTURE_SIZE) {
        error = fmt::format("PNG size {}x{} is outside 1..{}", hdr.width, hdr.height, MAX_TEXTURE_SIZE);
        return false;
    }
    // Deflate expands at most about 1032:1; a header that claims more image
    // data than the file could hold is a damaged (or hostile) file.
    std::uint64_t rowBytes = (static_cast<std::uint64_t>(hdr.width) * hdr.channels * hdr.bitDepth + 7) / 8 + 1;
    std::uint64_t filtered = rowBytes * hdr.height;
    // For a 100-byte file the limit is 100 * 1032 + 1024 = 104224 bytes. A claimed 200x200 RGBA
    // image with 8 bits per channel needs 801 * 200 = 160200 and is refused before its pixel
    // buffer is allocated.
    if (filtered > static_cast<std::uint64_t>(png.size()) * 1032 + 1024) {
        error = fmt::format("PNG claims {}x{} pixels, more than its {} bytes can hold", hdr.width, hdr.height,
                            png.size());
        return false;
    }
    png_image image;
    // libpng expects the struct to be zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        error = std::string("PNG decode failed: ") + image.message;
        return false;
    }
    // Must be set between the two libpng calls: it selects the output layout, and PNG_IMAGE_SIZE
    // depends on it. With RGBA that is four bytes per pixel, whatever the file itself stores.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        error = std::string("PNG decode failed: ") + image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    rgba = std::move(out);
    return true;
}

bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& png,
               std::string& error) {
    // The length has to match exactly because libpng receives only a pointer to the pixels and
    // would read past the end of a shorter buffer.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "PNG encode: pixel data does not match the size";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer the call writes no image and only reports the required size. The second
    // call then fills a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("PNG encode failed: ") + image.message;
        return false;
    }
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("PNG encode failed: ") + image.message;
        return false;
    }
    // size now holds the number of bytes actually written, so any surplus is cut off.
    png.resize(size);
    return true;
}

// Walks the RIFF chunks first and interprets the samples afterwards, so the format chunk may come
// before or after the data. True has two meanings: either samples is filled with interleaved
// values from -1 to 1 and info.decoded is set, or the encoding is not handled here, samples is
// empty and info only describes the sound. Callers have to look at info.decoded to tell them
// apart.
bool DecodeWav(std::span<const std::uint8_t> wav, AudioClip::Info& info, std::vector<float>& samples,
               std::string& error) {
    // The RIFF size in bytes 4 to 7 is not used; the limits come from the length of the span.
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFmt = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0, byteRate = 0;
    std::optional<std::uint32_t> factFrames;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t pos = 12;
    // pos stays at or below wav.size(), so the unsigned subtraction cannot wrap. Up to 7 bytes
    // left at the end cannot hold a chunk header and are ignored.
    while (wav.size() - pos >= 8) {
        const std::uint8_t* c = wav.data() + pos;
        std::uint32_t size = LeU32(c + 4);
        pos += 8;
        // Written as a subtraction because pos + size could wrap where size_t has 32 bits. The
        // subspan and the reads of the chunk body below depend on this check.
        if (size > wav.size() - pos) {
            error = fmt::format("WAV chunk '{}' ({} bytes) runs past the end of the file",
                                std::string(reinterpret_cast<const char*>(c), 4), size);
            return false;
        }
        auto body = wav.subspan(pos, size);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "WAV format chunk is shorter than 16 bytes";
                return false;
            }
            format = LeU16(body.data());
            channels = LeU16(body.data() + 2);
            rate = LeU32(body.data() + 4);
            byteRate = LeU32(body.data() + 8);
            blockAlign = LeU16(body.data() + 12);
            bits = LeU16(body.data() + 14);
            // Bytes 24 and 25 begin the sub-format identifier, which for PCM and float carries the
            // plain format code, 1 or 3. The size test keeps the read inside the chunk.
            if (format == 0xFFFE && size >= 26) format = LeU16(body.data() + 24);  // extensible: sub-format
            haveFmt = true;
        } else if (std::memcmp(c, "fact", 4) == 0 && size >= 4) {
            factFrames = LeU32(body.data());  // sample frames of a compressed file
        } else if (std::memcmp(c, "data", 4) == 0 && !haveData) {
            // The first data chunk wins and later ones are skipped, whereas a second format chunk
            // would overwrite the first.
            data = body;
            haveData = true;
        }
        pos += size;
        // A 5-byte chunk takes up 6 bytes, for example. The pad byte may be missing at the very
        // end of the file, hence the test against the size.
        if (size % 2 == 1 && pos < wav.size()) ++pos;  // chunks are padded to even sizes
    }
    if (!haveFmt || !haveData) {
        // When both chunks are missing, it is the format chunk that gets reported.
        error = haveFmt ? "WAV file has no data chunk" : "WAV file has no format chunk";
        return false;
    }
    if (channels == 0 || rate == 0 || blockAlign == 0) {
        error = fmt::format("WAV format is unusable ({} channels, {} Hz, block size {})", channels, rate, blockAlign);
        return false;
    }
    info = AudioClip::Info{};
    info.channels = channels;
    info.frequency = static_cast<int>(std::min<std::uint32_t>(rate, INT32_MAX));
    info.bitsPerSample = bits;
    // Counts whole frames only: 10 data bytes with a block size of 4 give 2 frames, and the last 2
    // bytes are ignored. For sounds that are not decoded the number is replaced below.
    info.frames = static_cast<std::int64_t>(data.size() / blockAlign);
    samples.clear();
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && (bits == 32 || bits == 64);
    // The loop below steps by bytesPer and does not consult blockAlign, so the two must agree or
    // it could run past the data. 24-bit stereo needs a block size of 2 * 24 / 8 = 6; with 8 the
    // sound is kept undecoded.
    if ((!pcm && !flt) || static_cast<std::uint32_t>(blockAlign) != static_cast<std::uint32_t>(channels) * bits / 8) {
        // A sound kept as bytes but not decoded. Its length comes from the
        // "fact" chunk, or else from the byte rate.
        if (factFrames) info.frames = *factFrames;
        else if (byteRate > 0) info.frames = static_cast<std::int64_t>(data.size()) * rate / byteRate;
        else info.frames = 0;
        return true;
    }
    const std::size_t bytesPer = bits / 8;
    const std::size_t count = static_cast<std::size_t>(info.frames) * channels;
    samples.resize(count);
    const std::uint8_t* p = data.data();
    for (std::size_t i = 0; i < count; ++i, p += bytesPer) {
        double v = 0;
        if (flt && bits == 32) {
            float f;
            // memcpy, because the sample need not be aligned for a float inside the file.
            std::memcpy(&f, p, 4);
            v = f;
        } else if (flt) {
            double d;
            std::memcpy(&d, p, 8);
            v = d;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives 127 /
            // 128 = 0.9921875.
            v = (static_cast<int>(p[0]) - 128) / 128.0;
        } else if (bits == 16) {
            // The cast to a signed type restores the sign: FF FF is read as 65535, becomes -1 and
            // gives -1 / 32768.
            v = static_cast<std::int16_t>(LeU16(p)) / 32768.0;
        } else if (bits == 24) {
            // The three bytes go into the top of a 32-bit word, so that the sign bit lands in bit
            // 31 and the right shift by 8 extends it. FF FF FF becomes 0xFFFFFF00, which is -256,
            // and then -1.
            std::int32_t s = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >> 8;
            v = s / 8388608.0;
        } else {
            v = static_cast<std::int32_t>(LeU32(p)) / 2147483648.0;
        }
        samples[i] = ToFloat(v);
    }
    info.decoded = true;
    return true;
}

std::vector<std::uint8_t> MakeWavPcm16(int channels, int frequency, std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk, 8
    // for the data chunk header, then the samples. Three mono samples take 6 bytes, so this writes
    // 42 and the file has 50.
    PutLeU32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLeU32(out, 16);
    PutLeU16(out, 1);
    PutLeU16(out, static_cast<std::uint16_t>(channels));
    PutLeU32(out, static_cast<std::uint32_t>(frequency));
    // Byte rate, followed by the block size: 44100 Hz stereo gives 176400 and 4. The block size
    // must be channels * 2, or DecodeWav would not decode the result.
    PutLeU32(out, static_cast<std::uint32_t>(frequency * channels * 2));
    PutLeU16(out, static_cast<std::uint16_t>(channels * 2));
    PutLeU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLeU32(out, dataSize);
    // Samples are expected interleaved by channel. At two bytes each the chunk length is always
    // even, so no pad byte is needed.
    for (std::int16_t s : samples) PutLeU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// payload is only borrowed during the call: the decoders copy what they keep, so the bundle's
// bytes may be released afterwards. assetName becomes the object's name unless a template,
// material, shader or variant collection carries a non-empty name of its own.
Decoded DecodeAsset(AssetKind kind, const std::string& assetName, std::span<const std::uint8_t> payload) {
    switch (kind) {
    case AssetKind::Text:
    case AssetKind::Bytes:
        return {std::make_shared<TextAsset>(assetName, std::vector<std::uint8_t>(payload.begin(), payload.end()), kind),
                {}};
    case AssetKind::Texture: return DecodeTexture(assetName, payload);
    // The encoded bytes are kept next to the samples, so a sound in an encoding that DecodeWav
    // does not decode still carries its data.
    case AssetKind::Audio: {
        AudioClip::Info info;
        std::vector<float> samples;
        std::string error;
        if (!DecodeWav(payload, info, samples, error)) return Fail(error);
        return {std::make_shared<AudioClip>(assetName, info, std::move(samples),
                                            std::vector<std::uint8_t>(payload.begin(), payload.end())),
                {}};
    }
    case AssetKind::ObjectTemplate: return DecodeTemplate(assetName, payload);
    case AssetKind::Material: return DecodeMaterial(assetName, payload);
    case AssetKind::Shader: return DecodeShader(assetName, payload);
    case AssetKind::ShaderVariants: return DecodeShaderVariants(assetName, payload);
    case AssetKind::Manifest: return DecodeManifest(assetName, payload);
    }
    // Reached when kind holds a number that matches no case, which an enum cast from stored data
    // can do. Without a default label, compilers can warn when a new kind is not handled above.
    return Fail(fmt::format("unknown asset kind {}", static_cast<int>(kind)));
}

} // namespace Host::BundleCodec
