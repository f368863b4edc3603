/*
 * Holds the parts of owner counting kept out of line: the refusals, which need the complete Entity
 * for their text, the owner listing and the two factories.
 */
#include "ecs/Aerc.h"

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"

namespace ecs {

void SafeAERC::ThrowAlreadyRetained() const {
    throw EntityIsAlreadyRetainedByOwnerException(entity_.ToString());
}

void SafeAERC::ThrowNotRetained() const {
    throw EntityIsNotRetainedByOwnerException(entity_.ToString());
}

std::vector<const void*> SafeAERC::owners() const {
    std::vector<const void*> out;
    for (int i = 0; i < count_; ++i) {
        // With kInline at 4, the fifth owner (i = 4) is read from more_[0].
        out.push_back(i < kInline ? first_[i] : more_[static_cast<std::size_t>(i - kInline)]);
    }
    return out;
}

std::unique_ptr<IAERC> MakeSafeAERC(const Entity& entity) {
    return std::make_unique<SafeAERC>(entity);
}

std::unique_ptr<IAERC> MakeUnsafeAERC(const Entity&) {
    return std::make_unique<UnsafeAERC>();
}

}  // namespace ecs
