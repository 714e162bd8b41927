// The ad network simulation shared by the mediation SDK and the direct ad network SDK stand-ins:
// ad unit slots that load with a latency and a fill rate, one full-screen ad on screen at a time
// with its countdown, banners that load and refresh by themselves, and scripted outcomes. It runs
// on its own clock, advanced only by Advance(), and never reads the wall clock. Events come out
// of Advance() in the order they happened; an operation called between two Advance() calls never
// produces an event synchronously, its events come out of the next Advance().
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fw::sdk {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);

// Error codes reported by the simulated networks. The game only logs them.
namespace AdErrorCode {
inline constexpr int kNoFill = 204;
inline constexpr int kDisplayFailed = -4205;
inline constexpr int kAdAlreadyShowing = -23;
inline constexpr int kAdNotReady = -24;
}  // namespace AdErrorCode

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

enum class RewardTiming { BeforeHidden, AfterHidden };

enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Centered,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

struct AdColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const AdColor&, const AdColor&) = default;
};

// How the simulated network behaves when nothing is scripted. The defaults give a player a
// working game: every load fills after 0.5 s, nothing fails, rewarded videos play to the end and
// pay before they close.
struct SimulatedAdConfig {
  std::uint64_t seed = 0x5eed;  // the simulation's own random source (fill, failures, clicks)
  double initSeconds = 0.2;     // from initialisation to the "initialised" event
  double fillRate = 1.0;        // chance that an interstitial or rewarded load fills, 0..1
  double loadSeconds = 0.5;     // latency of every load (and of each banner refresh)
  int noFillErrorCode = AdErrorCode::kNoFill;
  double displayFailureRate = 0.0;  // chance that showing a ready ad fails, 0..1 (1 forces it)
  int displayErrorCode = AdErrorCode::kDisplayFailed;
  double clickRate = 0.0;            // chance that the simulated player clicks a shown ad
  bool rewardedWatchedToEnd = true;  // false: the simulated player closes rewarded videos early
  double earlyCloseFraction = 0.5;   // when closed early, the share of the video watched
  RewardTiming rewardTiming = RewardTiming::BeforeHidden;
  double interstitialSeconds = 2.0;  // how long an interstitial stays on screen
  double rewardedSeconds = 5.0;      // how long a rewarded video plays
  // Headless runs let an ad close itself when its countdown ends. The windowed front-end clears
  // this and calls CloseCurrentAd() when the player presses the placeholder's close button.
  bool closeAutomatically = true;
  double bannerFillRate = 1.0;
  double bannerRefreshSeconds = 30.0;  // a created banner reloads (and reports it) this often
  AdReward reward;
};

// The outcome of the next load of one format, overriding the fill rate.
struct LoadScript {
  bool fill = true;
  int errorCode = AdErrorCode::kNoFill;
  std::optional<double> seconds;  // latency; the configured one when empty

  static LoadScript Fills() { return {}; }
  static LoadScript Fails(int code) { return {false, code, std::nullopt}; }
};

enum class ShowOutcome { Completed, ClosedEarly, DisplayFailed };

// The outcome of the next show of one format, overriding the configured rates.
struct ShowScript {
  ShowOutcome outcome = ShowOutcome::Completed;
  int errorCode = AdErrorCode::kDisplayFailed;  // for DisplayFailed
  bool click = false;
  std::optional<RewardTiming> rewardTiming;  // the configured one when empty
  std::optional<double> seconds;             // on-screen time; the configured one when empty

  static ShowScript Completes() { return {}; }
  static ShowScript ClosesEarly() {
    ShowScript s;
    s.outcome = ShowOutcome::ClosedEarly;
    return s;
  }
  static ShowScript FailsToDisplay(int code) {
    ShowScript s;
    s.outcome = ShowOutcome::DisplayFailed;
    s.errorCode = code;
    return s;
  }
};

// The full-screen ad on screen now, for the windowed placeholder.
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  double duration = 0.0;
  double secondsLeft = 0.0;
  bool countdownDone = false;  // a rewarded video has earned its reward once this is set
};

