/*
 * Runs the battle scene against a local HTTP server that plays the network clock. SetUp registers
 * the answers, starts the server and only then points the game's time source at it. NetworkClock
 * writes the date text on the test's thread while request handlers read it on the server's
 * threads, so both sides take the mutex; the hit counter is atomic and needs no lock. The device
 * clock is set separately, so a test can make the two clocks disagree.
 */
#include "tests/economy/ShippedSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/InternetTime.h"
#include "game/economy/RewardedVideoController.h"

namespace fw::game::test_economy {

void ShippedSceneTest::SetUp() {
  EngineTest::SetUp();
  ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
  auto& s = server_.server();
  s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    ++hits_;
    std::lock_guard lock(mutex_);
    res.set_header("Date", date_);
    res.set_content("ok", "text/plain");
  });
  s.Get("/nodate",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("no date here", "text/plain"); });
  s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  s.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      res.set_header("Date", date_);
    }
    // Streams 100 MB, 1600 blocks of 64 KB, from one shared block, so the body never exists in
    // memory as a whole.
    res.set_content_provider(100u * 1024 * 1024, "application/octet-stream",
                             [](size_t, size_t length, httplib::DataSink& sink) {
                               static const std::string block(64 * 1024, 'x');
                               sink.write(block.data(), std::min(length, block.size()));
                               return true;
                             });
  });
  server_.Start();
  TimeSource(server_.Url("/"));
  HttpClient::Instance().SetSettleBeforeFrame(true);
}

void ShippedSceneTest::TearDown() {
  // The engine goes first, while the server can still answer requests it has under way.
  EngineTest::TearDown();
  server_.Stop();
}

void ShippedSceneTest::StartGame() {
  // A player who has answered the tutorial offer: the offer covers the start screen until then.
  Prefs::SetInt("IsTutorial", 0);
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  Frames(2);
}

void ShippedSceneTest::DeviceClock(int y, int mo, int d, int h, int mi, int s) {
  Clock::SetFixedNow(DateTime(y, mo, d, h, mi, s, DateTimeKind::Local));
}

void ShippedSceneTest::NetworkClock(int y, int mo, int d, int h, int mi, int s) {
  // The header carries universal time: 10:00 in Berlin in January is sent as 09:00.
  const std::string text = HttpDate::Format(Clock::ToUtc(DateTime(y, mo, d, h, mi, s, DateTimeKind::Local)));
  std::lock_guard lock(mutex_);
  date_ = text;
}

void ShippedSceneTest::TimeSource(const std::string& address) { InternetTime::SetTimeSourceOverride(address); }

GameObject* ShippedSceneTest::Object(const std::string& path) { return engine().scenes().FindObject(path); }

bool ShippedSceneTest::Active(const std::string& path) {
  GameObject* go = Object(path);
  return go && go->activeInHierarchy();
}

int ShippedSceneTest::Money() {
  RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
  return wallet ? wallet->currency : -1;
}

}  // namespace fw::game::test_economy
