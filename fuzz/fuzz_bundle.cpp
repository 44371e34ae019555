// Feeds arbitrary bytes to the bundle reader from memory, and to every asset
// payload decoder: nothing may crash, hang or allocate without bound.
//
// Input: a whole bundle file, read as such. The same bytes are also decoded as
// one asset payload whose kind is chosen by the first byte, because random
// edits rarely keep a bundle's CRCs right and would never reach the decoders.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/Log.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/BundleFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Host::Debug::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    std::span<const std::uint8_t> bytes(data, size);

    std::string error;
    if (auto contents = Host::BundleFormat::Parse(bytes, error)) {
        for (const auto& e : contents->entries)
            (void)Host::BundleCodec::DecodeAsset(e.kind, e.name,
                                                 bytes.subspan(static_cast<std::size_t>(e.offset),
                                                               static_cast<std::size_t>(e.size)));
    }

    // The public path: open from memory, load everything, unload.
    if (auto bundle = Host::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
        bundle->LoadAllAssets();
        bundle->Unload(true);
    }

    if (size >= 1) {
        auto kind = static_cast<Host::AssetKind>(1 + data[0] % 9);
        auto decoded = Host::BundleCodec::DecodeAsset(kind, "fuzz", bytes.subspan(1));
        if (decoded.object) decoded.object->Destroy();
    }
    return 0;
}
