/*
 * Keeps a group's members and tells its observers of changes. entities_ lists members in order of
 * entering, with null holes where some left, and positions_ maps an entity's slot to its place
 * there, or -1. UpdateMembership changes both silently and reports what happened; the Raise and
 * Check functions do the telling. Observers may unsubscribe while being called, so their entries
 * are nulled first and erased once no dispatch runs.
 */
#include "ecs/Group.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"
#include "ecs/Room.h"

namespace ecs {

bool IGroup::ContainsEntity(const Entity& entity) const {
    return IsMember(entity);
}

void IGroup::GrowFor(const Entity& entity) {
    const auto slot = static_cast<std::size_t>(entity.slot());
    if (slot >= positions_.size())
        positions_.resize(slot + 1, -1);  // grows by doubling, as the list does
    ReserveOneMore(entities_);
}

// The entity must not be a member yet, or its older entry would be left with no position leading
// to it. Room is made first, so the position and the list entry are written together or not at
// all.
void IGroup::AddSilently(Entity& entity) {
    ReserveMember(entity);
    const auto slot = static_cast<std::size_t>(entity.slot());
    positions_[slot] = static_cast<int>(entities_.size());
    entities_.push_back(&entity);
    ++membershipVersion_;
}

// The entity must be a member, since a position of -1 would index far outside the list. Example:
// in A B C D, removing B leaves one hole (2 < 4, kept); removing C makes two (4 >= 4), so the list
// closes to A D and D's position goes from 3 to 1.
void IGroup::RemoveSilently(Entity& entity) {
    int& position = positions_[static_cast<std::size_t>(entity.slot())];
    const auto at = static_cast<std::size_t>(position);
    position = -1;
    ++membershipVersion_;
    if (at + 1 == entities_.size()) {
        entities_.pop_back();
    } else {
        entities_[at] = nullptr;
        ++holes_;
    }
    // Closing the holes is a pass over the list; waiting until they are half of it keeps
    // leaving O(1) on average, and the order of entering stays.
    if (holes_ > 0 && static_cast<std::size_t>(holes_) * 2 >= entities_.size())
        CloseHoles();
}

// Compacts in place: kept never overtakes the entry being read, so no unread member is
// overwritten. The list is cut only after the loop has finished with it.
void IGroup::CloseHoles() {
    std::size_t kept = 0;
    for (Entity* e : entities_) {
        if (e == nullptr)
            continue;
        positions_[static_cast<std::size_t>(e->slot())] = static_cast<int>(kept);
        entities_[kept++] = e;
    }
    entities_.resize(kept);
    holes_ = 0;
}

IGroup::Change IGroup::UpdateMembership(Entity& entity) {
    const bool member = IsMember(entity);
    // A disabled entity counts as not matching, whatever components it holds, so it leaves the
    // group here.
    const bool matches = entity.isEnabled() && matcher_.Matches(entity);
    if (matches && !member) {
        AddSilently(entity);
        return Change::Added;
    }
    if (!matches && member) {
        RemoveSilently(entity);
        return Change::Removed;
    }
    return Change::None;
}

void IGroup::ReserveObserver() {
    ReserveOneMore(observers_, 4);
    ReserveOneMore(gatherers_, 4);
}

void IGroup::AddObserver(IGroupObserver* observer) {
    const bool checks = observer->checksChanges();
    const GatherRoom* room = checks ? observer->gatherRoom() : nullptr;
    // Both lists have room before either changes.
    if (room != nullptr)
        ReserveOneMore(gatherers_, 4);
    // The push that may still allocate comes before the count changes; if it throws, checkers_ and
    // gatherers_ are as they were.
    observers_.push_back(observer);
    if (checks)
        ++checkers_;
    if (room != nullptr)
        gatherers_.push_back(room);
}

void IGroup::RemoveObserver(IGroupObserver* observer) {
    for (auto& o : observers_) {
        if (o == observer) {
            // checksChanges and gatherRoom must answer as they did in AddObserver, or the count
            // and the gatherer list drift from the observers.
            if (o->checksChanges()) {
                --checkers_;
                if (const GatherRoom* room = o->gatherRoom()) {
                    auto at = std::find(gatherers_.begin(), gatherers_.end(), room);
                    if (at != gatherers_.end())
                        gatherers_.erase(at);
                }
            }
            o = nullptr;
            observersDirty_ = true;
            break;
        }
    }
    CompactObservers();
}

void IGroup::CompactObservers() {
    // Erasing during a dispatch would shift entries under the index loop of EachObserver. The flag
    // stays set, so a later call does the work.
    if (dispatching_ > 0 || !observersDirty_)
        return;
    std::erase(observers_, nullptr);
    observersDirty_ = false;
}

namespace {
// A depth rather than a flag, because an observer's handler may set off another dispatch. The
// destructor lowers it even when an observer throws.
struct DispatchScope {
    int& depth;
    explicit DispatchScope(int& d) : depth(d) { ++depth; }
    ~DispatchScope() { --depth; }
};
}  // namespace

// Calls f on each observer present when the call began; one removed meanwhile is skipped.
template <class F>
void IGroup::EachObserver(F&& f) {
    DispatchScope scope(dispatching_);
    // Fixed at the start: with 3 observers, a fourth added by the first is not called in this
    // pass. Indexing, unlike iterators, survives the reallocation such an addition may cause.
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (observers_[i] != nullptr)
            f(*observers_[i]);
    }
}

void IGroup::RaiseAdded(Entity& entity, int index, IComponent* component) {
    EachObserver([&](IGroupObserver& o) { o.OnEntityAdded(*this, entity, index, component); });
    CompactObservers();
}

void IGroup::RaiseRemoved(Entity& entity, int index, IComponent* component) {
    EachObserver([&](IGroupObserver& o) { o.OnEntityRemoved(*this, entity, index, component); });
    CompactObservers();
}

// Three full passes: all observers hear the removal before one hears the addition, so an entity
// index gives up the old key before it enters the new one.
void IGroup::RaiseUpdated(Entity& entity, int index, IComponent* previous, IComponent* current) {
    EachObserver([&](IGroupObserver& o) { o.OnEntityRemoved(*this, entity, index, previous); });
    EachObserver([&](IGroupObserver& o) { o.OnEntityAdded(*this, entity, index, current); });
    EachObserver(
        [&](IGroupObserver& o) { o.OnEntityUpdated(*this, entity, index, previous, current); });
    CompactObservers();
}

void IGroup::CheckAdded(Entity& entity, int index, IComponent* component) {
    EachObserver([&](IGroupObserver& o) { o.CheckEntityAdded(*this, entity, index, component); });
}

void IGroup::CheckRemoved(Entity& entity, int index, IComponent* component) {
    EachObserver([&](IGroupObserver& o) { o.CheckEntityRemoved(*this, entity, index, component); });
}

// One call carries both components, so an observer can refuse the replacement by throwing before
// it hears of either half.
void IGroup::CheckUpdated(Entity& entity, int index, IComponent* previous, IComponent* current) {
    EachObserver(
        [&](IGroupObserver& o) { o.CheckEntityUpdated(*this, entity, index, previous, current); });
}

Entity* IGroup::SingleEntityBase() const {
    const int n = count();
    if (n == 0)
        return nullptr;
    if (n > 1)
        throw GroupSingleEntityException(ToString(), n);
    for (Entity* e : entities_) {
        if (e != nullptr)
            return e;
    }
    return nullptr;
}

}  // namespace ecs