struct BannerView {
  BannerPosition position = BannerPosition::BottomCenter;
  AdColor background;
  bool loaded = false;   // the last load or refresh filled
  bool visible = false;  // shown by the app (draws only when also loaded)
};

enum class AdEventKind {
  SdkInitialized,
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Clicked,
  RewardReceived,
  Hidden
};

struct AdEvent {
  AdEventKind kind = AdEventKind::Loaded;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  int errorCode = 0;
  AdReward reward;
};

class SimulatedAds {
 public:
  explicit SimulatedAds(const SimulatedAdConfig& config = {});

  // Out-of-range values are clamped with a warning; the random source is reseeded.
  void SetConfig(const SimulatedAdConfig& config);
  const SimulatedAdConfig& Config() const { return config_; }
  // Scripts are used in order, one per load or show of that format, before the configuration.
  void ScriptNextLoad(AdFormat format, LoadScript script);
  void ScriptNextShow(AdFormat format, ShowScript script);

  // Reports SdkInitialized after the configured delay (once; later calls do nothing).
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // Full-screen formats. Load does nothing while the unit is loading or holds a ready ad.
  void Load(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  // Showing a unit that is not ready, or while another ad is on screen, reports DisplayFailed.
  void Show(AdFormat format, const std::string& adUnitId);
  std::optional<ShowingAd> CurrentAd() const;
  // The close button: a rewarded video closed before its countdown ends pays nothing.
  void CloseCurrentAd();

  // Banners load when created and then refresh on their own.
  bool CreateBanner(const std::string& adUnitId, BannerPosition position);
  bool SetBannerBackground(const std::string& adUnitId, AdColor color);
  bool SetBannerVisible(const std::string& adUnitId, bool visible);
  bool DestroyBanner(const std::string& adUnitId);
  std::optional<BannerView> Banner(const std::string& adUnitId) const;
  std::vector<BannerView> Banners() const;

  // Moves the simulation clock on and returns the events that fell due, in order.
  std::vector<AdEvent> Advance(double seconds);
  double Now() const { return now_; }
  // Ads of a format that came on screen so far (delivered "displayed" events).
  int ShownCount(AdFormat format) const { return shown_[static_cast<std::size_t>(format)]; }

 private:
  enum class SlotState { Empty, Loading, Ready };
  struct BannerSlot {
    BannerView view;
    std::uint64_t generation = 0;
  };
  struct Showing {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    double startedAt = 0.0;
    double duration = 0.0;
    bool closesEarly = false;
    RewardTiming rewardTiming = RewardTiming::BeforeHidden;
    bool countdownDone = false;
    std::string adUnitId;
  };
  struct Timer {
    double due;
    std::uint64_t seq;
    std::function<void()> fire;
  };
  using SlotKey = std::pair<AdFormat, std::string>;

  void After(double seconds, std::function<void()> fire);
  // The run's trace line of a delivered event of a full-screen ad.
  static void TraceEvent(const AdEvent& e);
  void Emit(AdEvent event);  // delivered by the next Advance (or this one, when inside it)
  double Draw();             // uniform in [0, 1)
  LoadScript NextLoad(AdFormat format);
  void LoadBanner(const std::string& adUnitId, std::uint64_t generation);
  void EndCountdown(std::uint64_t showId);
  void Close();

  SimulatedAdConfig config_;
  std::mt19937_64 random_;
  std::map<AdFormat, std::deque<LoadScript>> loadScripts_;
  std::map<AdFormat, std::deque<ShowScript>> showScripts_;
  std::map<SlotKey, SlotState> slots_;
  std::map<std::string, BannerSlot> banners_;
  std::optional<Showing> showing_;
  std::vector<Timer> timers_;
  std::vector<AdEvent> outbox_;
  double now_ = 0.0;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextId_ = 1;
  bool initializing_ = false;
  bool initialized_ = false;
  std::array<int, 3> shown_{};
};

}  // namespace fw::sdk
