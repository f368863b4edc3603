#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// What the physics world keeps on a collider or body so that its step visits only those that
// take part, in add order, without looking at the rest.
struct PhysicsListing {
    std::uint64_t order : 63 = 0;  // add order within the world from 1; 0 until attached
    std::uint64_t listed : 1 = 0;  // in the world's list, or waiting to join it
};

// Colliders or bodies of one world in add order. Attached ones join at once (they come last);
// those dropped by a step join again, at their add-order place, at the start of the next.
// T has a PhysicsListing `listing_` and isDestroyed().
template <class T>
class PhysicsRoster {
public:
    const std::vector<T*>& members() const { return members_; }
    // Listed since the last merge, in no particular order.
    const std::vector<T*>& joining() const { return joining_; }

    void Attach(T& item, std::uint64_t order) {
        // Some room to come back in while the scene is built, not in play.
        if (joining_.capacity() == 0) {
            joining_.reserve(64);
        }
        members_.push_back(&item);
        item.listing_.order = order;
        item.listing_.listed = 1;
    }

    // For an item that may take part again; does nothing for one listed, unattached or dead.
    void Rejoin(T& item) {
        if (item.listing_.listed || item.listing_.order == 0 || item.isDestroyed()) {
            return;
        }
        joining_.push_back(&item);
        item.listing_.listed = 1;
    }

    void Merge() {
        if (joining_.empty()) {
            return;
        }
        const auto byOrder = [](const T* x, const T* y) {
            return x->listing_.order < y->listing_.order;
        };
        std::sort(joining_.begin(), joining_.end(), byOrder);
        // From the back, in place: no second list.
        std::size_t from = members_.size();
        std::size_t join = joining_.size();
        members_.resize(from + join);
        for (std::size_t to = members_.size(); join > 0;) {
            if (from > 0 && byOrder(joining_[join - 1], members_[from - 1])) {
                members_[--to] = members_[--from];
            } else {
                members_[--to] = joining_[--join];
            }
        }
        joining_.clear();
    }

    // Keeps, in order, the members for which keep(item) holds; the others leave the list. If
    // keep throws, the item it threw on and those after it stay, and the list is whole.
    template <class F>
    void Retain(F&& keep) {
        std::size_t kept = 0;
        std::size_t next = 0;
        try {
            for (; next < members_.size(); ++next) {
                T* item = members_[next];
                if (keep(*item)) {
                    members_[kept++] = item;
                } else {
                    item->listing_.listed = 0;
                }
            }
        } catch (...) {
            for (; next < members_.size(); ++next) {
                members_[kept++] = members_[next];
            }
            members_.resize(kept);
            throw;
        }
        members_.resize(kept);
    }

    void Clear() {
        members_.clear();
        joining_.clear();
    }

    // Before destroyed items are freed. Allocates nothing.
    void ForgetDestroyed() {
        const auto dead = [](T* item) { return item->isDestroyed(); };
        std::erase_if(members_, dead);
        std::erase_if(joining_, dead);
    }

private:
    std::vector<T*> members_;  // add order
    std::vector<T*> joining_;
};

}  // namespace engine
