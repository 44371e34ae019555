/*
 * Builds bundle files from a JSON description or a folder of scripts, and zip archives from a
 * folder tree. Build and PackScripts work in two phases: a Planner reads the sources into a Plan
 * held in memory, then WritePlan checks that plan as a whole and writes it. Problems are collected
 * in a shared Result, so that one run can report several, and WritePlan is called if the result is
 * still ok. ResolveDependencies computes the manifest's dependency lists, and ScriptBundleFor
 * names the bundle and asset of a script. PackZip stands apart and reports through a bool and an
 * error text.
 */
#include "host/bundle/Packer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <fmt/format.h>
#include <unistd.h>
#include <zip.h>

#include "host/Log.h"
#include "host/LetterCase.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/BundleFormat.h"
#include "host/JsonRead.h"

namespace Host {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Result = BundlePacker::Result;

// Used when a description names no platform. PackScripts keeps it too, so the name check in
// CheckPathClashes runs against it there.
constexpr const char* DEFAULT_PLATFORM = "Android";

// Logs and records the message but does not stop anything: the caller has to return or continue by
// itself, and the recorded error later keeps Build and PackScripts from writing.
void Error(Result& r, std::string message) {
    Debug::LogError("pack: " + message);
    r.errors.push_back(std::move(message));
}

void Warning(Result& r, std::string message) {
    Debug::LogWarning("pack: " + message);
    r.warnings.push_back(std::move(message));
}

// Returns none for a missing path, a folder or a failed read. An empty file is a success with an
// empty vector, so callers must test the optional and not the size.
std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Write to a temporary beside the target, then rename: a reader never sees a
// half-written bundle.
bool WriteFileAtomic(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // A failure here is not tested; it shows up as a failure to create the temporary just below.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    // The process id keeps two packers that write the same target from sharing a temporary.
    // Staying in the target's folder also keeps the rename within one file system.
    tmp += fmt::format(".tmp-{}", static_cast<long>(::getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + tmp.string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that an error in writing buffered data is noticed while the
        // temporary can still be dropped. The enclosing block closes the file ahead of the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is built before the temporary is removed, because remove reuses ec and would
        // overwrite the reason.
        error = fmt::format("cannot replace {}: {}", path.string(), ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Bundle names become paths under the output folder, so what could leave that folder or give an
// odd path is refused: "..", a leading slash, empty parts. Single slashes inside are allowed, as
// in "ui/wait". On false, why holds the reason for the caller's message.
bool ValidBundleName(const std::string& name, std::string& why) {
    if (name.empty()) {
        why = "empty name";
        return false;
    }
    for (char c : name) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            why = "back-slash or control character in the name";
            return false;
        }
    }
    if (name.front() == '/' || name.back() == '/') {
        why = "the name starts or ends with '/'";
        return false;
    }
    std::size_t start = 0;
    // Visits the parts between slashes. For "a//b" the second round has start 2 and finds the
    // slash at 2, so the part is empty and the name is refused. For "a/b" the parts are "a" and
    // "b", then start is 4, past the size of 3, and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            why = "empty, '.' or '..' path part";
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<AssetKind> KindFromExtension(const std::string& file) {
    static const std::vector<std::pair<std::string, AssetKind>> table{
        {".txt", AssetKind::Text},     {".json", AssetKind::Text},     {".csv", AssetKind::Text},
        {".xml", AssetKind::Text},     {".bytes", AssetKind::Bytes},   {".png", AssetKind::Texture},
        {".wav", AssetKind::Audio},    {".prefab", AssetKind::ObjectTemplate},
        {".mat", AssetKind::Material}, {".shader", AssetKind::Shader}, {".shadervariants", AssetKind::ShaderVariants},
    };
    // The comparison is against the end of the lower-cased name, so "Icon.PNG" is a texture. The
    // name must be longer than the extension: a file called just ".txt" gets no kind. Table order
    // does not matter, since "x.shadervariants" does not end in ".shader".
    std::string lower = LetterCase::ToLower(file);
    for (const auto& [ext, kind] : table)
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return kind;
    return std::nullopt;
}

// One bundle as it will be written. The assets hold finished payloads, and their order here
// becomes the order in the file.
struct PlannedBundle {
    std::vector<std::string> dependencies;
    std::vector<BundleFormat::InputAsset> assets;
    std::map<std::string, std::string> lowerNames;  // lower-case asset name -> name, to refuse case clashes
};

// What a run is going to write, gathered completely before the output folder is touched.
struct Plan {
    std::string platform = DEFAULT_PLATFORM;
    // The map gives a fixed output order by name, and pointers to its elements stay valid while
    // further bundles are added, which the pointers returned by NewBundle rely on.
    std::map<std::string, PlannedBundle> bundles;
    // Starts as an empty object, so that a build without mappings writes {} and not null.
    json mapping = json::object();
};

// Fills a Plan from JSON specs, folders and scripts. Its methods report into the Result and skip
// the item at fault, so the plan may be incomplete and should be written only if the result is ok.
// The Result is held by reference and must outlive the planner.
class Planner {
public:
    Planner(Result& result, fs::path baseDir) : m_r(result), m_base(std::move(baseDir)) {}

    fs::path Resolve(const std::string& p) const {
        fs::path path(p);
        return path.is_absolute() ? path : m_base / path;
    }

    // Returns the existing bundle if the exact name is already planned, else creates it. Null
    // means the name was refused and the error is already recorded. "UI/wait" after "ui/wait" is
    // refused, because the two would be one file on a file system that ignores case.
    PlannedBundle* NewBundle(Plan& plan, const std::string& name) {
        std::string why;
        if (!ValidBundleName(name, why)) {
            Error(m_r, fmt::format("bundle '{}': invalid bundle name ({})", name, why));
            return nullptr;
        }
        if (plan.bundles.count(name)) return &plan.bundles[name];
        for (const auto& [other, b] : plan.bundles) {
            if (LetterCase::ToLower(other) == LetterCase::ToLower(name)) {
                Error(m_r, fmt::format("bundles '{}' and '{}' differ only in letter case", other, name));
                return nullptr;
            }
        }
        return &plan.bundles[name];
    }

    // The common last step for assets from descriptions, folders and scripts: checks the name,
    // then test-decodes the payload, then stores it. The payload must already be in its encoded
    // form.
    bool AddPayload(Plan& plan, const std::string& bundleName, PlannedBundle& b, const std::string& assetName,
                    AssetKind kind, std::vector<std::uint8_t> payload, const std::string& origin) {
        if (assetName.empty()) {
            Error(m_r, fmt::format("bundle '{}': an asset from {} has no name", bundleName, origin));
            return false;
        }
        // The name is taken before the payload is checked, so a second asset with the same name is
        // reported as a clash even if the first one fails to decode.
        auto [it, fresh] = b.lowerNames.emplace(LetterCase::ToLower(assetName), assetName);
        if (!fresh) {
            Error(m_r, fmt::format("bundle '{}': assets '{}' and '{}' clash (names differ at most in letter case)",
                                   bundleName, it->second, assetName));
            return false;
        }
        // Decoding here catches broken JSON, PNG and WAV data at pack time,
        // with the file named, instead of at load time on the device.
        auto decoded = BundleCodec::DecodeAsset(kind, assetName, payload);
        if (!decoded.object) {
            Error(m_r, fmt::format("bundle '{}': asset '{}' ({}, from {}): {}", bundleName, assetName,
                                   ToString(kind), origin, decoded.error));
            return false;
        }
        (void)plan;
        // The decoded object served as a check and is dropped; what goes into the bundle is the
        // encoded payload.
        b.assets.push_back({assetName, kind, std::move(payload)});
        return true;
    }

    // Keys are unique over the whole build, not per bundle. Without this test the assignment below
    // would silently replace the earlier target.
    bool AddMapping(Plan& plan, const std::string& key, const std::string& bundleName, const std::string& assetName) {
        if (plan.mapping.contains(key)) {
            Error(m_r, fmt::format("mapping key '{}' is given twice", key));
            return false;
        }
        plan.mapping[key] = {{"bundleName", bundleName}, {"assetName", assetName}};
        return true;
    }

    // Accepts one key or an array of keys for the same target. For a mapping on the bundle itself
    // AddBundle passes an empty assetName.
    bool AddMappings(Plan& plan, const json& spec, const std::string& bundleName, const std::string& assetName,
                     const std::string& ctx) {
        if (spec.is_string()) return AddMapping(plan, spec.get<std::string>(), bundleName, assetName);
        if (spec.is_array()) {
            bool ok = true;
            for (const auto& k : spec) {
                if (!k.is_string()) {
                    Error(m_r, ctx + ": \"mapping\" entries must be strings");
                    return false;
                }
                // AddMapping stands before && so that it still runs after an earlier key has
                // failed; the other way round, later duplicates would go unreported.
                ok = AddMapping(plan, k.get<std::string>(), bundleName, assetName) && ok;
            }
            return ok;
        }
        Error(m_r, ctx + ": \"mapping\" must be a string or an array of strings");
        return false;
    }

    // Texture payload from a PNG file or an inline {"width", "height", "rgba"} description.
    std::optional<std::vector<std::uint8_t>> TexturePayload(const json& a, const std::vector<std::uint8_t>* png,
                                                            const std::string& ctx) {
        // If "encoding" is present but not a string, value throws a json exception, which Build
        // catches and records.
        std::string encoding = a.value("encoding", std::string("png"));
        if (encoding != "png" && encoding != "raw") {
            Error(m_r, ctx + ": \"encoding\" must be \"png\" or \"raw\"");
            return std::nullopt;
        }
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        // A null png means the pixels are inline. AddAsset passes null just for a "json" source,
        // which is why a["json"] can be read below without asking whether it exists.
        if (png) {
            // A PNG file that stays PNG is wrapped as it is, without being decoded and encoded
            // again here. "raw" needs the pixels, so that case goes on to DecodePng.
            if (encoding == "png") {
                auto payload = BundleCodec::EncodeTexturePng(*png, error);
                if (!payload) Error(m_r, ctx + ": " + error);
                return payload;
            }
            if (!BundleCodec::DecodePng(*png, w, h, rgba, error)) {
                Error(m_r, ctx + ": " + error);
                return std::nullopt;
            }
        } else {
            const json& j = a["json"];
            // The contains tests must come first: operator[] on a const json object requires the
            // key to exist.
            if (!j.is_object() || !j.contains("width") || !j.contains("height") || !j.contains("rgba") ||
                !j["width"].is_number_integer() || !j["height"].is_number_integer() || !j["rgba"].is_array()) {
                Error(m_r, ctx + ": an inline texture needs integer \"width\", \"height\" and an \"rgba\" array");
                return std::nullopt;
            }
            w = j["width"].get<int>();
            h = j["height"].get<int>();
            for (const auto& v : j["rgba"]) {
                if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 255) {
                    Error(m_r, ctx + ": \"rgba\" holds values 0..255");
                    return std::nullopt;
                }
                rgba.push_back(static_cast<std::uint8_t>(v.get<int>()));
            }
            // Four values per pixel: 2x3 needs 24. Both sides are widened before multiplying, so
            // large dimensions do not overflow int.
            if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
                Error(m_r, ctx + fmt::format(": {}x{} needs {} rgba values", w, h, static_cast<long long>(w) * h * 4));
                return std::nullopt;
            }
        }
        if (encoding == "raw") return BundleCodec::EncodeTextureRaw(w, h, rgba);
        // Reached by inline pixels with "png" encoding, which are compressed first and then
        // wrapped in the same way as a PNG file.
        std::vector<std::uint8_t> encoded;
        if (!BundleCodec::EncodePng(w, h, rgba, encoded, error)) {
            Error(m_r, ctx + ": " + error);
            return std::nullopt;
        }
        auto payload = BundleCodec::EncodeTexturePng(encoded, error);
        if (!payload) Error(m_r, ctx + ": " + error);
        return payload;
    }

    // Turns one asset description into a payload: picks the single source, settles name and kind,
    // encodes, then hands over to AddPayload. An error skips this asset alone, and the caller goes
    // on with the next one.
    void AddAsset(Plan& plan, const std::string& bundleName, PlannedBundle& b, const json& a, std::size_t index) {
        std::string ctx = fmt::format("bundle '{}': asset #{}", bundleName, index + 1);
        if (!a.is_object()) {
            Error(m_r, ctx + ": must be an object");
            return;
        }
        // Counts the sources, so that giving none and giving two are refused by the same test.
        int sources = (a.contains("file") ? 1 : 0) + (a.contains("text") ? 1 : 0) + (a.contains("json") ? 1 : 0);
        if (sources != 1) {
            Error(m_r, ctx + ": give exactly one of \"file\", \"text\" or \"json\"");
            return;
        }
        if (a.contains("name") && !a["name"].is_string()) {
            Error(m_r, ctx + ": \"name\" must be a string");
            return;
        }
        std::string name = a.value("name", std::string());
        std::optional<AssetKind> kind;
        if (a.contains("kind")) {
            // The kind is assigned inside the condition, after the string test that get needs.
            // Manifest parses as a kind but is refused here, because WritePlan creates the
            // manifest itself.
            if (!a["kind"].is_string() || !(kind = ParseAssetKind(a["kind"].get<std::string>())) ||
                *kind == AssetKind::Manifest) {
                Error(m_r, ctx + ": unknown \"kind\" (text, bytes, texture, audio, template, material, shader, "
                                 "shadervariants)");
                return;
            }
        }
        std::vector<std::uint8_t> payload;
        std::string origin;
        std::optional<std::vector<std::uint8_t>> fileBytes;
        if (a.contains("file")) {
            if (!a["file"].is_string()) {
                Error(m_r, ctx + ": \"file\" must be a string");
                return;
            }
            fs::path path = Resolve(a["file"].get<std::string>());
            origin = path.string();
            // Recorded before the read, so that a file that cannot be read is still listed among
            // the inputs.
            m_r.inputs.push_back(origin);
            fileBytes = ReadBytes(path);
            if (!fileBytes) {
                Error(m_r, ctx + ": cannot read file " + origin);
                return;
            }
            if (name.empty()) name = path.filename().string();
            // An explicit "kind" wins over the extension, and a file with an unknown extension is
            // packed as plain bytes.
            if (!kind) kind = KindFromExtension(path.filename().string()).value_or(AssetKind::Bytes);
        } else if (a.contains("text")) {
            if (!a["text"].is_string()) {
                Error(m_r, ctx + ": \"text\" must be a string");
                return;
            }
            origin = "inline text";
            std::string t = a["text"].get<std::string>();
            fileBytes = std::vector<std::uint8_t>(t.begin(), t.end());
            if (!kind) kind = AssetKind::Text;
        } else {
            origin = "inline JSON";
            // Inline JSON has no file name to derive a kind from, so the description must state
            // one.
            if (!kind) {
                Error(m_r, ctx + ": inline \"json\" needs a \"kind\"");
                return;
            }
            // For a texture the JSON describes pixels and is left to TexturePayload, with
            // fileBytes unset. For other kinds its serialized text is the payload.
            if (*kind != AssetKind::Texture) {
                std::string t = a["json"].dump();
                fileBytes = std::vector<std::uint8_t>(t.begin(), t.end());
            }
        }
        // Later messages use the asset's name, which is easier to find in a description than its
        // number. An empty name keeps the number until AddPayload refuses it.
        if (!name.empty()) ctx = fmt::format("bundle '{}': asset '{}'", bundleName, name);
        if (*kind == AssetKind::Texture) {
            auto tex = TexturePayload(a, fileBytes ? &*fileBytes : nullptr, ctx);
            if (!tex) return;
            payload = std::move(*tex);
        } else {
            // fileBytes is set on this path: the one case that leaves it empty is inline JSON for
            // a texture.
            payload = std::move(*fileBytes);
        }
        // Mappings are added after the asset was accepted, so no key is recorded for an asset that
        // was refused.
        if (!AddPayload(plan, bundleName, b, name, *kind, std::move(payload), origin)) return;
        if (a.contains("mapping")) AddMappings(plan, a["mapping"], bundleName, name, ctx);
    }

    // Rewrites the matching files as asset descriptions and passes them to AddAsset, so that
    // folder contents go through the same checks as assets listed by hand.
    void AddFolder(Plan& plan, const std::string& bundleName, PlannedBundle& b, const json& f) {
        std::string ctx = fmt::format("bundle '{}': folder", bundleName);
        if (!f.is_object() || !f.contains("path") || !f["path"].is_string()) {
            Error(m_r, ctx + ": needs a string \"path\"");
            return;
        }
        fs::path dir = Resolve(f["path"].get<std::string>());
        ctx += " " + dir.string();
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            Error(m_r, ctx + ": not a folder");
            return;
        }
        std::optional<AssetKind> kind;
        if (f.contains("kind") && (!f["kind"].is_string() || !(kind = ParseAssetKind(f["kind"].get<std::string>())) ||
                                   *kind == AssetKind::Manifest)) {
            Error(m_r, ctx + ": unknown \"kind\"");
            return;
        }
        bool recursive = f.value("recursive", false);
        bool strip = f.value("stripExtension", false);
        std::string prefix = f.value("mappingPrefix", std::string());
        // Presence of the key decides, not its value: an empty "mappingPrefix" still maps the
        // files, under their bare names.
        bool mapped = f.contains("mappingPrefix");
        m_r.inputs.push_back(dir.string());
        std::vector<fs::path> files;
        auto collect = [&](const fs::directory_entry& e) {
            std::string fname = e.path().filename().string();
            if (!fname.empty() && fname[0] == '.') return;
            // Subfolders are recorded as inputs as well, in addition to the files in them.
            if (e.is_regular_file()) files.push_back(e.path());
            else if (e.is_directory() && recursive) m_r.inputs.push_back(e.path().string());
        };
        if (recursive)
            for (const auto& e : fs::recursive_directory_iterator(dir, ec)) collect(e);
        else
            for (const auto& e : fs::directory_iterator(dir, ec)) collect(e);
        // Directory iteration has no defined order; sorting gives the same asset order for the
        // same tree.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::string rel = fs::relative(file, dir).generic_string();
            std::string name = rel;
            if (strip) {
                auto slash = name.rfind('/');
                auto dot = name.rfind('.');
                // Cuts at the last dot if it belongs to the file name and does not start it. For
                // "v1.2/a.png" the slash is at 4 and the dot at 6, giving "v1.2/a". For
                // "v1.2/readme" the dot at 2 is before the slash, so the name stays whole.
                if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) name.resize(dot);
            }
            // The kind is still derived from "file", so stripping the extension from the name does
            // not affect it. Two files such as a.png and a.txt then share the name "a" and are
            // refused as a clash.
            json a = {{"file", file.string()}, {"name", name}};
            if (kind) a["kind"] = ToString(*kind);
            if (mapped) a["mapping"] = prefix + name;
            AddAsset(plan, bundleName, b, a, b.assets.size());
        }
    }

    // Plans one bundle with its dependencies, assets, folders and mapping. Whether the
    // dependencies exist is not checked here, because the bundles they name may be added later;
    // ResolveDependencies does that on the full set.
    void AddBundle(Plan& plan, const std::string& name, const json& spec) {
        std::string ctx = fmt::format("bundle '{}'", name);
        if (!spec.is_object()) {
            Error(m_r, ctx + ": must be an object");
            return;
        }
        PlannedBundle* b = NewBundle(plan, name);
        if (!b) return;
        if (name != LetterCase::ToLower(name))
            Warning(m_r, ctx + ": the name has upper-case letters; loaders compare bundle names ignoring case");
        if (spec.contains("dependencies")) {
            const json& deps = spec["dependencies"];
            if (!deps.is_array()) {
                Error(m_r, ctx + ": \"dependencies\" must be an array");
            } else {
                for (const auto& d : deps) {
                    if (!d.is_string()) {
                        Error(m_r, ctx + ": dependency names are strings");
                        continue;
                    }
                    std::string dep = d.get<std::string>();
                    // Repeats are dropped with a warning instead of being written, because Parse
                    // refuses a bundle that lists a dependency twice.
                    if (std::find(b->dependencies.begin(), b->dependencies.end(), dep) != b->dependencies.end()) {
                        Warning(m_r, ctx + ": dependency '" + dep + "' listed twice");
                        continue;
                    }
                    b->dependencies.push_back(dep);
                }
            }
        }
        if (spec.contains("assets")) {
            if (!spec["assets"].is_array()) Error(m_r, ctx + ": \"assets\" must be an array");
            else
                for (std::size_t i = 0; i < spec["assets"].size(); ++i) AddAsset(plan, name, *b, spec["assets"][i], i);
        }
        if (spec.contains("folders")) {
            if (!spec["folders"].is_array()) Error(m_r, ctx + ": \"folders\" must be an array");
            else
                for (const auto& f : spec["folders"]) AddFolder(plan, name, *b, f);
        }
        if (spec.contains("mapping")) AddMappings(plan, spec["mapping"], name, "", ctx);
    }

    // Packs the .lua files under dir, grouped into bundles by folder as ScriptBundleFor decides.
    // Bundles from the description with the same name are extended, not replaced, which works
    // because Build handles "bundles" first.
    void AddScripts(Plan& plan, const fs::path& dir) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            Error(m_r, "script folder " + dir.string() + " is not a folder");
            return;
        }
        m_r.inputs.push_back(dir.string());
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::string fname = it->path().filename().string();
            if (!fname.empty() && fname[0] == '.') {
                // Skipping the entry alone would still descend into it; this keeps the contents of
                // dot folders out.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory()) m_r.inputs.push_back(it->path().string());
            else if (it->is_regular_file() && fname.size() > 4 && fname.compare(fname.size() - 4, 4, ".lua") == 0)
                files.push_back(it->path());
        }
        // Sorted by the lower-cased path: the asset order follows the lower-case names written.
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return LetterCase::ToLower(a.generic_string()) < LetterCase::ToLower(b.generic_string());
        });
        std::map<std::string, std::string> origins;  // bundle/asset -> script, to name both sides of a clash
        for (const auto& file : files) {
            std::string rel = fs::relative(file, dir).generic_string();
            auto [bundleName, assetName] = BundlePacker::ScriptBundleFor(rel);
            // The part of rel before the last slash, or an empty string for a script directly in
            // dir.
            auto folder = rel.substr(0, rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/'));
            if (folder.find('.') != std::string::npos)
                Warning(m_r, "script folder '" + folder + "' has a '.' in its name; modules in it cannot be required");
            std::string key = bundleName + "/" + assetName;
            // Different folders can give one bundle: "a/b/x.lua" and "a_b/x.lua" both become
            // x.lua.bytes in lua/lua_a_b. AddPayload would refuse this too, but it could not name
            // the first script.
            if (auto it = origins.find(key); it != origins.end()) {
                Error(m_r, fmt::format("scripts '{}' and '{}' both pack to '{}' in bundle '{}'", it->second, rel,
                                       assetName, bundleName));
                continue;
            }
            origins.emplace(key, rel);
            PlannedBundle* b = plan.bundles.count(bundleName) ? &plan.bundles[bundleName] : NewBundle(plan, bundleName);
            if (!b) continue;
            auto bytes = ReadBytes(file);
            m_r.inputs.push_back(file.string());
            if (!bytes) {
                Error(m_r, "cannot read script " + file.string());
                continue;
            }
            // Precompiled chunks start with an escape byte; the script host
            // loads text only, so they are refused here already.
            if (!bytes->empty() && (*bytes)[0] == 0x1b) {
                Error(m_r, "script " + file.string() + " is precompiled bytecode; only script text can be packed");
                continue;
            }
            AddPayload(plan, bundleName, *b, assetName, AssetKind::Bytes, std::move(*bytes), file.string());
        }
    }

