#pragma once
// Collection helpers. A null action (an empty std::function, a null function
// pointer) is an argument error: std::invalid_argument.
#include <concepts>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace VornEngine {

namespace detail {
template <class M>
concept KeyedMap = requires {
    typename M::key_type;
    typename M::mapped_type;
};

template <class Action>
void RequireAction(const Action& action, const char* operation) {
    if constexpr (std::is_constructible_v<bool, const Action&>) {
        if (!static_cast<bool>(action))
            throw std::invalid_argument(std::string(operation) + ": the action is null");
    }
}
} // namespace detail

class IEnumerableExtension {
public:
    /// Calls `action(item)` for each item in order; returns the sequence
    /// (containers and built-in arrays alike).
    template <std::ranges::range Sequence, class Action>
        requires std::invocable<Action&, std::ranges::range_reference_t<Sequence&>>
    static Sequence& ForEach(Sequence& sequence, Action action) {
        detail::RequireAction(action, "ForEach");
        for (auto&& item : sequence)
            action(item);
        return sequence;
    }

    /// Calls `action(key, value)` for each pair in the map's order.
    template <detail::KeyedMap Map, class Action>
        requires std::invocable<Action&, const typename Map::key_type&, typename Map::mapped_type&>
    static void ForEach(Map& map, Action action) {
        detail::RequireAction(action, "ForEach");
        for (auto& [key, value] : map)
            action(key, value);
    }

    /// Calls `action(position, item)` from the first item; the length is read
    /// again at every step, so the action may append to the list.
    template <class T, class Allocator, class Action>
        requires std::invocable<Action&, int, T&>
    static void ForEach(std::vector<T, Allocator>& list, Action action) {
        detail::RequireAction(action, "ForEach");
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            action(i, list[static_cast<std::size_t>(i)]);
    }

    /// Calls `action(item)` from the last item to the first; returns the list.
    template <class T, class Allocator, class Action>
        requires std::invocable<Action&, T&>
    static std::vector<T, Allocator>& ForEachReverse(std::vector<T, Allocator>& list, Action action) {
        detail::RequireAction(action, "ForEachReverse");
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
            action(list[static_cast<std::size_t>(i)]);
        return list;
    }

    /// Calls `action(item, position)` from the last item to the first; returns the list.
    template <class T, class Allocator, class Action>
        requires std::invocable<Action&, T&, int>
    static std::vector<T, Allocator>& ForEachReverse(std::vector<T, Allocator>& list, Action action) {
        detail::RequireAction(action, "ForEachReverse");
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
            action(list[static_cast<std::size_t>(i)], i);
        return list;
    }

    /// A new map holding every pair of all maps; a key that occurs with two
    /// different values throws std::invalid_argument.
    template <detail::KeyedMap Map, class... Maps>
        requires(std::same_as<Map, Maps> && ...)
    static Map Merge(const Map& first, const Maps&... others) {
        Map result = first;
        auto add = [&result](const Map& other) {
            for (const auto& [key, value] : other) {
                auto [it, inserted] = result.emplace(key, value);
                if (!inserted && !(it->second == value))
                    throw std::invalid_argument("Merge: a key occurs with two different values");
            }
        };
        (add(others), ...);
        return result;
    }

    /// Adds every pair of `addInDict` to `dict`; a key already present is
    /// overwritten when `isOverride`, kept otherwise.
    template <detail::KeyedMap Map>
    static void AddRange(Map& dict, const Map& addInDict, bool isOverride) {
        for (const auto& [key, value] : addInDict) {
            if (isOverride)
                dict.insert_or_assign(key, value);
            else
                dict.emplace(key, value);
        }
    }
};

} // namespace VornEngine
