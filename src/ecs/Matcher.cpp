/*
 * Builds matchers from component indices or from other matchers, tests entities against them and
 * prints them. Each builder fills one index set and ends in Update, which brings the sets into one
 * sorted form and derives the union and the hash; equality relies on that form. The chaining
 * members work on a copy, so the matcher they are called on stays as it was.
 */
#include "ecs/Matcher.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"

namespace ecs {

namespace {

// std::unique drops only neighbouring duplicates, so the sort has to come first: {3, 1, 3} becomes
// {1, 3}.
void SortUnique(std::vector<int>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Throws for a matcher with no index as well as for one with several. An index given twice counts
// once, since Update has already merged it. `*names` is filled from the first matcher that carries
// names, unless the caller passed in a table already.
std::vector<int> MergeSingleIndices(const std::vector<Matcher>& matchers,
                                    const std::vector<std::string>** names) {
    std::vector<int> indices;
    indices.reserve(matchers.size());
    for (const auto& m : matchers) {
        if (m.indices().size() != 1) {
            throw MatcherException(static_cast<int>(m.indices().size()));
        }
        indices.push_back(m.indices()[0]);
        if (*names == nullptr && m.componentNames() != nullptr) {
            *names = m.componentNames();
        }
    }
    return indices;
}

// An index without an entry in the name table is printed as a number: names {"A", "B"} and indices
// {1, 5} give "(B, 5)" after the prefix.
void AppendIndices(std::string& out, const char* prefix, const std::vector<int>& indices,
                   const std::vector<std::string>* names) {
    out += prefix;
    out += '(';
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) out += ", ";
        const int index = indices[i];
        if (names != nullptr && index >= 0 && static_cast<std::size_t>(index) < names->size()) {
            out += (*names)[static_cast<std::size_t>(index)];
        } else {
            out += std::to_string(index);
        }
    }
    out += ')';
}

}  // namespace

Matcher AllOf(std::vector<int> indices) {
    Matcher m;
    m.allOf_ = std::move(indices);
    m.Update();
    return m;
}

Matcher AllOf(const std::vector<Matcher>& matchers) {
    const std::vector<std::string>* names = nullptr;
    Matcher m = AllOf(MergeSingleIndices(matchers, &names));
    // Only the pointer is kept, so the name table must outlive the matcher.
    m.componentNames_ = names;
    return m;
}

Matcher AnyOf(std::vector<int> indices) {
    Matcher m;
    m.anyOf_ = std::move(indices);
    m.Update();
    return m;
}

Matcher AnyOf(const std::vector<Matcher>& matchers) {
    const std::vector<std::string>* names = nullptr;
    Matcher m = AnyOf(MergeSingleIndices(matchers, &names));
    m.componentNames_ = names;
    return m;
}

// Replaces the any-of set instead of adding to it: AnyOf({1}).AnyOf({2}) keeps only 2.
Matcher Matcher::AnyOf(std::vector<int> indices) const {
    Matcher m = *this;
    m.anyOf_ = std::move(indices);
    m.Update();
    return m;
}

Matcher Matcher::AnyOf(const std::vector<Matcher>& matchers) const {
    // Starting from its own table means the names of the arguments count only when this matcher
    // has none.
    const std::vector<std::string>* names = componentNames_;
    Matcher m = AnyOf(MergeSingleIndices(matchers, &names));
    m.componentNames_ = names;
    return m;
}

Matcher Matcher::NoneOf(std::vector<int> indices) const {
    Matcher m = *this;
    m.noneOf_ = std::move(indices);
    m.Update();
    return m;
}

Matcher Matcher::NoneOf(const std::vector<Matcher>& matchers) const {
    const std::vector<std::string>* names = componentNames_;
    Matcher m = NoneOf(MergeSingleIndices(matchers, &names));
    m.componentNames_ = names;
    return m;
}

void Matcher::Update() {
    SortUnique(allOf_);
    SortUnique(anyOf_);
    SortUnique(noneOf_);
    indices_.clear();
    indices_.insert(indices_.end(), allOf_.begin(), allOf_.end());
    indices_.insert(indices_.end(), anyOf_.begin(), anyOf_.end());
    indices_.insert(indices_.end(), noneOf_.begin(), noneOf_.end());
    SortUnique(indices_);

    // The mixing depends on order, so the sets must be sorted by now. Index 2 enters as 6, 7 or 8
    // depending on its set, which keeps equal indices in different sets apart.
    std::size_t h = 0x9e3779b97f4a7c15ull;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (int i : allOf_) mix(static_cast<std::size_t>(i) * 3 + 0);
    mix(0xA11);
    for (int i : anyOf_) mix(static_cast<std::size_t>(i) * 3 + 1);
    mix(0xA17);
    for (int i : noneOf_) mix(static_cast<std::size_t>(i) * 3 + 2);
    hash_ = h;
}

// An empty set asks nothing, so a matcher with three empty sets matches every entity.
bool Matcher::Matches(const Entity& entity) const {
    return (allOf_.empty() || entity.HasComponents(allOf_)) &&
           (anyOf_.empty() || entity.HasAnyComponent(anyOf_)) &&
           (noneOf_.empty() || !entity.HasAnyComponent(noneOf_));
}

bool Matcher::operator==(const Matcher& other) const {
    // Different sets may share a hash, so an equal hash still needs the full comparison.
    return hash_ == other.hash_ && allOf_ == other.allOf_ && anyOf_ == other.anyOf_ &&
           noneOf_ == other.noneOf_;
}

std::string Matcher::ToString() const {
    std::string out;
    if (!allOf_.empty()) AppendIndices(out, "AllOf", allOf_, componentNames_);
    if (!anyOf_.empty()) {
        if (!out.empty()) out += '.';
        AppendIndices(out, "AnyOf", anyOf_, componentNames_);
    }
    if (!noneOf_.empty()) {
        if (!out.empty()) out += '.';
        AppendIndices(out, "NoneOf", noneOf_, componentNames_);
    }
    return out;
}

}  // namespace ecs
