#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class Signal;

// A list of handlers called in connection order. Handlers may connect or disconnect during an
// emission: one disconnected then is not called any more, one connected then waits for the
// next emission.
template <class... Args>
class Signal<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;
    // 0 is never handed out, so it can mean "not connected".
    using Connection = std::uint64_t;

    Connection Connect(Handler handler) {
        const Connection id = ++lastId_;
        slots_.push_back({id, std::move(handler)});
        return id;
    }

    // Unknown or already disconnected ids are ignored.
    void Disconnect(Connection id) {
        std::erase_if(slots_, [id](const Slot& slot) { return slot.id == id; });
    }

    void DisconnectAll() { slots_.clear(); }

    bool empty() const { return slots_.empty(); }
    std::size_t size() const { return slots_.size(); }

    void Emit(Args... args) const {
        const Connection newest = lastId_;
        std::vector<Connection> ids;
        ids.reserve(slots_.size());
        for (const Slot& slot : slots_) {
            ids.push_back(slot.id);
        }
        for (const Connection id : ids) {
            if (id > newest) {
                break;
            }
            // Copy: the handler may disconnect itself.
            Handler handler;
            for (const Slot& slot : slots_) {
                if (slot.id == id) {
                    handler = slot.handler;
                    break;
                }
            }
            if (handler) {
                handler(args...);
            }
        }
    }

    void operator()(Args... args) const { Emit(args...); }

private:
    struct Slot {
        Connection id;
        Handler handler;
    };

    std::vector<Slot> slots_;
    Connection lastId_ = 0;
};

}  // namespace engine
