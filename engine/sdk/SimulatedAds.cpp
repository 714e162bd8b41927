/*
 * Simulates an ad network with timers on a clock of its own. Public calls change state and
 * schedule closures through After and Emit; Advance fires the due ones in order, and they put
 * events in outbox_, which Advance returns at its end. A slot must reach Ready through Load before
 * Show can use it, and showing_ holds the one full-screen ad until Close. Scripted outcomes are
 * used first, then random draws against the configured rates. The closures capture this, so the
 * object must not move while timers are pending.
 */
#include "engine/sdk/SimulatedAds.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw::sdk {
namespace {

// Clamps one configuration value into [lo, hi], warning about values that do not fit (NaN too).
double Checked(double value, double lo, double hi, const char* name) {
  // NaN fails both comparisons and falls through to the repair, where it becomes lo. A fillRate of
  // 1.5 becomes 1.0, and NaN becomes 0.0.
  if (value >= lo && value <= hi) return value;
  double fixed = std::isnan(value) ? lo : std::clamp(value, lo, hi);
  Log::Warning(std::string("SimulatedAds: ") + name + " = " + std::to_string(value) + " is out of range, using " +
               std::to_string(fixed));
  return fixed;
}

SimulatedAdConfig Validated(SimulatedAdConfig c) {
  // One day, 86400 seconds. The finite limit also turns an infinite configured duration into a
  // usable one.
  constexpr double kLong = 24.0 * 3600.0;
  c.initSeconds = Checked(c.initSeconds, 0.0, kLong, "initSeconds");
  c.fillRate = Checked(c.fillRate, 0.0, 1.0, "fillRate");
  c.loadSeconds = Checked(c.loadSeconds, 0.0, kLong, "loadSeconds");
  c.displayFailureRate = Checked(c.displayFailureRate, 0.0, 1.0, "displayFailureRate");
  c.clickRate = Checked(c.clickRate, 0.0, 1.0, "clickRate");
  c.earlyCloseFraction = Checked(c.earlyCloseFraction, 0.0, 1.0, "earlyCloseFraction");
  c.interstitialSeconds = Checked(c.interstitialSeconds, 0.0, kLong, "interstitialSeconds");
  c.rewardedSeconds = Checked(c.rewardedSeconds, 0.0, kLong, "rewardedSeconds");
  c.bannerFillRate = Checked(c.bannerFillRate, 0.0, 1.0, "bannerFillRate");
  // A refresh period of zero would reload a banner without end inside one Advance.
  c.bannerRefreshSeconds = Checked(c.bannerRefreshSeconds, 1.0, kLong, "bannerRefreshSeconds");
  return c;
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
  }
  return "?";
}

SimulatedAds::SimulatedAds(const SimulatedAdConfig& config) { SetConfig(config); }

// Restarts the random sequence but leaves scripts, slots, banners and the ad on screen alone.
// Timers already scheduled keep their due times, while settings read when a timer fires, such as
// closeAutomatically and reward, apply at once.
void SimulatedAds::SetConfig(const SimulatedAdConfig& config) {
  config_ = Validated(config);
  random_.seed(config_.seed);
}

void SimulatedAds::ScriptNextLoad(AdFormat format, LoadScript script) {
  loadScripts_[format].push_back(std::move(script));
}

void SimulatedAds::ScriptNextShow(AdFormat format, ShowScript script) {
  if (format == AdFormat::Banner) {
    Log::Warning("SimulatedAds: banners are not shown full-screen; show script ignored");
    return;
  }
  showScripts_[format].push_back(std::move(script));
}

void SimulatedAds::Initialize() {
  // Tests initializing_ rather than initialized_, so a second call during the delay does not
  // schedule a second event.
  if (initializing_) return;
  initializing_ = true;
  After(config_.initSeconds, [this] {
    initialized_ = true;
    outbox_.push_back({AdEventKind::SdkInitialized, AdFormat::Interstitial, {}, 0, {}});
  });
}