private:
    Result& m_r;
    fs::path m_base;
};

// A bundle file and a folder of bundle files cannot share a path.
void CheckPathClashes(Result& r, const Plan& plan) {
    std::map<std::string, std::string> lower;
    for (const auto& [name, b] : plan.bundles) lower.emplace(LetterCase::ToLower(name), name);
    // In the sorted map, the names inside a folder directly follow the folder's prefix. For "ui"
    // the search starts at "ui/" and lands on "ui/wait" if that exists, which is a clash.
    // "ui_main" does not begin with "ui/" and is no clash.
    for (const auto& [lname, name] : lower) {
        auto it = lower.lower_bound(lname + "/");
        if (it != lower.end() && it->first.compare(0, lname.size() + 1, lname + "/") == 0)
            Error(r, fmt::format("bundle '{}' would be both a file and the folder of bundle '{}'", name, it->second));
    }
    std::string lp = LetterCase::ToLower(plan.platform);
    // The manifest bundle and the mapping file are written under the platform name, so for
    // "Android" a bundle called "android" or "android.json" would collide with them.
    if (lower.count(lp) || lower.count(lp + ".json"))
        Error(r, fmt::format("a bundle is named like the manifest bundle or mapping file '{}'", plan.platform));
}

// Checks the plan as a whole, then writes it. Order matters: the checks that can refuse the plan
// come before the output folder is cleaned, so a refused plan leaves earlier output in place.
bool WritePlan(Result& r, const Plan& plan, const fs::path& out, bool withManifest, bool clean) {
    std::map<std::string, AssetBundleManifest::Entry> manifest;
    if (withManifest) {
        std::map<std::string, std::vector<std::string>> direct;
        for (const auto& [name, b] : plan.bundles) direct[name] = b.dependencies;
        std::string error;
        // Uses the names exactly as given: a dependency that differs from its bundle in letter
        // case counts as unknown.
        auto resolved = BundlePacker::ResolveDependencies(direct, error);
        if (!resolved) {
            Error(r, error);
            return false;
        }
        manifest = std::move(*resolved);
        for (const auto& [key, value] : plan.mapping.items()) {
            const std::string bundle = value["bundleName"].get<std::string>();
            if (!plan.bundles.count(bundle)) Error(r, fmt::format("mapping '{}' names unknown bundle '{}'", key, bundle));
        }
    }
    CheckPathClashes(r, plan);
    if (!r.ok()) return false;

    std::error_code ec;
    // Removes everything inside the output folder, including files that no plan of this packer
    // wrote, but keeps the folder itself.
    if (clean && fs::exists(out, ec)) {
        for (const auto& e : fs::directory_iterator(out, ec)) fs::remove_all(e.path(), ec);
    }
    fs::create_directories(out, ec);
    // A failed write is recorded and the remaining files are still tried. Slashes in rel become
    // subfolders, which WriteFileAtomic creates.
    auto emit = [&](const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        fs::path path = out / rel;
        if (!WriteFileAtomic(path, bytes, error)) Error(r, error);
        else r.outputs.push_back(path.string());
    };
    for (const auto& [name, b] : plan.bundles) emit(name, BundleFormat::Write(name, b.dependencies, b.assets));
    if (withManifest) {
        std::string text = BundleCodec::ManifestToJson(manifest).dump(1, '\t');
        // The manifest is an ordinary bundle with one asset and no dependencies, named after the
        // platform. It is written after the bundles it describes.
        emit(plan.platform,
             BundleFormat::Write(plan.platform, {},
                                 {{AssetBundleManifest::ASSET_NAME, AssetKind::Manifest,
                                   std::vector<std::uint8_t>(text.begin(), text.end())}}));
        std::string mapping = plan.mapping.dump(1, '\t') + "\n";
        emit(plan.platform + ".json", std::vector<std::uint8_t>(mapping.begin(), mapping.end()));
    }
    return r.ok();
}

} // namespace

