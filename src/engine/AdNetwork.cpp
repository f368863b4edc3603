/*
 * Simulates an ad network: a call takes a scripted outcome, or success if none is scripted, and
 * its answer is queued with a delay in frames. Each engine has one network, found through a
 * registry and stepped by a handler on the engine's frame start. Loads and full-screen shows
 * change the state when their answer is delivered, while the other banner calls and the destroy
 * calls act at once.
 */
#include "engine/AdNetwork.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Entry {
    // Only compared, never dereferenced, so it may dangle until the entry is dropped.
    const Engine* engine;
    std::weak_ptr<AdNetwork> network;
};

std::vector<Entry>& Networks() {
    static std::vector<Entry> networks;
    return networks;
}

}  // namespace

AdOutcome AdOutcome::Succeed(int delayFrames) {
    // The kind is left at its default here, so that default has to mean success.
    AdOutcome outcome;
    outcome.delayFrames = delayFrames;
    return outcome;
}

AdOutcome AdOutcome::Fail(int delayFrames) {
    AdOutcome outcome;
    outcome.kind = Kind::Fail;
    outcome.delayFrames = delayFrames;
    return outcome;
}

// Needs no delay, as Answer drops such an outcome.
AdOutcome AdOutcome::Never() {
    AdOutcome outcome;
    outcome.kind = Kind::Never;
    return outcome;
}

// An ad closed without a reward still counts as a success; ShowRewarded then passes false to its
// callback.
AdOutcome AdOutcome::Rewarded(bool earned, int delayFrames) {
    AdOutcome outcome;
    outcome.delayFrames = delayFrames;
    outcome.rewardEarned = earned;
    return outcome;
}

std::shared_ptr<AdNetwork> AdNetwork::current() {
    return Of(Engine::current());
}

std::shared_ptr<AdNetwork> AdNetwork::Of(Engine& engine) {
    std::vector<Entry>& networks = Networks();
    // A network outlives its engine only in a caller's hands; a later engine at the same
    // address must not find it.
    std::erase_if(networks, [](const Entry& entry) {
        const std::shared_ptr<AdNetwork> network = entry.network.lock();
        return !network || !network->attached_;
    });
    for (const Entry& entry : networks) {
        if (entry.engine == &engine)
            return entry.network.lock();
    }
    auto network = std::make_shared<AdNetwork>();
    // Must be set before the next lookup, which erases entries whose network is not attached.
    network->attached_ = true;
    // The engine's handler owns the network; the detacher goes with the handler, when the
    // engine goes.
    struct Detacher {
        std::weak_ptr<AdNetwork> network;
        // If the network is already gone when the handler is destroyed, the lock gives null and
        // there is nothing to mark.
        ~Detacher() {
            if (const std::shared_ptr<AdNetwork> alive = network.lock())
                alive->attached_ = false;
        }
    };
    // Shared, because a std::function may be copied: the destructor must run once, after the last
    // copy of the handler, and not with each copy.
    auto detacher = std::make_shared<Detacher>();
    detacher->network = network;
    engine.frameStarted().Connect([network, detacher] { network->Step(); });
    networks.push_back({&engine, network});
    return network;
}

void AdNetwork::Initialize(AdUnits units, std::string testDevice, Callback ready) {
    Record({AdCall::Initialize});
    // The outcome is taken when the call is made, not when it is answered, so scripted outcomes
    // follow the order of the calls whatever their delays.
    const AdOutcome outcome = Next(AdCall::Initialize);
    Answer(outcome, [this, outcome, units = std::move(units), testDevice = std::move(testDevice),
                     ready = std::move(ready)] {
        // A failed start calls nothing back; the caller just never hears `ready`.
        if (outcome.kind != AdOutcome::Kind::Succeed)
            return;
        initialized_ = true;
        units_ = units;
        testDevice_ = testDevice;
        if (ready)
            ready();
    });
}

void AdNetwork::LoadBanner(BannerPosition position, Callback loaded, Callback failed) {
    AdNetworkCall call{AdCall::LoadBanner};
    call.position = position;
    Record(call);
    const AdOutcome outcome = Next(AdCall::LoadBanner);
    // The generation is copied at the call. A load started at 0 and followed by DestroyBanner
    // finds 1 at its answer and fails, while a load started after the destroy carries 1 and goes
    // through.
    Answer(outcome, [this, outcome, position, generation = bannerGeneration_,
                     loaded = std::move(loaded), failed = std::move(failed)] {
        // The banner was destroyed while it loaded: nothing is kept, and the load fails.
        if (generation != bannerGeneration_) {
            if (failed)
                failed();
            return;
        }
        if (outcome.kind != AdOutcome::Kind::Succeed) {
            // A failed load also takes away a banner that an earlier load had brought.
            banner_.loaded = false;
            banner_.visible = false;
            if (failed)
                failed();
            return;
        }
        // `visible` is left alone, so a banner already on screen stays there through a reload.
        banner_.loaded = true;
        banner_.position = position;
        if (loaded)
            loaded();
    });
}

void AdNetwork::ShowBanner(bool show) {
    AdNetworkCall call{AdCall::ShowBanner};
    call.show = show;
    Record(call);
    // Only a loaded banner can be on screen.
    banner_.visible = show && banner_.loaded;
}

