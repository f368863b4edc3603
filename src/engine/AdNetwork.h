#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/DelayedAnswers.h"

namespace engine {

class Engine;

enum class BannerPosition { Top, Bottom };

// The network's operations, as the record names them and as tests script their answers.
enum class AdCall {
    Initialize,
    LoadBanner,
    ShowBanner,
    SetBannerPosition,
    DestroyBanner,
    LoadInterstitial,
    ShowInterstitial,
    DestroyInterstitial,
    LoadRewarded,
    ShowRewarded,
};

// How the network answers one call.
struct AdOutcome {
    enum class Kind {
        Succeed,
        Fail,   // a load reports failure; a show ends at once (rewarded: not earned)
        Never,  // no callback at all, as a network that hangs
    };

    Kind kind = Kind::Succeed;
    int delayFrames = 0;       // 0: inside the call; n: at the start of the n-th frame after it
    bool rewardEarned = true;  // ShowRewarded only, when it succeeds

    static AdOutcome Succeed(int delayFrames = 0);
    static AdOutcome Fail(int delayFrames = 0);
    static AdOutcome Never();
    // A rewarded show that closes without the reward (or with it).
    static AdOutcome Rewarded(bool earned, int delayFrames = 0);
};

// The ad units the game asked for at Initialize.
struct AdUnits {
    std::string banner;
    std::string interstitial;
    std::string rewarded;

    friend bool operator==(const AdUnits&, const AdUnits&) = default;
};

// One call the game made, as the network saw it.
struct AdNetworkCall {
    AdCall kind = AdCall::Initialize;
    BannerPosition position = BannerPosition::Bottom;  // LoadBanner, SetBannerPosition
    bool show = false;                                 // ShowBanner
    int frame = 0;                                     // Time::frameCount() at the call

    friend bool operator==(const AdNetworkCall&, const AdNetworkCall&) = default;
};

struct BannerState {
    bool loaded = false;
    bool visible = false;
    BannerPosition position = BannerPosition::Bottom;

    friend bool operator==(const BannerState&, const BannerState&) = default;
};

// The ad network. The headless one shows nothing: it answers every call at once with success
// (a rewarded show earns its reward) unless a test scripted the answer, keeps the state of
// the banner and of the two full-screen ads, and the record of calls while the engine records
// calls (EngineOptions::recordCalls). There is one per
// engine and it lives with it; delayed answers are delivered at the engine's frameStarted(),
// so between two passes of the game.
class AdNetwork {
public:
    using Callback = std::function<void()>;
    using RewardCallback = std::function<void(bool earned)>;

    // The network of the current engine, made when there is none yet.
    static std::shared_ptr<AdNetwork> current();
    static std::shared_ptr<AdNetwork> Of(Engine& engine);

    // The game's side. Each callback is called once at most, and only when given.
    // Initialize has no failure: a failed or hanging one never calls `ready`. A banner or
    // interstitial load whose ad is destroyed before the answer comes reports failure and
    // leaves the ad as the destroy left it.
    void Initialize(AdUnits units, std::string testDevice, Callback ready);
    void LoadBanner(BannerPosition position, Callback loaded, Callback failed);
    void ShowBanner(bool show);
    void SetBannerPosition(BannerPosition position);
    void DestroyBanner();
    void LoadInterstitial(Callback loaded, Callback failed);
    // `closed` when the ad is over, whether or not it could be shown.
    void ShowInterstitial(Callback closed);
    void DestroyInterstitial();
    void LoadRewarded(Callback loaded, Callback failed);
    void ShowRewarded(RewardCallback closed);

    bool isInitialized() const { return initialized_; }
    const AdUnits& units() const { return units_; }
    const std::string& testDevice() const { return testDevice_; }
    const BannerState& banner() const { return banner_; }
    bool interstitialLoaded() const { return interstitialLoaded_; }
    bool rewardedLoaded() const { return rewardedLoaded_; }

    // The tests' side. A scripted outcome answers the next call of its kind; outcomes of one
    // kind are used in the order they were scripted. Only calls with callbacks (Initialize,
    // the three loads, the two full-screen shows) take a script; others throw EngineError.
    void Script(AdCall call, AdOutcome outcome);

    const std::vector<AdNetworkCall>& calls() const { return calls_; }
    // How many calls of one kind were made.
    int CountOf(AdCall kind) const;
    void ClearCalls() { calls_.clear(); }
    // Answers not delivered yet (a Never answer is not pending).
    int pendingCount() const { return answers_.pendingCount(); }

    // One frame of the network: delivers the answers whose delay is over, in call order.
    // An exception from a callback is logged and the other answers are still delivered.
    void Step();

private:
    AdOutcome Next(AdCall call);
    void Answer(const AdOutcome& outcome, std::function<void()> deliver);
    void Record(AdNetworkCall call);

    bool attached_ = false;  // while its engine lives
    bool initialized_ = false;
    AdUnits units_;
    std::string testDevice_;
    BannerState banner_;
    bool interstitialLoaded_ = false;
    bool rewardedLoaded_ = false;
    // Raised by each destroy; a load answers for the ad of the generation it was asked in.
    unsigned bannerGeneration_ = 0;
    unsigned interstitialGeneration_ = 0;
    std::vector<std::pair<AdCall, AdOutcome>> script_;
    std::vector<AdNetworkCall> calls_;
    DelayedAnswers answers_;
};

}  // namespace engine
