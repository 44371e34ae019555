// Arbitrary text read as the bundle mapping (resource path -> bundle and
// asset) and as the bundle manifest, the two files that tell the client where
// its downloaded content lives. Beyond "no crash, no sanitizer report": the
// mapping is read exactly when no error is given and reads the same twice;
// every bundle a manifest lists has dependencies that the manifest lists too,
// none of them the bundle itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Res/AssetBundleDB.h"
#include "host/Log.h"
#include "host/bundle/AssetBundleManifest.h"
#include "host/bundle/AssetCodec.h"

namespace {

using VornEngine::Core::AssetBundleDB;
using VornEngine::Core::AssetBundleMappingData;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unordered_map<std::string, AssetBundleMappingData> first, second;
    std::string error, error2;
    const bool ok = AssetBundleDB::ParseMapping(text, first, error);
    if (ok != error.empty()) __builtin_trap();
    if (AssetBundleDB::ParseMapping(text, second, error2) != ok || error2 != error || first.size() != second.size())
        __builtin_trap();
    for (const auto& [path, where] : first) {
        auto it = second.find(path);
        if (it == second.end() || it->second.bundleName != where.bundleName || it->second.assetName != where.assetName)
            __builtin_trap();
    }

    auto decoded = Host::BundleCodec::DecodeAsset(Host::AssetKind::Manifest, Host::AssetBundleManifest::ASSET_NAME,
                                                  std::span<const std::uint8_t>(data, size));
    if (auto* manifest = dynamic_cast<Host::AssetBundleManifest*>(decoded.object.get())) {
        const std::vector<std::string> all = manifest->GetAllAssetBundles();
        for (const std::string& bundle : all) {
            for (const std::string& dependency : manifest->GetAllDependencies(bundle)) {
                if (dependency == bundle) __builtin_trap();
                if (std::find(all.begin(), all.end(), dependency) == all.end()) __builtin_trap();
            }
        }
    }
    if (decoded.object) decoded.object->Destroy();
    return 0;
}
