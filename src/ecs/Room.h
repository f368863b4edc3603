#pragma once

#include <cstddef>
#include <vector>

namespace ecs {

// Room made before a change, so that the change itself cannot fail for want of memory. It
// grows by doubling: room made one element at a time would copy the whole list for every
// element.
template <typename T>
[[gnu::noinline]] void GrowTo(std::vector<T>& list, std::size_t size) {
    list.reserve(size < 2 * list.capacity() ? 2 * list.capacity() : size);
}

// Room for `size` elements.
template <typename T>
inline void ReserveFor(std::vector<T>& list, std::size_t size) {
    if (list.capacity() < size) [[unlikely]]
        GrowTo(list, size);
}

// Room for one more element; a first growth makes room for `first`.
template <typename T>
inline void ReserveOneMore(std::vector<T>& list, std::size_t first = 16) {
    if (list.size() == list.capacity()) [[unlikely]]
        GrowTo(list, list.capacity() < first ? first : list.capacity() + 1);
}

}  // namespace ecs
