#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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
        slots_.push_back({id, std::make_shared<const Handler>(std::move(handler))});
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
        // Slots stay in id order; each round takes the next id after the last one called, so
        // handlers that connect or disconnect on the way are handled without a copy of the list.
        Connection last = 0;
        for (;;) {
            const auto next =
                std::upper_bound(slots_.begin(), slots_.end(), last,
                                 [](Connection id, const Slot& slot) { return id < slot.id; });
            if (next == slots_.end() || next->id > newest) {
                break;
            }
            last = next->id;
            // Shared: the handler may disconnect itself while it runs.
            const std::shared_ptr<const Handler> handler = next->handler;
            if (*handler) {
                (*handler)(args...);
            }
        }
    }
    void operator()(Args... args) const { Emit(args...); }

private:
    struct Slot {
        Connection id;
        std::shared_ptr<const Handler> handler;
    };

    std::vector<Slot> slots_;
    Connection lastId_ = 0;
};

}  // namespace engine