// Takes effect at once and does not need a loaded banner.
void AdNetwork::SetBannerPosition(BannerPosition position) {
    AdNetworkCall call{AdCall::SetBannerPosition};
    call.position = position;
    Record(call);
    banner_.position = position;
}

void AdNetwork::DestroyBanner() {
    Record({AdCall::DestroyBanner});
    // This is what makes the loads still under way fail when their answers arrive.
    ++bannerGeneration_;
    banner_.loaded = false;
    banner_.visible = false;
}

void AdNetwork::LoadInterstitial(Callback loaded, Callback failed) {
    Record({AdCall::LoadInterstitial});
    const AdOutcome outcome = Next(AdCall::LoadInterstitial);
    Answer(outcome, [this, outcome, generation = interstitialGeneration_,
                     loaded = std::move(loaded), failed = std::move(failed)] {
        // An outdated answer leaves `interstitialLoaded_` alone, since a newer load may have set
        // it.
        if (generation != interstitialGeneration_) {
            if (failed)
                failed();
            return;
        }
        interstitialLoaded_ = outcome.kind == AdOutcome::Kind::Succeed;
        const Callback& callback = interstitialLoaded_ ? loaded : failed;
        if (callback)
            callback();
    });
}

void AdNetwork::ShowInterstitial(Callback closed) {
    Record({AdCall::ShowInterstitial});
    const AdOutcome outcome = Next(AdCall::ShowInterstitial);
    // The kind of the outcome is not looked at: a scripted failure closes the ad as a success
    // does, and only Never keeps `closed` from being called.
    Answer(outcome, [this, closed = std::move(closed)] {
        // A full-screen ad is used up by its show.
        interstitialLoaded_ = false;
        if (closed)
            closed();
    });
}

void AdNetwork::DestroyInterstitial() {
    Record({AdCall::DestroyInterstitial});
    ++interstitialGeneration_;
    interstitialLoaded_ = false;
}

void AdNetwork::LoadRewarded(Callback loaded, Callback failed) {
    Record({AdCall::LoadRewarded});
    const AdOutcome outcome = Next(AdCall::LoadRewarded);
    // No generation is needed, as no call here destroys a rewarded ad.
    Answer(outcome, [this, outcome, loaded = std::move(loaded), failed = std::move(failed)] {
        rewardedLoaded_ = outcome.kind == AdOutcome::Kind::Succeed;
        const Callback& callback = rewardedLoaded_ ? loaded : failed;
        if (callback)
            callback();
    });
}

void AdNetwork::ShowRewarded(RewardCallback closed) {
    Record({AdCall::ShowRewarded});
    const AdOutcome outcome = Next(AdCall::ShowRewarded);
    Answer(outcome, [this, outcome, closed = std::move(closed)] {
        rewardedLoaded_ = false;
        if (closed)
            closed(outcome.kind == AdOutcome::Kind::Succeed && outcome.rewardEarned);
    });
}

void AdNetwork::Script(AdCall call, AdOutcome outcome) {
    // Lists the calls that ask Next for an outcome; an entry for any other call would never be
    // taken. A new call that uses Next has to be added here.
    switch (call) {
        case AdCall::Initialize:
        case AdCall::LoadBanner:
        case AdCall::LoadInterstitial:
        case AdCall::ShowInterstitial:
        case AdCall::LoadRewarded:
        case AdCall::ShowRewarded:
            break;
        default:
            throw EngineError("AdNetwork: this call has no answer to script");
    }
    if (outcome.delayFrames < 0)
        throw EngineError("AdNetwork: a delay cannot be negative, not " +
                          std::to_string(outcome.delayFrames));
    script_.emplace_back(call, outcome);
}

// Counts only calls made while the engine was recording.
int AdNetwork::CountOf(AdCall kind) const {
    return static_cast<int>(std::count_if(
        calls_.begin(), calls_.end(), [kind](const AdNetworkCall& c) { return c.kind == kind; }));
}

void AdNetwork::Step() {
    answers_.Step();
}

// Takes the oldest entry for this call and leaves those of other calls in place. With LoadBanner
// scripted to fail and then succeed, the first load fails, the second succeeds, and a third
// succeeds by default.
AdOutcome AdNetwork::Next(AdCall call) {
    const auto found = std::find_if(script_.begin(), script_.end(),
                                    [call](const auto& entry) { return entry.first == call; });
    if (found == script_.end())
        return AdOutcome::Succeed();
    // Copied first, because the erase invalidates `found`.
    AdOutcome outcome = found->second;
    script_.erase(found);
    return outcome;
}

void AdNetwork::Answer(const AdOutcome& outcome, std::function<void()> deliver) {
    // The callbacks are dropped with `deliver`, so the state stays as it was before the call.
    if (outcome.kind == AdOutcome::Kind::Never)
        return;
    answers_.Answer(outcome.delayFrames, std::move(deliver));
}

// Taken by value so that the frame can be stamped on it. Outcomes are used up even when nothing is
// recorded.
void AdNetwork::Record(AdNetworkCall call) {
    if (!Engine::recordingCalls())
        return;
    call.frame = Time::frameCount();
    calls_.push_back(call);
}

}  // namespace engine
