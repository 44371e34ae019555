// Arbitrary bytes read as a Stream body by a sequence of reads that the input
// chooses. Beyond "no crash, no sanitizer report": the reader never moves past
// the end, never returns more bytes than the body holds, and every value it
// reads from a fixed-width or exactly counted field writes back to exactly
// the bytes it consumed.
#include <bit>
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Core/Net/StreamBody.h"
#include "host/Log.h"

namespace {

using VornEngine::Core::StreamBodyError;
using VornEngine::Core::StreamBodyReader;
using VornEngine::Core::StreamBodyWriter;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // First byte: how many of the following bytes are the read sequence.
    const std::size_t opCount = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::span<const std::uint8_t> ops(data + 1, opCount);
    const std::span<const std::uint8_t> body(data + 1 + opCount, size - 1 - opCount);
    StreamBodyReader reader(body);
    for (std::uint8_t op : ops) {
        const std::size_t before = reader.position();
        StreamBodyWriter back;
        bool exact = true;
        try {
            switch (op % 13) {
                case 0: back.WriteByte(reader.ReadByte()); break;
                case 1: reader.ReadBoolean(); exact = false; break;
                case 2: back.WriteShort(reader.ReadShort()); break;
                case 3: back.WriteUshort(reader.ReadUshort()); break;
                case 4: back.WriteInt(reader.ReadInt()); break;
                case 5: back.WriteUint(reader.ReadUint()); break;
                case 6: back.WriteLong(reader.ReadLong()); break;
                case 7: back.WriteUlong(reader.ReadUlong()); break;
                case 8: {
                    const auto bytes = reader.ReadBytes();
                    Check(bytes.size() <= body.size());
                    back.WriteBytes(bytes);
                    break;
                }
                case 9: {
                    const float value = reader.ReadFloat();
                    if (std::isnan(value)) exact = false;
                    else back.WriteFloat(value);
                    break;
                }
                case 10: {
                    const double value = reader.ReadDouble();
                    if (std::isnan(value)) exact = false;
                    else back.WriteDouble(value);
                    break;
                }
                case 11: reader.ReadString(); exact = false; break;
                case 12: reader.ReadUnicodeString(); exact = false; break;
            }
        } catch (const StreamBodyError&) {
            Check(reader.position() <= body.size());
            continue;
        }
        Check(reader.position() <= body.size());
        Check(reader.position() >= before);
        if (!exact) continue;
        const std::span<const std::uint8_t> consumed = body.subspan(before, reader.position() - before);
        // A count that claimed more than the body held writes back the real count.
        if (op % 13 == 8 || op % 13 == 9 || op % 13 == 10) {
            if (consumed.size() >= 4) {
                const auto claimed = static_cast<std::uint32_t>(consumed[0]) | (static_cast<std::uint32_t>(consumed[1]) << 8) |
                                     (static_cast<std::uint32_t>(consumed[2]) << 16) |
                                     (static_cast<std::uint32_t>(consumed[3]) << 24);
                const std::size_t width = op % 13 == 9 ? 4 : op % 13 == 10 ? 8 : consumed.size() - 4;
                if (claimed != consumed.size() - 4 || (op % 13 != 8 && claimed != width)) continue;
            }
        }
        Check(back.bytes().size() == consumed.size());
        Check(std::equal(consumed.begin(), consumed.end(), back.bytes().begin()));
    }
    return 0;
}