// Derives names from the path alone: "UI/Common/Panel.lua" goes to bundle "lua/lua_ui_common" as
// "panel.lua.bytes", and a top-level "main.lua" to "lua/lua" as "main.lua.bytes". Path separators
// inside the folder become underscores, so nested folders do not give nested bundles.
std::pair<std::string, std::string> BundlePacker::ScriptBundleFor(const std::string& relativePath) {
    std::string rel = relativePath;
    for (char& c : rel)
        if (c == '\\') c = '/';
    auto slash = rel.rfind('/');
    std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash);
    std::string file = slash == std::string::npos ? rel : rel.substr(slash + 1);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".lua") == 0) file.resize(file.size() - 4);
    std::string bundle = "lua/lua";
    if (!folder.empty()) {
        std::replace(folder.begin(), folder.end(), '/', '_');
        bundle += "_" + folder;
    }
    return {LetterCase::ToLower(bundle), LetterCase::ToLower(file) + ".lua.bytes"};
}

// Returns the direct and the transitive dependencies of the given bundles. Unknown names are
// refused first, because the searches below look names up with at, which throws on a missing key.
// On failure the result is none and error says why.
std::optional<std::map<std::string, AssetBundleManifest::Entry>> BundlePacker::ResolveDependencies(
    const std::map<std::string, std::vector<std::string>>& direct, std::string& error) {
    for (const auto& [name, deps] : direct) {
        for (const auto& d : deps) {
            if (!direct.count(d)) {
                error = fmt::format("bundle '{}' depends on unknown bundle '{}'", name, d);
                return std::nullopt;
            }
        }
    }
    // Cycle check: depth-first search with an explicit path so the message can
    // show the whole loop.
    enum class Mark { None, Active, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) -> bool {
        // The reference stays valid while the recursion adds further marks, because std::map does
        // not move its elements.
        Mark& m = marks[n];
        // A finished bundle is not searched again, so shared dependencies cost one visit.
        if (m == Mark::Done) return true;
        // Meeting a bundle that is still on the path closes a loop. With x -> a -> b -> a the path
        // is x, a, b; the search starts at a, so the message reads "a -> b -> a" and leaves out x.
        // A bundle that depends on itself is caught in the same way.
        if (m == Mark::Active) {
            auto start = std::find(path.begin(), path.end(), n);
            std::string loop;
            for (auto it = start; it != path.end(); ++it) loop += *it + " -> ";
            error = "dependency cycle: " + loop + n;
            return false;
        }
        m = Mark::Active;
        path.push_back(n);
        for (const auto& d : direct.at(n))
            if (!visit(d)) return false;
        path.pop_back();
        marks[n] = Mark::Done;
        return true;
    };
    for (const auto& [name, deps] : direct)
        if (!visit(name)) return std::nullopt;

    std::map<std::string, AssetBundleManifest::Entry> out;
    for (const auto& [name, deps] : direct) {
        AssetBundleManifest::Entry e;
        e.dependencies = deps;
        std::set<std::string> seen;
        // Appends a bundle after its own dependencies, and once even if it is reached by several
        // ways. If A needs B and C, and both need D, the list for A is D, B, C. With cycles ruled
        // out above, a bundle cannot appear in its own list.
        std::function<void(const std::string&)> post = [&](const std::string& n) {
            if (!seen.insert(n).second) return;
            for (const auto& d : direct.at(n)) post(d);
            e.allDependencies.push_back(n);
        };
        for (const auto& d : deps) post(d);
        out.emplace(name, std::move(e));
    }
    return out;
}

