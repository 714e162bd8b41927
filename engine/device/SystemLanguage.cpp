/*
 * Takes the override if one is set, else the device's answer, as leading letters in lower case. A
 * result outside two to three letters becomes "en", as "C" and "english" do.
 */
#include "engine/device/SystemLanguage.h"

#include <cctype>

namespace fw {
namespace {

std::string& OverrideCode() {
  static std::string code;
  return code;
}

}  // namespace

std::string SystemLanguage::Normalise(const std::string& platformName) {
  std::string code;
  for (char c : platformName) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.size() < 2 || code.size() > 3) return "en";
  return code;
}

std::string SystemLanguage::Current() {
  if (!OverrideCode().empty()) return OverrideCode();
  return Normalise(Get().Preferred());
}

// An unusable code therefore pins "en" instead of clearing.
void SystemLanguage::SetOverride(const std::string& code) { OverrideCode() = code.empty() ? "" : Normalise(code); }

}  // namespace fw
