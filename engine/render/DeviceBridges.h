// The device services backed by SDL for the windowed run: opening addresses in the desktop's
// browser (SDL_OpenURL starts the system opener directly, no shell) and the preferred language
// from the desktop's locales. The display orientation keeps its default (an upright portrait
// display) on desktops.
#pragma once

#include <string>

#include "engine/device/SystemLanguage.h"
#include "engine/device/UrlOpener.h"

namespace fw::render {

class SdlUrlOpener : public UrlOpener {
 protected:
  void OpenChecked(const std::string& url) override;
};

class SdlLanguage : public SystemLanguage {
 public:
  std::string Preferred() const override;
};

}  // namespace fw::render
