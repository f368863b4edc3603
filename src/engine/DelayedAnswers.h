#pragma once

#include <functional>
#include <vector>

namespace engine {

// The answers of a headless service that come some frames after the call (the store's, the
// ad network's): queued with their delay and delivered, in call order, by Step.
class DelayedAnswers {
public:
    // Delivers at once when `delayFrames` is not positive, else after that many steps.
    void Answer(int delayFrames, std::function<void()> deliver);

    // One frame: delivers the answers whose delay is over. Answers given while delivering
    // (a callback that calls again) wait for the next step; an exception from a callback is
    // logged and the other answers are still delivered.
    void Step();

    int pendingCount() const { return static_cast<int>(pending_.size()); }

private:
    struct Pending {
        int framesLeft;
        std::function<void()> deliver;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
