// Arbitrary bytes decoded as a text file is read (FilePathUtils: byte-order
// marks, UTF-16 and UTF-32 in either order). Beyond "no crash, no sanitizer
// report": what a UTF-16/32 file decodes to is valid UTF-8, and any valid
// UTF-8 text written in each encoding FileWriteAllText offers reads back the
// same (seven-bit text also in ASCII).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Core/Utils/FilePathUtils.h"
#include "host/Log.h"

namespace {

using VornEngine::FilePathUtils;
using VornEngine::TextEncoding;

bool ValidUtf8(std::string_view s, bool& sevenBit) {
    sevenBit = true;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        sevenBit = false;
        int n = 0;
        char32_t c = 0;
        if ((b & 0xE0) == 0xC0) n = 2, c = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) n = 3, c = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) n = 4, c = b & 0x07;
        else return false;
        if (i + static_cast<std::size_t>(n) > s.size()) return false;
        for (int k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Shortest form only, no surrogates, nothing past U+10FFFF.
        if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000) || c > 0x10FFFF ||
            (c >= 0xD800 && c < 0xE000))
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = FilePathUtils::DecodeFileText(bytes);
    const bool marked = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0 ||
                        bytes.rfind(std::string("\x00\x00\xFE\xFF", 4), 0) == 0;
    bool sevenBit = false;
    const bool valid = ValidUtf8(text, sevenBit);
    if (marked && !valid) __builtin_trap();
    if (valid) {
        // A text that itself starts with a mark would lose it to the reader.
        const bool startsMarked = text.rfind("\xEF\xBB\xBF", 0) == 0 || text.rfind("\xFF\xFE", 0) == 0 ||
                                  text.rfind("\xFE\xFF", 0) == 0;
        // UTF-16LE text that starts with U+0000 begins FF FE 00 00, which is
        // the UTF-32LE mark: the marks themselves cannot tell the two apart.
        const bool nulFirst = !text.empty() && text[0] == '\0';
        for (TextEncoding encoding : {TextEncoding::UTF8WithBOM, TextEncoding::UTF16LE, TextEncoding::UTF16BE})
            if (!(nulFirst && encoding == TextEncoding::UTF16LE) &&
                FilePathUtils::DecodeFileText(FilePathUtils::EncodeFileText(text, encoding)) != text)
                __builtin_trap();
        if (!startsMarked && FilePathUtils::DecodeFileText(FilePathUtils::EncodeFileText(text, TextEncoding::UTF8)) != text)
            __builtin_trap();
        if (sevenBit && FilePathUtils::DecodeFileText(FilePathUtils::EncodeFileText(text, TextEncoding::ASCII)) != text)
            __builtin_trap();
    }
    return 0;
}
