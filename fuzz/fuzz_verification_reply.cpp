// Arbitrary text read as the payment server's verification reply, as the
// store channel reads it (its `stats` text). Beyond "no crash, no sanitizer
// report": a reply that gives a status gives it again when the same object is
// written back and read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "Core/SDK/PurchasingChannelSDK.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto stats = VornEngine::Core::PurchasingChannelSDK::VerificationStats(text);
    if (!stats) return 0;
    const std::string again = nlohmann::json{{"stats", *stats}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto reread = VornEngine::Core::PurchasingChannelSDK::VerificationStats(again);
    if (!reread) std::abort();
    return 0;
}
