// Network time against a loopback cpp-httplib server (127.0.0.1) whose page carries a Date header:
//   Net/DateRoundTrip       InternetTime from the request to its callback on the main thread (the
//                           engine stepping frames as fast as it can, yielding the processor between
//                           them as a frame loop would; parse and local time included)
//   Net/RawCurlGet          a bare libcurl GET of the same page, body in memory, a new handle each
//                           time (as the client makes one per request)
//   Net/RawCurlGetReused    the same with one handle kept, so its connection is kept too
// DateRoundTrip should stay within 1.5x of RawCurlGet. Two more report the frames a player sees:
//   Net/FramesDuring100Requests   100 network-time requests one after another while the battle
//                                 scene's frames run at 60 Hz pacing: the longest frame step
//                                 (longestFrameMs) against the mean
//   Net/FramesWhileTimingOut      one request to a server that never answers (0.5 s timeout) in the
//                                 same scene: the longest frame step while it waits and the step of
//                                 the frame its failure lands in (timeoutFrameMs)
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/net/HttpClient.h"
#include "game/economy/DailyRewardItemMono.h"
#include "game/economy/InternetTime.h"

namespace {

using Wall = std::chrono::steady_clock;

class TimePage {
 public:
  TimePage() {
    // Without it the answer's second write waits for the client's delayed ACK on a kept connection
    // (about 25 ms here): a property of this test server, not of the clients measured.
    server_.set_tcp_nodelay(true);
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
      res.set_content("<html><body>time</body></html>", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TimePage() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TimePage& Page() {
  static TimePage page;
  return page;
}

size_t Keep(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void RawGet(CURL* easy, const std::string& url, benchmark::State& state) {
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(easy) != CURLE_OK || body.empty()) state.SkipWithError("raw GET failed");
}

void RawCurlGet(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url = Page().Url();
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    RawGet(easy, url, state);
    curl_easy_cleanup(easy);
  }
}
BENCHMARK(RawCurlGet)->Name("Net/RawCurlGet")->Unit(benchmark::kMicrosecond)->UseRealTime();

void RawCurlGetReused(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url = Page().Url();
  CURL* easy = curl_easy_init();
  for (auto _ : state) RawGet(easy, url, state);
  curl_easy_cleanup(easy);
}
BENCHMARK(RawCurlGetReused)->Name("Net/RawCurlGetReused")->Unit(benchmark::kMicrosecond)->UseRealTime();

// An engine whose network time comes from the page.
struct TimeEngine {
  // With `battle`, the shipped battle scene runs in it, so frames cost what the game's frames cost.
  explicit TimeEngine(const std::string& address, bool battle = false) : engine(fw::EngineConfig{}) {
    if (battle) engine.scenes().LoadSceneNow("Battle");
    fw::game::InternetTime::SetTimeSourceOverride(address);
    asker = fw::CreateGameObject("Asker")->AddComponent<fw::game::DailyRewardItemMono>();
  }
  fw::Engine engine;
  fw::Component* asker = nullptr;
};

void DateRoundTrip(benchmark::State& state) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  TimeEngine e(Page().Url());
  for (auto _ : state) {
    bool online = false, answered = false;
    fw::game::InternetTime::GetInternetTimeSafe(e.asker, [&](fw::game::NetworkTime t) {
      answered = true;
      online = t.fromNetwork;
    });
    while (!answered) {
      e.engine.Step(0.0);
      std::this_thread::yield();
    }
    if (!online) state.SkipWithError("no network time");
  }
}
BENCHMARK(DateRoundTrip)->Name("Net/DateRoundTrip")->Unit(benchmark::kMicrosecond)->UseRealTime();

// Steps frames paced at 60 Hz (sleeping out the rest of each 16.7 ms) until `done`; the longest,
// the mean and the last frame step (the one `done` came true in) in milliseconds.
template <class Done>
void PacedFrames(fw::Engine& engine, Done done, double* longest, double* mean, int* frames, double* last = nullptr) {
  *longest = 0;
  double sum = 0;
  *frames = 0;
  while (!done()) {
    const auto start = Wall::now();
    engine.Step();
    const double ms = std::chrono::duration<double, std::milli>(Wall::now() - start).count();
    *longest = std::max(*longest, ms);
    if (last) *last = ms;
    sum += ms;
    ++*frames;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  *mean = *frames ? sum / *frames : 0;
}

void FramesDuring100Requests(benchmark::State& state) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  TimeEngine e(Page().Url(), true);
  for (auto _ : state) {
    int answers = 0, online = 0;
    std::function<void(fw::game::NetworkTime)> next = [&](fw::game::NetworkTime t) {
      ++answers;
      online += t.fromNetwork ? 1 : 0;
      if (answers < 100) fw::game::InternetTime::GetInternetTimeSafe(e.asker, next);
    };
    fw::game::InternetTime::GetInternetTimeSafe(e.asker, next);
    double longest = 0, mean = 0;
    int frames = 0;
    PacedFrames(
        e.engine, [&] { return answers >= 100; }, &longest, &mean, &frames);
    if (online != 100) state.SkipWithError("a request fell back");
    state.counters["longestFrameMs"] = longest;
    state.counters["meanFrameMs"] = mean;
    state.counters["frames"] = frames;
  }
}
BENCHMARK(FramesDuring100Requests)
    ->Name("Net/FramesDuring100Requests")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void FramesWhileTimingOut(benchmark::State& state) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  // Accepts connections into its queue and never answers.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(silent, 4);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  for (auto _ : state) {
    TimeEngine e(url, true);
    fw::Engine& engine = e.engine;
    std::optional<std::int64_t> landed;
    auto request = fw::HttpClient::Get({.url = url, .timeoutSeconds = 0.5});
    request->onDone = [&landed](const fw::HttpRequest&) { landed = fw::Time::frameCount(); };
    double longest = 0, mean = 0;
    int frames = 0;
    double landingMs = 0;
    PacedFrames(
        engine, [&] { return landed.has_value(); }, &longest, &mean, &frames, &landingMs);
    if (request->response().ok) state.SkipWithError("the silent server answered");
    state.counters["longestFrameMs"] = longest;
    state.counters["meanFrameMs"] = mean;
    state.counters["frames"] = frames;
    state.counters["timeoutFrameMs"] = landingMs;
  }
  ::close(silent);
}
BENCHMARK(FramesWhileTimingOut)
    ->Name("Net/FramesWhileTimingOut")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
