#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ecs {

// A list of handlers raised in connection order. Handlers may connect or
// disconnect (themselves included) while it is being raised: a handler
// disconnected during the raise is not called any more, one connected
// during the raise is first called by the next raise.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Connect(Handler handler) {
        const Id id = ++lastId_;
        slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
        return id;
    }

    void Disconnect(Id id) {
        for (auto& slot : slots_) {
            if (slot->id == id && slot->active) {
                slot->active = false;
                dirty_ = true;
                break;
            }
        }
        Compact();
    }

    void Raise(Args... args) {
        {
            // A throwing handler must not leave the signal marked as raising
            // for good: it would never compact again.
            RaiseScope scope(raising_);
            // Slots are held by pointer, so a connect while raising moves none, and
            // nothing is erased while raising: the handler being called stays alive.
            const std::size_t count = slots_.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (slots_[i]->active) {
                    slots_[i]->handler(args...);
                }
            }
        }
        Compact();
    }

    void Clear() {
        if (slots_.empty())
            return;
        for (auto& slot : slots_)
            slot->active = false;
        dirty_ = true;
        Compact();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& slot : slots_)
            n += slot->active ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        Id id;
        Handler handler;
        bool active;
    };

    struct RaiseScope {
        int& depth;
        explicit RaiseScope(int& d) : depth(d) { ++depth; }
        ~RaiseScope() { --depth; }
    };

    void Compact() {
        if (raising_ > 0 || !dirty_)
            return;
        std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return !s->active; });
        dirty_ = false;
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    Id lastId_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace ecs
