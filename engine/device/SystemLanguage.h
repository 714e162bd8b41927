// The player's system language as a lower-case ISO 639 code ("en", "ru", ...). The windowed
// front-end installs one that reads the desktop's preferred locales; headless runs answer "en"
// unless told otherwise. `--lang CODE` overrides whatever is installed.
#pragma once

#include <string>

#include "engine/device/DeviceService.h"

namespace fw {

class FixedLanguage;

class SystemLanguage : public DeviceService<SystemLanguage, FixedLanguage> {
 public:
  virtual ~SystemLanguage() = default;

  // The override when one is set, else the installed device's answer, as a lower-case code with
  // any region cut off ("ru_RU.UTF-8" and "ru-RU" both give "ru"); "en" when it has none.
  static std::string Current();
  static bool IsRussian() { return Current() == "ru"; }
  // Empty clears it.
  static void SetOverride(const std::string& code);

  // The device's preferred language as the platform names it (may carry a region).
  virtual std::string Preferred() const = 0;

  static std::string Normalise(const std::string& platformName);
};

class FixedLanguage : public SystemLanguage {
 public:
  std::string code = "en";
  std::string Preferred() const override { return code; }
};

}  // namespace fw
