/*
 * Holds callbacks with a frame countdown and runs them from Step, so waiting answers move only
 * when Step is called.
 */
#include "engine/DelayedAnswers.h"

#include <exception>
#include <utility>

#include "engine/Debug.h"

namespace engine {

void DelayedAnswers::Answer(int delayFrames, std::function<void()> deliver) {
    if (delayFrames <= 0) {
        deliver();
        return;
    }
    pending_.push_back({delayFrames, std::move(deliver)});
}

void DelayedAnswers::Step() {
    // Due answers leave pending_ before any runs, because a callback may call Answer and grow the
    // vector during the walk.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A delay of 2 drops to 1 on the first step and to 0 on the second, which delivers it.
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& answer : due) {
        try {
            answer.deliver();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            LogCurrentException();
        }
    }
}

}  // namespace engine
