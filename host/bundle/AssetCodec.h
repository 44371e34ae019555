#pragma once
// Payload codecs of the bundle format: turns an asset's stored bytes into its
// object and back. Pure functions; safe on any thread (they touch no shared
// state), so loads decode on the background loader.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bundle/AssetBundleManifest.h"
#include "host/bundle/Assets.h"

namespace Host::BundleCodec {

/// Largest texture side accepted from a file.
inline constexpr int MAX_TEXTURE_SIZE = 16384;
/// Deepest template tree accepted from a file.
inline constexpr int MAX_TEMPLATE_DEPTH = 128;

struct Decoded {
    std::shared_ptr<Asset> object;  // null on failure
    std::string error;               // one sentence, set on failure
};

/// Decodes one payload into the object of its kind. assetName names the object
/// unless a JSON payload gives its own "name".
Decoded DecodeAsset(AssetKind kind, const std::string& assetName, std::span<const std::uint8_t> payload);

// ---- textures ----
enum class TextureEncoding : std::uint32_t { Raw = 0, Png = 1 };
/// Texture payload holding raw RGBA8 pixels (width * height * 4 bytes, top row first).
std::vector<std::uint8_t> EncodeTextureRaw(int width, int height, std::span<const std::uint8_t> rgba);
/// Texture payload holding a PNG file; none (and error set) when it is not a readable PNG.
std::optional<std::vector<std::uint8_t>> EncodeTexturePng(std::span<const std::uint8_t> png, std::string& error);
/// PNG file -> RGBA8 pixels, top row first.
bool DecodePng(std::span<const std::uint8_t> png, int& width, int& height, std::vector<std::uint8_t>& rgba,
               std::string& error);
/// RGBA8 pixels -> PNG file.
bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& png,
               std::string& error);

// ---- audio ----
/// Reads a RIFF/WAVE file. PCM (8, 16, 24, 32 bit) and IEEE float (32, 64 bit)
/// data is decoded into interleaved floats; other encodings set info.decoded
/// false and leave samples empty. Fails on anything that is not a sound WAV file.
bool DecodeWav(std::span<const std::uint8_t> wav, AudioClip::Info& info, std::vector<float>& samples,
               std::string& error);
/// A 16-bit PCM WAV file from interleaved samples.
std::vector<std::uint8_t> MakeWavPcm16(int channels, int frequency, std::span<const std::int16_t> samples);

// ---- JSON kinds ----
/// Template tree from its JSON description; none (and error set) when malformed.
std::optional<TemplateNode> ParseTemplateNode(const nlohmann::json& j, std::string& error);
/// The manifest payload (JSON) for a set of bundles.
nlohmann::json ManifestToJson(const std::map<std::string, AssetBundleManifest::Entry>& bundles);

} // namespace Host::BundleCodec