void SimulatedAds::After(double seconds, std::function<void()> fire) {
  // A negative delay counts as zero, so no timer is due before the present. The sequence number
  // decides between timers with equal due times.
  timers_.push_back({now_ + std::max(0.0, seconds), nextSeq_++, std::move(fire)});
}

void SimulatedAds::Emit(AdEvent event) {
  // The zero delay makes the event a timer like the others, so events emitted one after another
  // keep their order through their sequence numbers.
  After(0.0, [this, e = std::move(event)]() mutable { outbox_.push_back(std::move(e)); });
}

double SimulatedAds::Draw() {
  // 53 high bits give a uniform double in [0, 1); mt19937_64's sequence is fixed by the standard,
  // unlike the standard distributions, so a seed replays the same run on every platform.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

// A scripted load makes no random draw, so the next unscripted one gets the number this load would
// have used.
LoadScript SimulatedAds::NextLoad(AdFormat format) {
  auto& queue = loadScripts_[format];
  if (!queue.empty()) {
    LoadScript script = std::move(queue.front());
    queue.pop_front();
    return script;
  }
  double rate = format == AdFormat::Banner ? config_.bannerFillRate : config_.fillRate;
  // Draw stays below 1, so with the strict comparison a rate of 1 always fills and a rate of 0
  // never does.
  bool fill = Draw() < rate;
  return {fill, config_.noFillErrorCode, std::nullopt};
}

void SimulatedAds::Load(AdFormat format, const std::string& adUnitId) {
  assert(format != AdFormat::Banner && "banners load through CreateBanner");
  // A unit seen for the first time gets a new slot, which starts as Empty.
  SlotState& slot = slots_[{format, adUnitId}];
  if (slot != SlotState::Empty) return;
  slot = SlotState::Loading;
  // The outcome is fixed now, not when the timer fires, so scripts are used in the order of the
  // Load calls even if their latencies differ. A failed load returns the slot to Empty, and the
  // unit can be loaded again.
  LoadScript outcome = NextLoad(format);
  After(outcome.seconds.value_or(config_.loadSeconds), [this, format, adUnitId, outcome] {
    SlotState& s = slots_[{format, adUnitId}];
    s = outcome.fill ? SlotState::Ready : SlotState::Empty;
    AdEvent e{outcome.fill ? AdEventKind::Loaded : AdEventKind::LoadFailed, format, adUnitId, 0, {}};
    if (!outcome.fill) e.errorCode = outcome.errorCode;
    outbox_.push_back(std::move(e));
  });
}

bool SimulatedAds::IsReady(AdFormat format, const std::string& adUnitId) const {
  auto it = slots_.find({format, adUnitId});
  return it != slots_.end() && it->second == SlotState::Ready;
}

void SimulatedAds::Show(AdFormat format, const std::string& adUnitId) {
  assert(format != AdFormat::Banner && "banners are shown through SetBannerVisible");
  Trace::Emit("ad", {{"event", "requested"}, {"kind", AdFormatName(format)}});
  // This refusal comes before the slot is touched, so a ready ad of the requested unit stays
  // ready.
  if (showing_) {
    Emit({AdEventKind::DisplayFailed, format, adUnitId, AdErrorCode::kAdAlreadyShowing, {}});
    return;
  }
  auto slot = slots_.find({format, adUnitId});
  if (slot == slots_.end() || slot->second != SlotState::Ready) {
    Emit({AdEventKind::DisplayFailed, format, adUnitId, AdErrorCode::kAdNotReady, {}});
    return;
  }
  // A shown ad is used up whatever happens next; the unit must be loaded again.
  slot->second = SlotState::Empty;

  ShowScript plan;
  auto& queue = showScripts_[format];
  if (!queue.empty()) {
    plan = std::move(queue.front());
    queue.pop_front();
  } else {
    // Both draws happen every time, so changing one rate does not shift the other outcomes of a
    // seeded run.
    bool fails = Draw() < config_.displayFailureRate;
    plan.click = Draw() < config_.clickRate;
    bool closesEarly = format == AdFormat::Rewarded && !config_.rewardedWatchedToEnd;
    // A display failure takes precedence over an early close.
    plan.outcome = fails ? ShowOutcome::DisplayFailed : closesEarly ? ShowOutcome::ClosedEarly : ShowOutcome::Completed;
    plan.errorCode = config_.displayErrorCode;
  }
  if (plan.outcome == ShowOutcome::DisplayFailed) {
    Emit({AdEventKind::DisplayFailed, format, adUnitId, plan.errorCode, {}});
    return;
  }

  Showing s;
  s.id = nextId_++;
  s.format = format;
  s.startedAt = now_;
  s.duration =
      plan.seconds.value_or(format == AdFormat::Rewarded ? config_.rewardedSeconds : config_.interstitialSeconds);
  s.closesEarly = plan.outcome == ShowOutcome::ClosedEarly;
  s.rewardTiming = plan.rewardTiming.value_or(config_.rewardTiming);
  s.adUnitId = adUnitId;
  showing_ = s;

  Emit({AdEventKind::Displayed, format, adUnitId, 0, {}});
  if (plan.click) Emit({AdEventKind::Clicked, format, adUnitId, 0, {}});
  // The timers remember which show they belong to. One left over from an ad closed by hand then
  // finds another id, or no ad, and cannot end the next one.
  std::uint64_t id = s.id;
  if (s.closesEarly) {
    // With a duration of 5 s and a fraction of 0.5 the ad closes after 2.5 s. The countdown is not
    // done by then, so Close pays no reward. This close happens even when closeAutomatically is
    // off.
    After(s.duration * config_.earlyCloseFraction, [this, id] {
      if (showing_ && showing_->id == id && !showing_->countdownDone) Close();
    });
  } else {
    After(s.duration, [this, id] { EndCountdown(id); });
  }
}

void SimulatedAds::EndCountdown(std::uint64_t showId) {
  if (!showing_ || showing_->id != showId) return;  // closed by hand before its end
  showing_->countdownDone = true;
  if (showing_->format == AdFormat::Rewarded && showing_->rewardTiming == RewardTiming::BeforeHidden) {
    // Goes straight into outbox_, ahead of the Hidden event that Close only schedules, so the
    // reward arrives first. With closeAutomatically off, the reward is paid here and the ad stays
    // up until CloseCurrentAd.
    outbox_.push_back({AdEventKind::RewardReceived, AdFormat::Rewarded, showing_->adUnitId, 0, config_.reward});
  }
  if (config_.closeAutomatically) Close();
}

void SimulatedAds::Close() {
  assert(showing_ && "Close needs an ad on screen");
  Showing s = std::move(*showing_);
  showing_.reset();
  Emit({AdEventKind::Hidden, s.format, s.adUnitId, 0, {}});
  // The BeforeHidden reward was paid in EndCountdown, so testing the timing here keeps a show from
  // paying twice. Hidden is emitted first and has the lower sequence number, so it is delivered
  // before this reward.
  if (s.format == AdFormat::Rewarded && s.countdownDone && s.rewardTiming == RewardTiming::AfterHidden) {
    Emit({AdEventKind::RewardReceived, AdFormat::Rewarded, s.adUnitId, 0, config_.reward});
  }
}

std::optional<ShowingAd> SimulatedAds::CurrentAd() const {
  if (!showing_) return std::nullopt;
  ShowingAd ad;
  ad.format = showing_->format;
  ad.duration = showing_->duration;
  // An ad waiting to be closed by hand can outlast its countdown, hence the floor at zero. Started
  // at 10 with a duration of 5, it has 3 s left at 12 and 0 at 16.
  ad.secondsLeft = std::max(0.0, showing_->startedAt + showing_->duration - now_);
  ad.countdownDone = showing_->countdownDone;
  return ad;
}

void SimulatedAds::CloseCurrentAd() {
  if (!showing_) {
    Log::Warning("SimulatedAds: CloseCurrentAd called with no ad on screen");
    return;
  }
  Close();
}

bool SimulatedAds::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (banners_.contains(adUnitId)) return false;
  BannerSlot& b = banners_[adUnitId];
  b.view.position = position;
  // A fresh number for each creation lets LoadBanner tell this banner from an earlier one with the
  // same ad unit.
  b.generation = nextId_++;
  std::uint64_t generation = b.generation;
  After(config_.loadSeconds, [this, adUnitId, generation] { LoadBanner(adUnitId, generation); });
  return true;
}

