// Opening a web or store address in the system's browser or store app. Only http, https and market
// addresses made of plain URL characters are opened; anything else (another scheme, spaces, quotes,
// shell or control characters) is refused with a log line, so an address from data can never turn
// into a command. Platform openers receive only addresses that passed the check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/DeviceService.h"

namespace fw {

class RecordingUrlOpener;

class UrlOpener : public DeviceService<UrlOpener, RecordingUrlOpener> {
 public:
  virtual ~UrlOpener() = default;

  // Checks `url` and hands it to the installed opener. False (and a log line) when refused.
  static bool Open(const std::string& url);
  // Empty when `url` may be opened, otherwise why not.
  static std::string Refusal(std::string_view url);

 protected:
  virtual void OpenChecked(const std::string& url) = 0;
};

// The headless opener: remembers the addresses and writes a trace line for each.
class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;
  void Clear() { opened.clear(); }

 protected:
  void OpenChecked(const std::string& url) override;
};

}  // namespace fw
