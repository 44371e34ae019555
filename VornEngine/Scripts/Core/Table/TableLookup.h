#pragma once
// Lookups into the stores of a table. A store that was never read (the
// table's read failed, or its layout was changed without reading it again)
// gives none and logs one error naming the table; a missing index or key
// gives none without a message.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Table/TableParse.h"

namespace VornEngine::Core::Excel2Table {

class TableLookup {
public:
    template <class T>
    static std::shared_ptr<T> Index(const std::shared_ptr<const TableArray<T>>& store, int index,
                                    std::string_view tableClass) {
        if (!store) return Unread<T>(tableClass, "GetIndexData(index)", DataFormatOptions::Array);
        if (index < 0 || static_cast<std::size_t>(index) >= store->size()) return nullptr;
        return (*store)[static_cast<std::size_t>(index)];
    }

    template <class T>
    static std::shared_ptr<T> Key(const std::shared_ptr<const TableIntDictionary<T>>& store, int key,
                                  std::string_view tableClass) {
        if (!store) return Unread<T>(tableClass, "GetKeyData(int-key)", DataFormatOptions::IntDictionary);
        auto it = store->find(key);
        return it == store->end() ? nullptr : it->second;
    }

    template <class T>
    static std::shared_ptr<T> Key(const std::shared_ptr<const TableStringDictionary<T>>& store, const std::string& key,
                                  std::string_view tableClass) {
        if (!store) return Unread<T>(tableClass, "GetKeyData(string-key)", DataFormatOptions::StringDictionary);
        auto it = store->find(key);
        return it == store->end() ? nullptr : it->second;
    }

    template <class T>
    static std::shared_ptr<T> KeyPair(const std::shared_ptr<const TableInt2IntDictionary<T>>& store, int key1, int key2,
                                      std::string_view tableClass) {
        if (!store) return Unread<T>(tableClass, "GetKeyData(int-key, int-key)", DataFormatOptions::Int2IntDictionary);
        auto outer = store->find(key1);
        if (outer == store->end()) return nullptr;
        auto inner = outer->second.find(key2);
        return inner == outer->second.end() ? nullptr : inner->second;
    }

    /// "[ArmyTable] GetKeyData(int-key): the IntDictionary rows were never read (the table's read failed, or
    /// dataFormatOptions changed without InitializeSingleton)".
    static std::string UnreadMessage(std::string_view tableClass, std::string_view lookup, DataFormatOptions layout);

private:
    template <class T>
    static std::shared_ptr<T> Unread(std::string_view tableClass, std::string_view lookup, DataFormatOptions layout) {
        LogUnread(tableClass, lookup, layout);
        return nullptr;
    }
    static void LogUnread(std::string_view tableClass, std::string_view lookup, DataFormatOptions layout);
};

} // namespace VornEngine::Core::Excel2Table
