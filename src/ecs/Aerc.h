#pragma once

#include <memory>
#include <vector>

namespace ecs {

class Entity;

// Automatic entity reference counting.
class IAERC {
public:
    virtual ~IAERC() = default;
    virtual int retainCount() const = 0;
    virtual void Retain(const void* owner) = 0;
    virtual void Release(const void* owner) = 0;
    // Whether owner holds a reference; answers false for a plain counter.
    virtual bool IsRetainedBy(const void* owner) const = 0;
    // Makes room for `more` owners beyond the present ones, so that retaining them cannot
    // fail for want of memory; a counter that keeps no owners needs none.
    virtual void ReserveOwners(int more) { (void)more; }
};

// Records each owner: a second retain by the same owner, or a release by an
// object that does not hold the entity, is refused. The first few owners live
// in the object itself (an entity rarely has more), the rest in a vector, so
// that retain and release allocate nothing once grown.
class SafeAERC final : public IAERC {
public:
    explicit SafeAERC(const Entity& entity) : entity_(entity) {}
    int retainCount() const override { return count_; }
    [[gnu::always_inline]] void Retain(const void* owner) override {
        if (Find(owner) >= 0) [[unlikely]]
            ThrowAlreadyRetained();
        if (count_ < kInline) {
            first_[count_] = owner;
        } else {
            more_.push_back(owner);
        }
        ++count_;
    }
    void Release(const void* owner) override {
        const int at = Find(owner);
        if (at < 0) [[unlikely]]
            ThrowNotRetained();
        const int last = count_ - 1;
        if (at != last)
            Slot(at) = Slot(last);
        if (last >= kInline)
            more_.pop_back();
        count_ = last;
    }
    bool IsRetainedBy(const void* owner) const override { return Find(owner) >= 0; }
    // Whether `more` owners fit without growing.
    bool HasRoomFor(int more) const {
        return count_ + more <= kInline ||
               more_.capacity() >= static_cast<std::size_t>(count_ + more - kInline);
    }
    void ReserveOwners(int more) override {
        if (HasRoomFor(more))
            return;
        const auto needed = static_cast<std::size_t>(count_ + more - kInline);
        more_.reserve(needed < 2 * more_.capacity() ? 2 * more_.capacity() : needed);
    }
    // Retain(to) then Release(from) in one step.
    void Transfer(const void* from, const void* to) {
        const int at = Find(from);
        if (at < 0) [[unlikely]]
            ThrowNotRetained();
        if (Find(to) >= 0) [[unlikely]]
            ThrowAlreadyRetained();
        Slot(at) = to;
    }
    std::vector<const void*> owners() const;

private:
    static constexpr int kInline = 4;

    int Find(const void* owner) const {
        const int inlined = count_ < kInline ? count_ : kInline;
        for (int i = 0; i < inlined; ++i) {
            if (first_[i] == owner)
                return i;
        }
        for (int i = kInline; i < count_; ++i) {
            if (more_[static_cast<std::size_t>(i - kInline)] == owner)
                return i;
        }
        return -1;
    }
    const void*& Slot(int i) {
        return i < kInline ? first_[i] : more_[static_cast<std::size_t>(i - kInline)];
    }
    [[noreturn]] void ThrowAlreadyRetained() const;
    [[noreturn]] void ThrowNotRetained() const;

    const Entity& entity_;
    int count_ = 0;
    const void* first_[kInline] = {};
    std::vector<const void*> more_;
};

class UnsafeAERC final : public IAERC {
public:
    int retainCount() const override { return count_; }
    void Retain(const void*) override { ++count_; }
    void Release(const void*) override { --count_; }
    bool IsRetainedBy(const void*) const override { return false; }

private:
    int count_ = 0;
};

using AercFactory = std::unique_ptr<IAERC> (*)(const Entity& entity);

// A context given this factory keeps the owners in each entity itself.
std::unique_ptr<IAERC> MakeSafeAERC(const Entity& entity);
std::unique_ptr<IAERC> MakeUnsafeAERC(const Entity& entity);

}  // namespace ecs
