#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace ecs {

class Entity;

// All-of, any-of and none-of over component indices. Two matchers are equal
// when their three index sets are equal, whatever names they carry, so a
// context hands out one group per distinct set.
class Matcher {
public:
    Matcher() = default;

    // Chaining: AllOf(...).AnyOf(...).NoneOf(...)
    Matcher AnyOf(std::vector<int> indices) const;
    Matcher AnyOf(const std::vector<Matcher>& matchers) const;
    Matcher AnyOf(std::initializer_list<int> indices) const {
        return AnyOf(std::vector<int>(indices));
    }
    Matcher AnyOf(std::initializer_list<Matcher> matchers) const {
        return AnyOf(std::vector<Matcher>(matchers));
    }
    Matcher NoneOf(std::vector<int> indices) const;
    Matcher NoneOf(const std::vector<Matcher>& matchers) const;
    Matcher NoneOf(std::initializer_list<int> indices) const {
        return NoneOf(std::vector<int>(indices));
    }
    Matcher NoneOf(std::initializer_list<Matcher> matchers) const {
        return NoneOf(std::vector<Matcher>(matchers));
    }

    bool Matches(const Entity& entity) const;

    const std::vector<int>& allOfIndices() const { return allOf_; }
    const std::vector<int>& anyOfIndices() const { return anyOf_; }
    const std::vector<int>& noneOfIndices() const { return noneOf_; }
    // Sorted union of the three sets.
    const std::vector<int>& indices() const { return indices_; }

    const std::vector<std::string>* componentNames() const { return componentNames_; }
    void componentNames(const std::vector<std::string>* names) { componentNames_ = names; }

    std::string ToString() const;
    std::size_t hash() const { return hash_; }

    bool operator==(const Matcher& other) const;
    bool operator!=(const Matcher& other) const { return !(*this == other); }

private:
    friend Matcher AllOf(std::vector<int> indices);
    friend Matcher AllOf(const std::vector<Matcher>& matchers);
    friend Matcher AnyOf(std::vector<int> indices);
    friend Matcher AnyOf(const std::vector<Matcher>& matchers);

    void Update();

    std::vector<int> allOf_;
    std::vector<int> anyOf_;
    std::vector<int> noneOf_;
    std::vector<int> indices_;
    const std::vector<std::string>* componentNames_ = nullptr;
    std::size_t hash_ = 0;
};

Matcher AllOf(std::vector<int> indices);
// Merges the single indices of the given matchers and keeps the names they
// carry; a matcher with more than one index is refused.
Matcher AllOf(const std::vector<Matcher>& matchers);
Matcher AnyOf(std::vector<int> indices);
Matcher AnyOf(const std::vector<Matcher>& matchers);
inline Matcher AllOf(std::initializer_list<int> indices) { return AllOf(std::vector<int>(indices)); }
inline Matcher AllOf(std::initializer_list<Matcher> matchers) {
    return AllOf(std::vector<Matcher>(matchers));
}
inline Matcher AnyOf(std::initializer_list<int> indices) { return AnyOf(std::vector<int>(indices)); }
inline Matcher AnyOf(std::initializer_list<Matcher> matchers) {
    return AnyOf(std::vector<Matcher>(matchers));
}

struct MatcherHash {
    std::size_t operator()(const Matcher& m) const { return m.hash(); }
};

}  // namespace ecs
