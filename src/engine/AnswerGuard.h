#pragma once

#include <memory>
#include <utility>

namespace engine {

// Binds answers (callbacks that a service calls later: a store's, an ad network's, an
// event's) to the lifetime of the object that receives them, so that an answer arriving
// after its receiver is gone is dropped instead of touching freed memory.
//
// The receiver keeps a guard as a member and wraps each callback it hands out:
//
//     class Receiver {
//         engine::AnswerGuard _answers;
//         void Ask(Service& s) { s.Load(_answers.Bind([this] { OnLoaded(); })); }
//     };
//
// An answer that also uses an object the receiver does not own (an entity context, say)
// is bound to that object's lifetime token too: `_answers.Bind(context.lifetime(), f)`.
// The bound answer takes the callback's arguments and returns nothing; it may be copied
// and called any number of times. Main-thread only: nothing here is locked.
class AnswerGuard {
public:
    AnswerGuard() = default;
    // A copy is another receiver: it does not take over the answers bound to the original.
    AnswerGuard(const AnswerGuard&) : AnswerGuard() {}
    AnswerGuard& operator=(const AnswerGuard&) { return *this; }
    ~AnswerGuard() = default;

    // Drops every answer bound so far, as if the receiver had gone; later binds work.
    void Revoke() { token_ = std::make_shared<char>(0); }

    template <class F>
    auto Bind(F answer) const {
        return [alive = std::weak_ptr<char>(token_),
                answer = std::move(answer)](auto&&... args) mutable {
            if (!alive.expired())
                answer(std::forward<decltype(args)>(args)...);
        };
    }

    // Also dropped once `other` has expired; an empty `other` counts as expired.
    template <class F>
    auto Bind(std::weak_ptr<void> other, F answer) const {
        return [alive = std::weak_ptr<char>(token_), other = std::move(other),
                answer = std::move(answer)](auto&&... args) mutable {
            if (!alive.expired() && !other.expired())
                answer(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

}  // namespace engine
