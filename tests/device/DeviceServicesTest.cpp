// The device services' one pattern: the headless defaults, installed devices, the address check
// that keeps data from turning into a command, and the language code.
#include <gtest/gtest.h>

#include "engine/device/DisplayOrientation.h"
#include "engine/device/SystemLanguage.h"
#include "engine/device/UrlOpener.h"

namespace fw {
namespace {

TEST(UrlOpenerTest, OnlyPlainWebAndStoreAddressesReachTheOpener) {
  RecordingUrlOpener opener;
  ScopedDevice<UrlOpener> install(&opener);
  struct Case {
    const char* url;
    bool opened;
  };
  // The accepted rows show that the scheme is matched without regard to case. The refused ones
  // cover a missing host, other schemes, and characters that a shell or a quoted string would act
  // on.
  const Case cases[] = {
      {"https://example.com/page?id=1&x=%20", true},
      {"HTTP://example.com", true},
      {"market://details?id=com.fourwalls.game", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/$(reboot)", false},
      {"https://example.com/;rm -rf ~", false},
      {"https://example.com/a`id`", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/a\nb", false},
      {"https://example.com/a\\b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The recorder keeps adding to its list, so it is emptied for the size to count this case
    // alone.
    opener.Clear();
    // Three answers must agree: the return value, what reached the device, and whether Refusal
    // gives a reason.
    EXPECT_EQ(UrlOpener::Open(c.url), c.opened);
    EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(UrlOpener::Refusal(c.url).empty(), c.opened);
  }
  // Each character here is allowed, so only the length can cause the refusal.
  EXPECT_FALSE(UrlOpener::Open("https://example.com/" + std::string(3000, 'a')));
}

TEST(UrlOpenerTest, WithoutAnInstalledOpenerTheHeadlessRecorderAnswers) {
  // The default recorder outlives a single test, so addresses from earlier ones are dropped first.
  UrlOpener::DefaultDevice().Clear();
  EXPECT_TRUE(UrlOpener::Open("https://example.com"));
  EXPECT_EQ(UrlOpener::DefaultDevice().opened, std::vector<std::string>{"https://example.com"});
  RecordingUrlOpener other;
  {
    ScopedDevice<UrlOpener> install(&other);
    UrlOpener::Open("https://example.org");
  }
  // The scope has ended, so this goes to the default recorder again.
  UrlOpener::Open("https://example.net");
  EXPECT_EQ(other.opened, std::vector<std::string>{"https://example.org"});
  EXPECT_EQ(UrlOpener::DefaultDevice().opened.back(), "https://example.net");
}

TEST(SystemLanguageTest, PlatformNamesBecomeLowerCaseCodesAndTheOverrideWins) {
  // The region and encoding are cut off, and names too short for a two-letter code, such as "x"
  // and "C", become "en".
  for (auto [platform, code] : {std::pair{"ru_RU.UTF-8", "ru"}, std::pair{"en-US", "en"}, std::pair{"RU", "ru"},
                                std::pair{"", "en"}, std::pair{"x", "en"}, std::pair{"C", "en"}}) {
    SCOPED_TRACE(platform);
    EXPECT_EQ(SystemLanguage::Normalise(platform), code);
  }
  FixedLanguage russian;
  russian.code = "ru-RU";
  ScopedDevice<SystemLanguage> install(&russian);
  EXPECT_TRUE(SystemLanguage::IsRussian());
  SystemLanguage::SetOverride("en");
  EXPECT_EQ(SystemLanguage::Current(), "en");
  // Dropping the override brings back the installed device, whose "ru-RU" is normalised to "ru".
  SystemLanguage::SetOverride("");
  EXPECT_EQ(SystemLanguage::Current(), "ru");
}

TEST(DisplayOrientationTest, DesktopsAreAnUprightPortraitDisplay) {
  // No device is installed here, so the headless default answers.
  EXPECT_EQ(DisplayOrientation::Get().Rotation(), 0);
  EXPECT_EQ(DisplayOrientation::Get().ConfigurationOrientation(), 1);
}

}  // namespace
}  // namespace fw
