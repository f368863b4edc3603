#include "ecs/Aerc.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"

namespace ecs {

void SafeAERC::Retain(const void* owner) {
    if (IsRetainedBy(owner)) {
        throw EntityIsAlreadyRetainedByOwnerException(entity_.ToString());
    }
    owners_.push_back(owner);
}

void SafeAERC::Release(const void* owner) {
    auto it = std::find(owners_.begin(), owners_.end(), owner);
    if (it == owners_.end()) {
        throw EntityIsNotRetainedByOwnerException(entity_.ToString());
    }
    *it = owners_.back();
    owners_.pop_back();
}

bool SafeAERC::IsRetainedBy(const void* owner) const {
    return std::find(owners_.begin(), owners_.end(), owner) != owners_.end();
}

std::unique_ptr<IAERC> MakeSafeAERC(const Entity& entity) {
    return std::make_unique<SafeAERC>(entity);
}

std::unique_ptr<IAERC> MakeUnsafeAERC(const Entity&) { return std::make_unique<UnsafeAERC>(); }

}  // namespace ecs
