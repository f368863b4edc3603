#pragma once

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Core::DeveloperConsole::Scripts::Backend {

// Orders names as a reader would: letters compare without case first ("Quit" sits next to
// "quit", not before every lower-case name), then lower case before upper case. Names that
// differ only in case stay different keys.
struct AutoCompleteComparer {
    static int Compare(const std::string& x, const std::string& y) {
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int a = std::tolower(static_cast<unsigned char>(x[i]));
            const int b = std::tolower(static_cast<unsigned char>(y[i]));
            if (a != b)
                return a < b ? -1 : 1;
        }
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        for (std::size_t i = 0; i < n; ++i) {
            if (x[i] != y[i])
                return std::islower(static_cast<unsigned char>(x[i])) ? -1 : 1;
        }
        return 0;
    }
    bool operator()(const std::string& x, const std::string& y) const { return Compare(x, y) < 0; }
};

// A sorted dictionary from text to T that also finds the entry nearest to a text that is
// not a key (for Tab completion).
template <class T>
class AutoCompleteDictionary {
public:
    using Map = std::map<std::string, T, AutoCompleteComparer>;

    // Throws std::invalid_argument for a present key.
    void Add(const std::string& key, T value) {
        if (!entries.emplace(key, std::move(value)).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        key);
    }
    bool Remove(const std::string& key) { return entries.erase(key) != 0; }
    bool ContainsKey(const std::string& key) const { return entries.contains(key); }
    bool TryGetValue(const std::string& key, T& value) const {
        const auto it = entries.find(key);
        if (it == entries.end())
            return false;
        value = it->second;
        return true;
    }
    // Throws std::out_of_range for an absent key.
    const T& operator[](const std::string& key) const {
        const auto it = entries.find(key);
        if (it == entries.end())
            throw std::out_of_range("The given key '" + key +
                                    "' was not present in the dictionary.");
        return it->second;
    }
    int Count() const { return static_cast<int>(entries.size()); }
    std::vector<T> Values() const {
        std::vector<T> values;
        for (const auto& [key, value] : entries)
            values.push_back(value);
        return values;
    }
    typename Map::const_iterator begin() const { return entries.begin(); }
    typename Map::const_iterator end() const { return entries.end(); }

    // The entry of the greatest key not above `s`.
    const T& LowerBound(const std::string& s) const {
        auto it = entries.upper_bound(s);
        if (it == entries.begin())
            throw NoKey(s);
        return std::prev(it)->second;
    }
    // The entry of the smallest key not below `s`.
    const T& UpperBound(const std::string& s) const {
        const auto it = entries.lower_bound(s);
        if (it == entries.end())
            throw NoKey(s);
        return it->second;
    }
    // The entry of `s`, else of the next key after it, else of the last key; it need not
    // start with `s`.
    const T& AutoCompleteLookup(const std::string& s) const {
        const auto it = entries.lower_bound(s);
        if (it != entries.end())
            return it->second;
        return LowerBound(s);
    }

private:
    static std::invalid_argument NoKey(const std::string& s) {
        return std::invalid_argument("No key lies on that side of '" + s + "'. (Parameter 'key')");
    }

    Map entries;
};

}  // namespace Core::DeveloperConsole::Scripts::Backend
