/*
 * Builds a Call for each report, stamps it with the current frame and appends it to one
 * process-wide list, but only while Engine::recordingCalls() is true.
 */
#include "engine/PublisherSdk.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

namespace {

std::vector<PublisherSdk::Call>& Record() {
    static std::vector<PublisherSdk::Call> calls;
    return calls;
}

}  // namespace

void PublisherSdk::GameStarted(const std::string& level) {
    Call call;
    call.kind = CallKind::GameStarted;
    call.level = level;
    call.frame = Time::frameCount();
    if (Engine::recordingCalls())
        Record().push_back(std::move(call));
}

void PublisherSdk::GameFinished(bool levelComplete, double score,
                                std::optional<Properties> properties) {
    Call call;
    call.kind = CallKind::GameFinished;
    call.levelComplete = levelComplete;
    call.score = score;
    call.properties = std::move(properties);
    call.frame = Time::frameCount();
    if (Engine::recordingCalls())
        Record().push_back(std::move(call));
}

// Returns the live list, not a snapshot: later reports and Clear() show through the reference and
// can invalidate iterators and element references, so copy it to compare states.
const std::vector<PublisherSdk::Call>& PublisherSdk::calls() {
    return Record();
}

void PublisherSdk::Clear() {
    Record().clear();
}

}  // namespace engine
