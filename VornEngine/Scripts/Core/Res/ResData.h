#pragma once
// The key of a cache lookup: which bundle, asset or built-in resource a
// record stands for. Key records come from their own object pool; the cache
// never keeps one, and callers do not hand them back.
//
//     ResCache::Get(*ResData::AllocateBundle("ui/main"), true);
//
// Main thread.
#include <memory>
#include <string>

#include "Core/Pool/IPool.h"

namespace VornEngine::Core {

/// How a record was loaded: never yet, in progress, failed, loaded.
enum class ResState {
    Waiting = 0,
    Loading = 1,
    Failed = 2,
    Ready = 3,
};

/// What a record holds (there is no value 0).
enum class ResType {
    Bundle = 1,
    Asset = 2,
    Resource = 3,
};

/// Name of a state or type ("Ready", "Bundle"), for log lines.
std::string ToString(ResState state);
std::string ToString(ResType type);

/// The lower-case form of a name (ASCII letters only), as the cache keys use it.
std::string ResKeyLower(const std::string& text);

class ResData : public IPoolObject, public std::enable_shared_from_this<ResData> {
public:
    std::string m_assetName;
    std::string m_bundleName;
    ResType m_type = ResType::Bundle;

    /// The cache key: Bundle -> lower(bundle name); Asset -> lower(bundle
    /// name) followed directly by the asset name (no separator, so "ab"+"c"
    /// and "a"+"bc" name the same record); Resource -> lower(asset name);
    /// any other type -> "".
    std::string poolKey() const;

    /// A record from the pool, filled with the three fields.
    static std::shared_ptr<ResData> Allocate(const std::string& assetName, const std::string& bundleName, ResType type);
    /// Asset name empty, type Bundle.
    static std::shared_ptr<ResData> AllocateBundle(const std::string& bundleName);
    /// Type Asset.
    static std::shared_ptr<ResData> AllocateAsset(const std::string& assetName, const std::string& bundleName);
    /// Bundle name empty, type Resource.
    static std::shared_ptr<ResData> AllocateResource(const std::string& assetName);

    /// Refills the record.
    void Init(const std::string& assetName, const std::string& bundleName, ResType type);

    // IPoolObject
    bool isRecycled() const override { return m_isRecycled; }
    void SetRecycled(bool recycled) override { m_isRecycled = recycled; }
    /// Hands the record back to the ResData pool.
    void Recycle() override;

private:
    bool m_isRecycled = false;
};

} // namespace VornEngine::Core