// Reads the description file and passes it to the other overload. Early failures return this local
// result, so the path is recorded in it before the read.
BundlePacker::Result BundlePacker::Build(const std::string& descriptionPath, const std::string& outputDir,
                                         Options options) {
    Result r;
    r.inputs.push_back(descriptionPath);
    auto bytes = ReadBytes(descriptionPath);
    if (!bytes) {
        Error(r, "cannot read build description " + descriptionPath);
        return r;
    }
    json description;
    try {
        description = JsonRead::Parse(*bytes);
    } catch (const json::exception& e) {
        Error(r, fmt::format("build description {} is not valid JSON: {}", descriptionPath, e.what()));
        return r;
    }
    // Relative paths in the description count from the folder of the description, not from the
    // working directory. Because the base is absolute, Resolve leaves a path it has already
    // resolved unchanged, as with the files AddFolder passes on.
    fs::path base = fs::absolute(fs::path(descriptionPath)).parent_path();
    Result inner = Build(description, base.string(), outputDir, options);
    // The inner build starts a fresh result that does not know the file, so the description is put
    // at the front of its inputs.
    inner.inputs.insert(inner.inputs.begin(), descriptionPath);
    return inner;
}

BundlePacker::Result BundlePacker::Build(const nlohmann::json& description, const std::string& baseDir,
                                         const std::string& outputDir, Options options) {
    Result r;
    Plan plan;
    Planner planner(r, baseDir);
    if (!description.is_object()) {
        Error(r, "the build description must be a JSON object");
        return r;
    }
    if (description.contains("platform")) {
        // ValidBundleName allows inner slashes, so they are refused separately: the platform name
        // has to give files directly in the output folder.
        std::string why;
        if (!description["platform"].is_string() || !ValidBundleName(description["platform"].get<std::string>(), why) ||
            description["platform"].get<std::string>().find('/') != std::string::npos) {
            Error(r, "\"platform\" must be a plain name such as \"Android\"");
            return r;
        }
        plan.platform = description["platform"].get<std::string>();
    }
    try {
        if (description.contains("bundles")) {
            if (!description["bundles"].is_object()) Error(r, "\"bundles\" must be an object (bundle name -> bundle)");
            else
                for (const auto& [name, spec] : description["bundles"].items()) planner.AddBundle(plan, name, spec);
        }
        if (description.contains("scripts")) {
            const json& s = description["scripts"];
            if (s.is_string()) planner.AddScripts(plan, planner.Resolve(s.get<std::string>()));
            else Error(r, "\"scripts\" must be the path of a script folder");
        }
    } catch (const json::exception& e) {
        // A member of the wrong type ("recursive": "yes") ends up here.
        Error(r, std::string("build description: ") + e.what());
    }
    // An error recorded during planning means nothing is written or cleaned; the errors are
    // returned as collected so far.
    if (r.ok()) WritePlan(r, plan, outputDir, true, options.clean);
    return r;
}