void SimulatedAds::LoadBanner(const std::string& adUnitId, std::uint64_t generation) {
  auto it = banners_.find(adUnitId);
  // Without the generation test, a banner destroyed and created again would be refreshed by both
  // the old chain of timers and the new one.
  if (it == banners_.end() || it->second.generation != generation) return;  // destroyed meanwhile
  LoadScript outcome = NextLoad(AdFormat::Banner);
  it->second.view.loaded = outcome.fill;
  AdEvent e{outcome.fill ? AdEventKind::Loaded : AdEventKind::LoadFailed, AdFormat::Banner, adUnitId, 0, {}};
  if (!outcome.fill) e.errorCode = outcome.errorCode;
  outbox_.push_back(std::move(e));
  // Schedules the next refresh after a failed load too, so a banner without an ad keeps trying.
  // With the defaults, a banner created at 0 loads at 0.5, 30.5 and 60.5.
  After(config_.bannerRefreshSeconds, [this, adUnitId, generation] { LoadBanner(adUnitId, generation); });
}

bool SimulatedAds::SetBannerBackground(const std::string& adUnitId, AdColor color) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return false;
  it->second.view.background = color;
  return true;
}

bool SimulatedAds::SetBannerVisible(const std::string& adUnitId, bool visible) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return false;
  it->second.view.visible = visible;
  return true;
}

