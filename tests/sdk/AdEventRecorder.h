// Turns every event of an ad SDK stand-in into a line ("rewarded.hidden", "interstitial.loadFailed
// 204"), so a test compares the whole sequence of events at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/MediationSdk.h"

namespace fw::sdk::test {

// Lines without the ad unit identifier: the tests use one unit per format.
class AdEventRecorder {
 public:
  // The handlers capture this and are never removed here, so a recorder must stay at its address
  // and outlive the last SDK call that raises events. Build it before the Update that reports
  // initialisation, or that line is lost.
  explicit AdEventRecorder(MediationSdk& sdk) {
    sdk.OnSdkInitialized.Add([this](const SdkConfiguration& c) { Push(c.isSuccessfullyInitialized ? "initialized" : "initFailed"); });
    Attach("interstitial", sdk.interstitial);
    Attach("rewarded", sdk.rewarded);
    // Attach covers the events both fullscreen formats share, so the reward is added on its own. A
    // reward of 5 "coins" becomes "rewarded.reward coins 5".
    sdk.rewarded.OnAdReceivedReward.Add([this](const std::string&, const AdReward& r) {
      Push("rewarded.reward " + r.label + " " + std::to_string(r.amount));
    });
    sdk.banner.OnAdLoaded.Add([this](const std::string&) { Push("banner.loaded"); });
    sdk.banner.OnAdLoadFailed.Add([this](const std::string&, int code) { Push("banner.loadFailed " + std::to_string(code)); });
  }
  // Produces the same lines as the other constructor, so expected sequences read alike for both
  // SDKs although their event names differ.
  explicit AdEventRecorder(AdNetworkSdk& sdk) {
    sdk.OnInitialized.Add([this](bool ok) { Push(ok ? "initialized" : "initFailed"); });
    Attach("interstitial", sdk.interstitial);
    Attach("rewarded", sdk.rewardedVideo);
    sdk.rewardedVideo.OnUserEarnedReward.Add([this](const std::string&, const AdReward& r) {
      Push("rewarded.reward " + r.label + " " + std::to_string(r.amount));
    });
    sdk.banner.OnAdLoaded.Add([this](const std::string&) { Push("banner.loaded"); });
    sdk.banner.OnAdFailedToLoad.Add([this](const std::string&, int code) { Push("banner.loadFailed " + std::to_string(code)); });
  }

  // Leaves an empty list behind, so each comparison covers just what was raised since the previous
  // Take.
  std::vector<std::string> Take() { return std::exchange(lines_, {}); }
  // Looks without clearing. The reference follows later Push calls and is empty after Take.
  const std::vector<std::string>& Lines() const { return lines_; }
  void Push(std::string line) { lines_.push_back(std::move(line)); }

 private:
  // The prefix is captured by value because the argument is a temporary string that is gone before
  // the first event fires.
  void Attach(const std::string& prefix, MediationSdk::FullscreenAdEvents& e) {
    e.OnAdLoaded.Add([this, prefix](const std::string&) { Push(prefix + ".loaded"); });
    e.OnAdLoadFailed.Add([this, prefix](const std::string&, int code) { Push(prefix + ".loadFailed " + std::to_string(code)); });
    e.OnAdDisplayed.Add([this, prefix](const std::string&) { Push(prefix + ".displayed"); });
    e.OnAdDisplayFailed.Add([this, prefix](const std::string&, int code) { Push(prefix + ".displayFailed " + std::to_string(code)); });
    e.OnAdClicked.Add([this, prefix](const std::string&) { Push(prefix + ".clicked"); });
    e.OnAdHidden.Add([this, prefix](const std::string&) { Push(prefix + ".hidden"); });
  }
  // Translates the network's names to the shared words: opened becomes "displayed", closed becomes
  // "hidden", and the two failure events keep their code as the last word.
  void Attach(const std::string& prefix, AdNetworkSdk::FullscreenAdEvents& e) {
    e.OnAdLoaded.Add([this, prefix](const std::string&) { Push(prefix + ".loaded"); });
    e.OnAdFailedToLoad.Add([this, prefix](const std::string&, int code) { Push(prefix + ".loadFailed " + std::to_string(code)); });
    e.OnAdOpened.Add([this, prefix](const std::string&) { Push(prefix + ".displayed"); });
    e.OnAdFailedToShow.Add([this, prefix](const std::string&, int code) { Push(prefix + ".displayFailed " + std::to_string(code)); });
    e.OnAdClicked.Add([this, prefix](const std::string&) { Push(prefix + ".clicked"); });
    e.OnAdClosed.Add([this, prefix](const std::string&) { Push(prefix + ".hidden"); });
  }

  // Kept in the order the events were raised, across all formats, which is what lets a test check
  // a reward against the hidden event.
  std::vector<std::string> lines_;
};

}  // namespace fw::sdk::test