BundlePacker::Result BundlePacker::PackScripts(const std::string& scriptFolder, const std::string& outputDir) {
    Result r;
    Plan plan;
    Planner planner(r, fs::current_path());
    planner.AddScripts(plan, fs::path(scriptFolder));
    // No manifest, no mapping file and no cleaning, so output from an earlier full build stays,
    // apart from the script bundles that are replaced.
    if (r.ok()) WritePlan(r, plan, outputDir, false, false);
    return r;
}

// Packs the regular files below folder into a new zip, which replaces zipPath once it is complete.
// The prefix is put before the relative path without a separator, so "assets/" and "a/b.txt" give
// "assets/a/b.txt". Folders get no entries of their own.
bool BundlePacker::PackZip(const std::string& folder, const std::string& zipPath, const std::string& prefix,
                           std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder + " is not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // Sorted so that the entry order does not depend on the order in which the file system lists
    // the files.
    std::sort(files.begin(), files.end());
    fs::path target = fs::absolute(zipPath);
    fs::path tmp = target;
    tmp += fmt::format(".tmp-{}", static_cast<long>(::getpid()));
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    zipFile zf = zipOpen64(tmp.string().c_str(), APPEND_STATUS_CREATE);
    if (!zf) {
        error = "cannot create " + tmp.string();
        return false;
    }
    bool ok = true;
    for (const auto& file : files) {
        // The archive may be written into the folder being packed; its previous version must not
        // become an entry of the new one.
        if (fs::absolute(file) == target || fs::absolute(file) == tmp) continue;
        auto bytes = ReadBytes(file);
        if (!bytes) {
            error = "cannot read " + file.string();
            ok = false;
            break;
        }
        std::string name = prefix + fs::relative(file, folder).generic_string();
        zip_fileinfo info{};
        // Month and time stay zero from the initialisation, and 1980 is the first year a zip time
        // stamp can hold.
        info.tmz_date.tm_year = 1980;  // fixed stamp: same tree, same zip
        info.tmz_date.tm_mday = 1;
        // The calls are chained so that the first failure skips the rest. Nothing is written for
        // an empty file, which still gets its entry.
        if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, bytes->size() >= 0xFFFFFFFFull ? 1 : 0) != ZIP_OK ||
            (!bytes->empty() &&
             zipWriteInFileInZip(zf, bytes->data(), static_cast<unsigned>(bytes->size())) != ZIP_OK) ||
            zipCloseFileInZip(zf) != ZIP_OK) {
            error = "cannot add " + name + " to " + zipPath;
            ok = false;
            break;
        }
    }
    // zipClose runs even after a failure, since it also releases the handle; testing ok second
    // keeps an earlier error message from being overwritten.
    if (zipClose(zf, nullptr) != ZIP_OK && ok) {
        error = "cannot finish " + zipPath;
        ok = false;
    }
    if (ok) {
        fs::rename(tmp, target, ec);
        if (ec) {
            error = fmt::format("cannot replace {}: {}", zipPath, ec.message());
            ok = false;
        }
    }
    // Covers the failures after the temporary was opened, including a failed rename; an existing
    // archive at the target is not removed by this.
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

} // namespace Host
