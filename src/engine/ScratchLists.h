#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Lists that a call borrows for the time it runs and gives back emptied, so that later calls
// reuse their storage. A call made from inside another (a callback that destroys, activates
// or finishes something) borrows a list of its own.
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.Take()) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            list_.clear();
            --owner_.depth_;
        }
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& owner_;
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
