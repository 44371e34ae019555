#pragma once
// The one reference-counted cache of loaded records, keyed by
// ResData::poolKey (case-insensitive for bundle names). Each record type has
// a key space of its own: the key texts of a bundle ("ui/main_atlas"), an
// asset ("ui/main" + "_atlas") and a built-in resource can be equal without
// the records being shared. Within one type, equal keys share one record
// (so bundle and asset names that concatenate to the same text do). A component singleton
// on "VornEngine/ResLoader/ResCache"; the static facade acts on its instance.
// When there is no instance (no engine running, or disposed) lookups give
// none and removals do nothing.
//
// Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "Core/Res/Res.h"
#include "Core/Res/ResData.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class ResCache : public ComponentSingleton<ResCache> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/ResLoader/ResCache"};

    ResCache();
    ~ResCache() override;

    /// (record type, pool key) -> record.
    struct Key {
        ResType type = ResType::Bundle;
        std::string poolKey;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.poolKey) * 31u + static_cast<std::size_t>(key.type);
        }
    };
    static Key KeyOf(const ResData& data) { return Key{data.m_type, data.poolKey()}; }
    std::unordered_map<Key, std::shared_ptr<Res>, KeyHash> resDictionary;

    /// The record under data.poolKey with one more reference; when there is
    /// none and createNew, a new record from ResFactory with one reference,
    /// stored under the key; otherwise none.
    static std::shared_ptr<Res> Get(const ResData& data, bool createNew);
    /// The same, as T; none (and no reference taken) when the record is not a T.
    template <class T>
    static std::shared_ptr<T> Get(const ResData& data, bool createNew) {
        return std::dynamic_pointer_cast<T>(Get(data, createNew, &IsA<T>));
    }
    /// Removes the key when present.
    static void Remove(const ResData& data);
    /// Removes the key only when it holds exactly `record`. True when removed.
    static bool RemoveIfSame(const ResData& data, const Res* record);
    /// The record under the key without taking a reference, or none.
    static std::shared_ptr<Res> Peek(const ResData& data);
    /// Records in the cache.
    static std::size_t Count();

protected:
    void InitializeSingleton() override;
    void OnDestroyed() override;

private:
    template <class T>
    static bool IsA(const Res& record) { return dynamic_cast<const T*>(&record) != nullptr; }
    static std::shared_ptr<Res> Get(const ResData& data, bool createNew, bool (*accept)(const Res&));
};

} // namespace VornEngine::Core
