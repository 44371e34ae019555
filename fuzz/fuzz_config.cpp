// Arbitrary text read as each configuration record, through the same entry
// the client reads its built-in, downloaded and data-folder records with
// (Config::Parse). Beyond "no crash, no sanitizer report": only the reader's
// own error (ConfigParseError) escapes, and a record that was read, written
// back as JSON and read again gives the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Config/AppConfig.h"
#include "Core/Config/AppResConfig.h"
#include "Core/Config/AreaConfig.h"
#include "Core/Config/BaseConfig.h"
#include "Core/Config/BuildConfig.h"
#include "Core/Config/Config.h"
#include "Core/Config/HotfixConfig.h"
#include "Core/Config/SDKConfig.h"
#include "Core/Config/VersionConfig.h"
#include "Core/i18n/i18nConfig.h"
#include "host/Log.h"

namespace {

using namespace VornEngine::Core;

template <class T>
void RoundTrip(const std::string& text) {
    T record;
    try {
        record = Config::Parse<T>(text);
    } catch (const ConfigParseError&) {
        return;
    }
    const nlohmann::json written = record.ToJson();
    const T again = Config::Parse<T>(written.dump());
    if (again.ToJson() != written) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

// The first byte chooses the record; the rest is its text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 9) {
    case 0: RoundTrip<AppConfig>(text); break;
    case 1: RoundTrip<AppResConfig>(text); break;
    case 2: RoundTrip<AreaConfig>(text); break;
    case 3: RoundTrip<BaseConfig>(text); break;
    case 4: RoundTrip<BuildConfig>(text); break;
    case 5: RoundTrip<HotfixConfig>(text); break;
    case 6: RoundTrip<SDKConfig>(text); break;
    case 7: RoundTrip<VersionConfig>(text); break;
    default: RoundTrip<i18nConfig>(text); break;
    }
    return 0;
}
