/*
 * Builds the four SDK objects from one settings value, passes each frame's time to the two ad
 * SDKs, and answers for their full-screen ads as if there were one network.
 */
#include "engine/sdk/SdkSuite.h"

#include "engine/core/Log.h"

namespace fw::sdk {

SdkSuite::SdkSuite(const SdkSettings& settings)
    : mediation_(settings.mediationAds),
      adNetwork_(settings.networkAds),
      crashReporter_(settings.dataFolder),
      analytics_(settings.dataFolder, settings.analytics) {}

void SdkSuite::Update(double realSeconds) {
  mediation_.Update(realSeconds);
  adNetwork_.Update(realSeconds);
}

std::optional<ShowingAd> SdkSuite::CurrentAd() const {
  if (auto ad = mediation_.CurrentAd()) return ad;
  return adNetwork_.CurrentAd();
}

void SdkSuite::CloseCurrentAd() {
  // Asks in the same order as CurrentAd, so the ad closed is the one reported there.
  if (mediation_.CurrentAd()) {
    mediation_.CloseCurrentAd();
  } else if (adNetwork_.CurrentAd()) {
    adNetwork_.CloseCurrentAd();
  } else {
    Log::Warning("SdkSuite: CloseCurrentAd called with no ad on screen");
  }
}

}  // namespace fw::sdk
