// Arbitrary bytes into the decode of every reply and push the client reads
// under its own command ids. Beyond "no crash, no sanitizer report", every
// body that decodes must re-encode to exactly its computed size, decode again
// to an equal message with an equal hash, and encode the same way twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "host/Log.h"
#include "protocol/Codec.h"
#include "protocol/CommandIds.h"
#include "protocol/MessageOps.h"

namespace {

namespace PB = TavikGame::PB;

template <class T>
void DecodeOne(std::string_view bytes) {
    constexpr int32_t cmd = PB::CommandIdOf<T>;
    const auto decoded = PB::Decode<T>(bytes, cmd);
    if (!decoded) return;
    const std::string encoded = PB::Encode(*decoded);
    if (encoded.size() != PB::EncodedSize(*decoded)) __builtin_trap();
    const auto again = PB::Decode<T>(encoded, cmd);
    if (!again) __builtin_trap();
    if (!PB::Equals(*again, *decoded) || PB::Hash(*again) != PB::Hash(*decoded)) __builtin_trap();
    if (PB::Encode(*again) != encoded) __builtin_trap();
    (void)PB::ToDiagnosticString(*decoded);
}

template <std::size_t... I>
void DecodeAll(std::string_view bytes, std::index_sequence<I...>) {
    (DecodeOne<std::tuple_element_t<I, PB::ClientInboundMessages>>(bytes), ...);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Decode failures are logged; keep the fuzzer's output readable.
    Host::Debug::SetStderrEnabled(false);
    PB::InstallLibraryLogRoute();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeAll(bytes, std::make_index_sequence<std::tuple_size_v<PB::ClientInboundMessages>>{});
    return 0;
}
