#pragma once
// A map from text keys to values stored as a prefix tree, one node per key
// character, with a lookup of every entry under a prefix. The console keeps
// its command names in one. Keys and characters are compared with the tree's
// character comparer (plain equality by default). Enumeration is depth-first
// pre-order: a node before its children, children in the order they were
// first added. An empty key is refused like a missing one (the root is no
// key's node). Not thread-safe.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Format.h"

namespace VornConsole {

/// A key and its value; text form "[key, value]".
template <class TValue>
struct TrieEntry {
    std::string Key;
    TValue Value{};

    std::string ToString() const { return Host::Format("[{0}, {1}]", Key, Value); }
    friend bool operator==(const TrieEntry&, const TrieEntry&) = default;
};

/// Compares two key characters.
using TrieCharComparer = std::function<bool(char, char)>;

template <class TValue>
class TrieNode {
public:
    TrieNode(TrieCharComparer comparer, char keyChar, TrieNode* parent)
        : comparer(std::move(comparer)), keyChar(keyChar), Parent(parent) {}

    /// The child for a character, or null.
    TrieNode* GetChild(char c) const {
        for (const auto& child : children)
            if (comparer(child->keyChar, c)) return child.get();
        return nullptr;
    }
    TrieNode* AddChild(char c) {
        children.push_back(std::make_unique<TrieNode>(comparer, c, this));
        return children.back().get();
    }
    void RemoveChild(const TrieNode* child) {
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->get() == child) {
                children.erase(it);
                return;
            }
    }
    /// The characters from the root's child down to this node.
    std::string GetKey() const {
        std::string key;
        for (const TrieNode* node = this; node->Parent; node = node->Parent) key.insert(key.begin(), node->keyChar);
        return key;
    }

    // Children in first-added order; the comparer finds them by character.
    std::vector<std::unique_ptr<TrieNode>> children;
    TrieCharComparer comparer;
    char keyChar = 0;
    bool IsTerminal = false;
    TValue Value{};
    TrieNode* Parent = nullptr;
};

template <class TValue>
class Trie {
public:
    using Entry = TrieEntry<TValue>;
    using Node = TrieNode<TValue>;

    Trie() : Trie([](char a, char b) { return a == b; }) {}
    explicit Trie(TrieCharComparer comparer)
        : m_comparer(std::move(comparer)), root(std::make_unique<Node>(m_comparer, '\0', nullptr)) {}

    /// Throws std::invalid_argument naming "key" for a missing or empty key,
    /// and "An element with the same charKey already exists: '<key>'" for a
    /// key already there.
    void Add(const std::optional<std::string>& key, const TValue& value) {
        const std::string& k = CheckKey(key);
        Node* node = root.get();
        for (char c : k) {
            Node* next = node->GetChild(c);
            node = next ? next : node->AddChild(c);
        }
        if (node->IsTerminal)
            throw std::invalid_argument(Host::Format("An element with the same charKey already exists: '{0}'", k));
        node->IsTerminal = true;
        node->Value = value;
        ++count;
    }
    void Add(const Entry& entry) { Add(entry.Key, entry.Value); }
    void Add(const std::pair<std::string, TValue>& pair) { Add(pair.first, pair.second); }
    void AddRange(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) Add(entry);
    }

    /// The value of a key, or none. Throws for a missing or empty key.
    std::optional<TValue> TryGetValue(const std::optional<std::string>& key) const {
        const Node* node = Find(CheckKey(key));
        if (!node || !node->IsTerminal) return std::nullopt;
        return node->Value;
    }
    bool ContainsKey(const std::optional<std::string>& key) const { return TryGetValue(key).has_value(); }

    /// Throws std::out_of_range "The given charKey was not present in the trie." for a missing key.
    const TValue& Get(const std::string& key) const {
        const Node* node = Find(CheckKey(key));
        if (!node || !node->IsTerminal) throw std::out_of_range("The given charKey was not present in the trie.");
        return node->Value;
    }
    /// Replaces the value of a key, or adds the key.
    void Set(const std::string& key, const TValue& value) {
        Node* node = Find(CheckKey(key));
        if (node && node->IsTerminal) {
            node->Value = value;
            return;
        }
        Add(key, value);
    }

    /// False when the key is not there; else removes it and every node
    /// that no longer leads to a key.
    bool Remove(const std::optional<std::string>& key) {
        Node* node = Find(CheckKey(key));
        if (!node || !node->IsTerminal) return false;
        node->IsTerminal = false;
        node->Value = TValue{};
        while (node->Parent && !node->IsTerminal && node->children.empty()) {
            Node* parent = node->Parent;
            parent->RemoveChild(node);
            node = parent;
        }
        --count;
        return true;
    }
    /// Removes only when the stored value equals the entry's.
    bool Remove(const Entry& entry) { return Contains(entry) && Remove(entry.Key); }
    bool Contains(const Entry& entry) const {
        auto value = TryGetValue(entry.Key);
        return value && *value == entry.Value;
    }

    void Clear() {
        root->children.clear();
        count = 0;
    }
    int Count() const { return count; }
    bool IsReadOnly() const { return false; }

    std::vector<Entry> Entries() const {
        std::vector<Entry> out;
        Collect(*root, out);
        return out;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        for (Entry& e : Entries()) out.push_back(std::move(e.Key));
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        for (Entry& e : Entries()) out.push_back(std::move(e.Value));
        return out;
    }
    /// Copies the entries into `array` from `index` on; throws std::out_of_range when they do not fit.
    void CopyTo(std::vector<Entry>& array, std::size_t index) const {
        std::vector<Entry> entries = Entries();
        if (index > array.size() || array.size() - index < entries.size())
            throw std::out_of_range("The array is too small for the trie's entries.");
        for (std::size_t i = 0; i < entries.size(); ++i) array[index + i] = std::move(entries[i]);
    }

    /// The entries whose key starts with `prefix` (the prefix itself included), in pre-order.
    std::vector<Entry> GetByPrefix(const std::string& prefix) const {
        std::vector<Entry> out;
        const Node* node = Find(prefix);
        if (node) Collect(*node, out);
        return out;
    }

private:
    static const std::string& CheckKey(const std::optional<std::string>& key) {
        if (!key || key->empty()) throw std::invalid_argument("key");
        return *key;
    }
    const Node* Find(const std::string& key) const {
        const Node* node = root.get();
        for (char c : key) {
            node = node->GetChild(c);
            if (!node) return nullptr;
        }
        return node;
    }
    Node* Find(const std::string& key) { return const_cast<Node*>(std::as_const(*this).Find(key)); }
    static void Collect(const Node& node, std::vector<Entry>& out) {
        if (node.Parent && node.IsTerminal) out.push_back(Entry{node.GetKey(), node.Value});
        for (const auto& child : node.children) Collect(*child, out);
    }

    TrieCharComparer m_comparer;
    std::unique_ptr<Node> root;
    int count = 0;
};

} // namespace VornConsole
