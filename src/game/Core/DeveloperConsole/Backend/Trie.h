/*
 * Stores values under text keys in a tree with one character per node, so that all keys sharing a
 * prefix sit below one node. A key is the path from the root to a node whose IsTerminal is set;
 * other nodes are only steps towards longer keys. Trie finds nodes by walking down from the root,
 * while nodes rebuild their key and prune themselves by walking up through Parent. The number of
 * keys is kept in Trie and not in the nodes, so additions and removals have to go through Trie to
 * keep Count() right.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Core::DeveloperConsole::Scripts::Backend {

template <class TValue>
struct TrieEntry {
    TrieEntry(std::string key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}

    std::string Key;
    TValue Value;

    std::string ToString() const {
        std::ostringstream text;
        text << "[" << Key << ", " << Value << "]";
        return text.str();
    }
    friend bool operator==(const TrieEntry&, const TrieEntry&) = default;
};

// A prefix tree from text to values. Children keep the order in which they were added, so
// prefix listings come in insertion order, not alphabetically; a key comes before the longer
// keys that extend it.
template <class TValue>
class Trie {
public:
    using CharComparer = std::function<bool(char, char)>;

    class TrieNode {
    public:
        TrieNode(char keyChar, CharComparer comparer)
            : comparer(std::move(comparer)), keyChar(keyChar) {}

        bool IsTerminal = false;
        // Meaningful only while IsTerminal is set: removing a key that has longer keys below it
        // clears the flag but leaves the old value here.
        TValue Value{};
        // Non-owning; null marks the root, which is where Key() and the pruning in Remove() stop.
        TrieNode* Parent = nullptr;

        // Climbs to the root, putting each character in front. The characters are those of the
        // first insertion: with a comparer that ignores case, a key added as "Help" is found by
        // "help" but still listed as "Help".
        std::string Key() const {
            std::string key;
            for (const TrieNode* node = this; node->Parent != nullptr; node = node->Parent)
                key.insert(key.begin(), node->keyChar);
            return key;
        }

        // Reuses a matching child, so keys with a common start share their nodes.
        TrieNode& Add(char c) {
            if (TrieNode* child = TryGetNode(c))
                return *child;
            auto node = std::make_unique<TrieNode>(c, comparer);
            node->Parent = this;
            children.push_back(std::move(node));
            return *children.back();
        }

        // Scans the children in order and takes the first match. It is const yet returns a mutable
        // node, which lets Trie's reading and changing methods share one lookup.
        TrieNode* TryGetNode(char c) const {
            for (const auto& child : children) {
                if (comparer(child->keyChar, c))
                    return child.get();
            }
            return nullptr;
        }

        void Clear() { children.clear(); }

        // Prunes every node that no longer leads to a key; the root stays.
        void Remove() {
            IsTerminal = false;
            // A node with children must stay, as longer keys run through it. With "set" and
            // "setup" stored, removing "setup" frees 'p' and 'u' and stops at the terminal 't';
            // removing "set" instead only clears the flag on 't'.
            if (children.empty() && Parent != nullptr) {
                // Taken into a local because the erase below destroys this node, and its Parent
                // member with it.
                TrieNode* parent = Parent;
                std::erase_if(parent->children,
                              [this](const auto& child) { return child.get() == this; });
                // `this` is gone from here on.
                if (!parent->IsTerminal)
                    parent->Remove();
            }
        }

        void GetByPrefix(std::vector<TrieEntry<TValue>>& out) const {
            if (IsTerminal)
                out.emplace_back(Key(), Value);
            for (const auto& child : children)
                child->GetByPrefix(out);
        }

        // Leaves out the node it is called on, unlike GetByPrefix, which starts with it. The
        // pointers collected hold only until those nodes are removed.
        void GetAllNodes(std::vector<const TrieNode*>& out) const {
            for (const auto& child : children) {
                if (child->IsTerminal)
                    out.push_back(child.get());
                child->GetAllNodes(out);
            }
        }

        std::size_t childCount() const { return children.size(); }

    private:
        // Each node is allocated on its own, so growth of this vector moves only the pointers and
        // the children's own Parent links stay valid.
        std::vector<std::unique_ptr<TrieNode>> children;
        CharComparer comparer;
        char keyChar;
    };

    Trie() : Trie([](char a, char b) { return a == b; }) {}
    // The root's '\0' is a placeholder: lookups compare only children, and Key() stops before
    // adding it.
    explicit Trie(CharComparer comparer)
        : root(std::make_unique<TrieNode>('\0', std::move(comparer))) {}

    int Count() const { return count; }
    bool IsReadOnly() const { return false; }

    // The indexer.
    const TValue& Get(const std::string& key) const {
        const TrieNode* node = TryGetNode(key);
        if (node == nullptr || !node->IsTerminal)
            throw std::out_of_range("The given charKey was not present in the trie.");
        return node->Value;
    }
    void Set(const std::string& key, TValue value) {
        if (TrieNode* node = TryGetNode(key)) {
            // The node may exist merely as part of a longer key. With only "setup" stored, setting
            // "set" finds such a node and raises the count from 1 to 2; overwriting a stored key
            // leaves the count alone.
            if (!node->IsTerminal)
                ++count;
            SetTerminalNode(*node, std::move(value));
        } else {
            Add(key, std::move(value));
        }
    }

    void Add(const std::string& key, TValue value) {
        TrieNode* node = root.get();
        for (const char c : key)
            node = &node->Add(c);
        // A duplicate means that the whole path already existed, so the walk above created no
        // nodes and the trie is unchanged when this throws.
        if (node->IsTerminal)
            throw std::invalid_argument("An element with the same charKey already exists: '" + key +
                                        "' (Parameter 'key')");
        SetTerminalNode(*node, std::move(value));
        ++count;
    }
    void Add(const TrieEntry<TValue>& entry) { Add(entry.Key, entry.Value); }
    // Stops at the first duplicate with Add's exception; entries before it stay in the trie.
    void AddRange(const std::vector<TrieEntry<TValue>>& entries) {
        for (const auto& entry : entries)
            Add(entry);
    }

    void Clear() {
        root->Clear();
        count = 0;
    }

    bool ContainsKey(const std::string& key) const {
        TValue value;
        return TryGetValue(key, value);
    }

    bool TryGetValue(const std::string& key, TValue& value) const {
        // On a miss the caller's variable is reset to a default value and does not keep its old
        // content.
        value = TValue{};
        const TrieNode* node = TryGetNode(key);
        if (node == nullptr || !node->IsTerminal)
            return false;
        value = node->Value;
        return true;
    }

    bool Remove(const std::string& key) {
        TrieNode* node = TryGetNode(key);
        if (node == nullptr || !node->IsTerminal)
            return false;
        RemoveNode(*node);
        return true;
    }

    bool Contains(const TrieEntry<TValue>& pair) const {
        const TrieNode* node = TryGetNode(pair.Key);
        return node != nullptr && node->IsTerminal && node->Value == pair.Value;
    }
    // Removes the key only if its stored value also equals the pair's, so TValue needs operator==.
    bool Remove(const TrieEntry<TValue>& pair) {
        TrieNode* node = TryGetNode(pair.Key);
        if (node == nullptr || !node->IsTerminal || !(node->Value == pair.Value))
            return false;
        RemoveNode(*node);
        return true;
    }

    // Every key that starts with `prefix`, in the trie's pre-order.
    std::vector<TrieEntry<TValue>> GetByPrefix(const std::string& prefix) const {
        std::vector<TrieEntry<TValue>> result;
        if (const TrieNode* node = TryGetNode(prefix))
            node->GetByPrefix(result);
        return result;
    }

    // The pairs below the root, in pre-order (the empty key is not listed).
    std::vector<TrieEntry<TValue>> Entries() const {
        std::vector<TrieEntry<TValue>> result;
        for (const TrieNode* node : GetAllNodes())
            result.emplace_back(node->Key(), node->Value);
        return result;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const TrieNode* node : GetAllNodes())
            keys.push_back(node->Key());
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        for (const TrieNode* node : GetAllNodes())
            values.push_back(node->Value);
        return values;
    }
    void CopyTo(std::vector<TrieEntry<TValue>>& array, std::size_t arrayIndex) const {
        const auto entries = Entries();
        // The index is tested first because the subtraction is unsigned and would wrap for an
        // index past the end. An array of 5 with index 3 has room for 2 entries; a third throws
        // before anything is written. The array is never enlarged.
        if (arrayIndex > array.size() || array.size() - arrayIndex < entries.size())
            throw std::invalid_argument("The destination array is too small. (Parameter 'array')");
        for (std::size_t i = 0; i < entries.size(); ++i)
            array[arrayIndex + i] = entries[i];
    }

    const TrieNode& Root() const { return *root; }

private:
    static void SetTerminalNode(TrieNode& node, TValue value) {
        node.IsTerminal = true;
        node.Value = std::move(value);
    }
    std::vector<const TrieNode*> GetAllNodes() const {
        std::vector<const TrieNode*> nodes;
        root->GetAllNodes(nodes);
        return nodes;
    }
    // Callers have checked that the node is terminal, so the count drops once per stored key.
    // `node` may be destroyed by the call and must not be used afterwards.
    void RemoveNode(TrieNode& node) {
        node.Remove();
        --count;
    }
    // May return a node that is just part of a longer key, so callers that want a stored key check
    // IsTerminal as well; GetByPrefix accepts such a node. An empty key gives the root.
    TrieNode* TryGetNode(const std::string& key) const {
        TrieNode* node = root.get();
        for (const char c : key) {
            node = node->TryGetNode(c);
            if (node == nullptr)
                return nullptr;
        }
        return node;
    }

    std::unique_ptr<TrieNode> root;
    int count = 0;
};

}  // namespace Core::DeveloperConsole::Scripts::Backend
