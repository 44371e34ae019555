// Payload decoding: WAV variants, texture payloads, and hostile or malformed
// data that must fail cleanly (no crash, no huge allocation).
#include <gtest/gtest.h>

#include <cstring>

#include "host/bundle/AssetCodec.h"

namespace {

using namespace Host;
using namespace Host::BundleCodec;

// Builds asset payloads byte by byte and checks what the decoders make of them. Helpers write the
// little-endian WAV fields, and the codec's own encoders supply valid textures that tests then
// damage in one place. Most tests run a table of rows, each with a label for the failure message
// and a fragment of the expected error. Matching the fragment shows that the intended check
// rejected the input and not some other one.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes the lowest byte first, as RIFF files need: 36 becomes 36, 0, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A WAV file with the given format fields and data bytes.
std::vector<std::uint8_t> Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              std::vector<std::uint8_t> data, std::uint16_t blockAlign = 0) {
    // Zero means derive the frame size: 2 channels of 16 bits give 4 bytes. Callers pass a value
    // where the formula does not fit, as with 4-bit mono, where 4 / 8 rounds down to 0.
    if (blockAlign == 0) blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    std::vector<std::uint8_t> out = Bytes("RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: the file has 44 header bytes plus the
    // data, so 36 plus the data is stored.
    PutU32(out, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, which is the frame rate times the frame size.
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> Float32(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        std::uint8_t b[4];
        // Copies the bit pattern of the float as it lies in memory, without converting the value.
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(WavDecode, SupportedEncodingsDecodeToFloats) {
    struct Row {
        const char* label;
        std::vector<std::uint8_t> wav;
        int channels;
        std::int64_t frames;
        std::vector<float> samples;
    };
    // 8-bit samples are unsigned around 128, so 255 gives 127/128 and 0 gives -1. Wider ones are
    // signed: 0x4000 is 16384 / 32768 = 0.5 and 0xC000 is -0.5. The stereo row has 4 data bytes,
    // which make one frame but two samples. The float 2.0 is clamped to 1.
    const std::vector<Row> rows{
        {"pcm8", Wav(1, 1, 8000, 8, {128, 255, 0}), 1, 3, {0.0f, 127 / 128.0f, -1.0f}},
        {"pcm16 stereo", Wav(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0xC0}), 2, 1, {0.5f, -0.5f}},
        {"pcm24", Wav(1, 1, 48000, 24, {0x00, 0x00, 0x40}), 1, 1, {0.5f}},
        {"pcm32", Wav(1, 1, 48000, 32, {0x00, 0x00, 0x00, 0xC0}), 1, 1, {-0.5f}},
        {"float32 clamped", Wav(3, 1, 22050, 32, Float32({0.25f, 2.0f})), 1, 2, {0.25f, 1.0f}},
    };
    for (const auto& row : rows) {
        AudioClip::Info info;
        std::vector<float> samples;
        std::string error;
        ASSERT_TRUE(DecodeWav(row.wav, info, samples, error)) << row.label << ": " << error;
        EXPECT_TRUE(info.decoded) << row.label;
        EXPECT_EQ(info.channels, row.channels) << row.label;
        EXPECT_EQ(info.frames, row.frames) << row.label;
        // This check is fatal because the loop below indexes row.samples by the decoded size and
        // would otherwise read past its end.
        ASSERT_EQ(samples.size(), row.samples.size()) << row.label;
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_FLOAT_EQ(samples[i], row.samples[i]) << row.label;
    }
}

TEST(WavDecode, CompressedWavKeepsItsFactsWithoutSamples) {
    // IMA ADPCM (format 0x11): not decoded; its length comes from the "fact" chunk.
    auto wav = Wav(0x11, 1, 8000, 4, std::vector<std::uint8_t>(2560), 256);
    // The chunk is appended after the data, so the decoder must go on reading chunks once it has
    // found the data.
    for (char c : std::string("fact")) wav.push_back(static_cast<std::uint8_t>(c));
    PutU32(wav, 4);
    // 20000 frames at 8000 per second give the 2.5 s expected below. The count cannot come from
    // the data size, since the samples are compressed.
    PutU32(wav, 20000);
    auto decoded = DecodeAsset(AssetKind::Audio, "step", wav);
    ASSERT_TRUE(decoded.object) << decoded.error;
    auto clip = std::dynamic_pointer_cast<AudioClip>(decoded.object);
    EXPECT_FALSE(clip->isDecoded());
    EXPECT_TRUE(clip->data().empty());
    EXPECT_EQ(clip->samples(), 20000);
    EXPECT_FLOAT_EQ(clip->length(), 2.5f);
    // The complete file is kept unchanged, so a clip without decoded samples still carries its
    // sound.
    EXPECT_EQ(clip->wavBytes(), wav);
}

TEST(WavDecode, MalformedFilesFailWithAReason) {
    auto full = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    // Two of the four data bytes are cut off while the chunk header still announces four.
    std::vector<std::uint8_t> truncated(full.begin(), full.end() - 2);
    // 36 bytes are the 12-byte RIFF header plus the format chunk with its 8-byte header and
    // 16-byte body.
    std::vector<std::uint8_t> noData(full.begin(), full.begin() + 36);  // cut before the data chunk
    struct Row {
        const char* label;
        std::vector<std::uint8_t> wav;
        const char* error;
    };
    // The row with zero channels passes a frame size of 2, because the derived one would be 0 as
    // well and the row would then break two fields instead of one.
    for (const Row& row : {Row{"not riff", Bytes("OggS...."), "no RIFF/WAVE header"},
                           Row{"chunk past end", truncated, "runs past the end of the file"},
                           Row{"no data", noData, "no data chunk"},
                           Row{"zero channels", Wav(1, 0, 8000, 16, {}, 2), "unusable"},
                           Row{"zero rate", Wav(1, 1, 0, 16, {}), "unusable"}}) {
        AudioClip::Info info;
        std::vector<float> samples;
        std::string error;
        EXPECT_FALSE(DecodeWav(row.wav, info, samples, error)) << row.label;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.label << ": " << error;
    }
}

TEST(TextureDecode, PayloadsAreCheckedAgainstTheirHeader) {
    // 2 x 1 pixels at 4 bytes each make 8 pixel bytes, so removing one below leaves the 7 named in
    // the expected error.
    auto raw = EncodeTextureRaw(2, 1, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(DecodeAsset(AssetKind::Texture, "t", raw).object);
    auto shortRaw = raw;
    shortRaw.pop_back();
    // The width is over the limit and there are no pixels at all. The expected error names the
    // limit, so dimensions have to be checked before the pixel count is compared.
    auto huge = EncodeTextureRaw(20000, 1, {});
    auto unknown = raw;
    // The first payload byte selects the encoding.
    unknown[0] = 9;
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(2, 1, std::vector<std::uint8_t>(8, 7), png, error));
    auto pngPayload = *EncodeTexturePng(png, error);
    auto lying = pngPayload;
    lying[4] = 3;  // header says 3 wide, the PNG is 2 wide
    struct Row {
        const char* label;
        std::vector<std::uint8_t> payload;
        const char* error;  // "" for success
    };
    for (const Row& row : {Row{"png", pngPayload, ""},
                           Row{"short raw", shortRaw, "needs 8 pixel bytes, has 7"},
                           Row{"too big", huge, "outside 1..16384"},
                           Row{"unknown encoding", unknown, "unknown texture encoding 9"},
                           Row{"header mismatch", lying, "header says 3x1, the PNG is 2x1"},
                           Row{"tiny", Bytes("abc"), "shorter than its 12-byte header"}}) {
        auto d = DecodeAsset(AssetKind::Texture, "t", row.payload);
        // An empty error text marks a row that must decode; the others must fail with the given
        // fragment.
        if (std::string(row.error).empty()) {
            EXPECT_TRUE(d.object) << row.label << ": " << d.error;
        } else {
            EXPECT_FALSE(d.object) << row.label;
            EXPECT_NE(d.error.find(row.error), std::string::npos) << row.label << ": " << d.error;
        }
    }
}

TEST(TextureDecode, PngClaimingMorePixelsThanItCanHoldIsRefusedBeforeDecoding) {
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4}, png, error));
    // Rewrite IHDR to 16384 x 16384 (1 GiB of pixels) in a file of ~70 bytes.
    for (std::size_t at : {16u, 20u}) {
        // The width sits at offset 16, after the 8-byte signature and the chunk's length and type,
        // and the height at 20. PNG numbers are big-endian, so 00 00 40 00 is 16384.
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = 0x40;
        png[at + 3] = 0;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(DecodePng(png, w, h, rgba, error));
    // The error concerns the claimed size, so that check must come before memory is reserved. The
    // chunk checksum was not updated after the edit, so the size check also has to come before a
    // checksum failure could be reported.
    EXPECT_NE(error.find("more than its"), std::string::npos) << error;
}

TEST(JsonDecode, MalformedDescriptionsFailWithAReason) {
    // 5000 open brackets go far beyond the limit of 128. Without a limit, a parser that recurses
    // per level could exhaust the stack.
    std::string deep(5000, '[');
    struct Row {
        const char* label;
        AssetKind kind;
        std::string json;
        const char* error;
    };
    // The rows go from general JSON faults to the rules of each kind. In the last two, a
    // dependency must name a bundle in the manifest, and a direct dependency must also appear in
    // allDependencies, which bundle a leaves out.
    for (const Row& row : {
             Row{"deep nesting", AssetKind::ObjectTemplate, deep, "nested deeper than 128"},
             Row{"not json", AssetKind::Material, "{", "invalid JSON"},
             Row{"template without name", AssetKind::ObjectTemplate, "{}", "needs a string \"name\""},
             Row{"component without type", AssetKind::ObjectTemplate, R"({"name":"a","components":[{}]})",
                 "non-empty string \"type\""},
             Row{"fields not object", AssetKind::ObjectTemplate,
                 R"({"name":"a","components":[{"type":"T","fields":3}]})", "\"fields\" must be an object"},
             Row{"material without shader", AssetKind::Material, R"({"name":"m"})", "needs a string \"shader\""},
             Row{"material bad value", AssetKind::Material, R"({"shader":"s","properties":{"_X":"str"}})",
                 "'_X' has an unsupported value"},
             Row{"shader bad type", AssetKind::Shader, R"({"properties":[{"name":"_A","type":"matrix"}]})",
                 "unknown type 'matrix'"},
             Row{"manifest unknown dependency", AssetKind::Manifest,
                 R"({"bundles":{"a":{"dependencies":["b"],"allDependencies":["b"]}}})", "unknown bundle 'b'"},
             Row{"manifest closure misses direct", AssetKind::Manifest,
                 R"({"bundles":{"a":{"dependencies":["b"]},"b":{}}})", "missing from allDependencies"},
         }) {
        auto d = DecodeAsset(row.kind, "x", Bytes(row.json));
        EXPECT_FALSE(d.object) << row.label;
        EXPECT_NE(d.error.find(row.error), std::string::npos) << row.label << ": " << d.error;
    }
}

} // namespace
