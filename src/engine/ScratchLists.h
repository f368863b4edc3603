#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {

// Lists that a call borrows for the time it runs and gives back emptied, so that later calls
// reuse their storage. A call made from inside another (a callback that destroys, activates
// or finishes something) borrows a list of its own. Lists go back in the reverse order they
// were borrowed; a list given back early would be handed out again while still in use, so
// that ends the program, in every build.
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& owner)
            : owner_(owner), depth_(owner.depth_), list_(owner.Take()) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (owner_.depth_ != depth_ + 1) {
                std::fputs("ScratchLists: a list was handed back out of order\n", stderr);
                std::abort();
            }
            list_.clear();
            --owner_.depth_;
        }
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& owner_;
        std::size_t depth_;  // how many were out before this one
        std::vector<T>& list_;
    };

    Lease Borrow() { return Lease(*this); }

private:
    std::vector<T>& Take() {
        if (depth_ == lists_.size())
            lists_.push_back(std::make_unique<std::vector<T>>());
        return *lists_[depth_++];
    }

    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace engine
