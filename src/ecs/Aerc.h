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
};

// Records each owner: a second retain by the same owner, or a release by an
// object that does not hold the entity, is refused. Owners live in a small
// vector so that, once grown, retain and release allocate nothing.
class SafeAERC final : public IAERC {
public:
    explicit SafeAERC(const Entity& entity) : entity_(entity) {}
    int retainCount() const override { return static_cast<int>(owners_.size()); }
    void Retain(const void* owner) override;
    void Release(const void* owner) override;
    bool IsRetainedBy(const void* owner) const override;
    const std::vector<const void*>& owners() const { return owners_; }

private:
    const Entity& entity_;
    std::vector<const void*> owners_;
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

std::unique_ptr<IAERC> MakeSafeAERC(const Entity& entity);
std::unique_ptr<IAERC> MakeUnsafeAERC(const Entity& entity);

}  // namespace ecs
