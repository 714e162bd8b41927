// The four SDK stand-ins as the engine owns them: one object built from the run's settings, one
// Update per frame for the ad SDKs, and one query of the full-screen ad on screen for the
// windowed placeholder.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/CrashReporterSdk.h"
#include "engine/sdk/MediationSdk.h"

namespace fw::sdk {

struct SdkSettings {
  std::filesystem::path dataFolder;
  SimulatedAdConfig mediationAds;
  SimulatedAdConfig networkAds;
  AnalyticsSdkConfig analytics;
};

class SdkSuite {
 public:
  explicit SdkSuite(const SdkSettings& settings);

  MediationSdk& Mediation() { return mediation_; }
  AdNetworkSdk& AdNetwork() { return adNetwork_; }
  AnalyticsSdk& Analytics() { return analytics_; }
  CrashReporterSdk& CrashReporter() { return crashReporter_; }

  // Called by the engine once per frame with the real (unscaled) frame time.
  void Update(double realSeconds);

  // The mediation SDK's ad first: the two networks never show at once in the game.
  std::optional<ShowingAd> CurrentAd() const;
  void CloseCurrentAd();

 private:
  MediationSdk mediation_;
  AdNetworkSdk adNetwork_;
  // Destroyed before the crash reporter, so its worker threads end while crashes are still caught.
  CrashReporterSdk crashReporter_;
  AnalyticsSdk analytics_;
};

}  // namespace fw::sdk