bool SimulatedAds::DestroyBanner(const std::string& adUnitId) { return banners_.erase(adUnitId) > 0; }

std::optional<BannerView> SimulatedAds::Banner(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return std::nullopt;
  return it->second.view;
}

std::vector<BannerView> SimulatedAds::Banners() const {
  std::vector<BannerView> views;
  for (const auto& [id, b] : banners_) views.push_back(b.view);
  return views;
}

std::vector<AdEvent> SimulatedAds::Advance(double seconds) {
  // Written as a negation so that NaN is caught as well. A step of 0 still delivers events emitted
  // since the last call.
  if (!(seconds >= 0.0) || std::isinf(seconds)) {
    Log::Warning("SimulatedAds: the time step must be finite and not negative; using 0");
    seconds = 0.0;
  }
  const double target = now_ + seconds;
  // Timers fire in (due, creation) order; a timer may add timers, which fire in this same call
  // when they fall due before the target.
  while (true) {
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    if (next == timers_.end() || next->due > target) break;
    // The timer is moved out and erased before it fires, because its closure may add to timers_
    // and so invalidate the iterator.
    Timer timer = std::move(*next);
    timers_.erase(next);
    // The clock stops at each due time, so delays set by a closure count from there and not from
    // the end of the step. One Advance of 31 s thus gives a new default banner both its load at
    // 0.5 and its refresh at 30.5.
    now_ = std::max(now_, timer.due);
    timer.fire();
  }
  now_ = target;
  for (const AdEvent& e : outbox_) {
    // The format's enum value is the index, so shown_ needs one element per AdFormat.
    if (e.kind == AdEventKind::Displayed) ++shown_[static_cast<std::size_t>(e.format)];
    TraceEvent(e);
  }
  // Leaves outbox_ empty, so no event is returned twice.
  return std::exchange(outbox_, {});
}

void SimulatedAds::TraceEvent(const AdEvent& e) {
  if (e.format == AdFormat::Banner) return;  // a banner refreshing by itself is no event of the run
  const char* what = nullptr;
  switch (e.kind) {
    case AdEventKind::Displayed: what = "shown"; break;
    case AdEventKind::Hidden: what = "closed"; break;
    case AdEventKind::RewardReceived: what = "paid"; break;
    case AdEventKind::DisplayFailed: what = "failed"; break;
    // Loads and clicks are not traced; the matching "requested" line is written by Show.
    default: return;
  }
  Trace::Emit("ad", {{"event", what}, {"kind", AdFormatName(e.format)}});
}

}  // namespace fw::sdk
