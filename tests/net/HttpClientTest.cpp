/*
 * Runs HttpClient against a local server and checks what game code sees of each answer. Requests
 * proceed in the background, but their results are handed over while the engine steps a frame, so
 * the tests start a request, step frames until it is done and then read the response. The fixture
 * registers routes for plain answers, redirects and oversized bodies. Servers that stay silent
 * cover timeouts and teardown. Checks on isDone come before reading a response whenever the
 * request might have run out of time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;

class HttpClientTest : public test::EngineTest {
 protected:
  // The base fixture is set up first, since the tests need its engine. The routes are all
  // registered before the server starts, so no request can meet a half-filled table.
  void SetUp() override {
    EngineTest::SetUp();
    auto& s = server_.server();
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
      res.set_content("hello", "text/plain");
    });
    s.Get("/echo/(.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Redirects n times before it answers: /hop/3 goes to 2, 1 and 0. Each answer carries its own
    // X-Hop, so a test can tell whose headers were kept.
    s.Get("/hop/(\\d)", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1].str());
      res.set_header("X-Hop", std::to_string(n));
      if (n > 0) {
        res.set_redirect("/hop/" + std::to_string(n - 1));
      } else {
        res.set_content("arrived", "text/plain");
      }
    });
    // 100 MB, announced by its length, and the same streamed in chunks with no length.
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kHuge, "application/octet-stream",
                               [](size_t offset, size_t length, httplib::DataSink& sink) {
                                 static const std::string block(64 * 1024, 'x');
                                 // The last piece may be shorter than the block, so the write is
                                 // capped at the length asked for and the body never exceeds the
                                 // announced size.
                                 sink.write(block.data(), std::min(length, block.size()));
                                 (void)offset;
                                 return true;
                               });
    });
    s.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'x');
        // With no announced length, the end has to be signalled. 1600 blocks of 64 KB bring the
        // offset to kHuge, and done() closes the stream.
        if (offset >= kHuge) {
          sink.done();
        } else {
          sink.write(block.data(), block.size());
        }
        return true;
      });
    });
    server_.Start();
  }

  // Steps frames (with a short real pause between them, as a real frame would take) until the
  // request is done or `limit` of real time passed; the frames stepped.
  // `longest` (when given) receives the longest single frame step, in seconds.
  int FramesUntilDone(const HttpRequest& request, double limit = 10.0, double* longest = nullptr) {
    // The limit guards against a request that never finishes. The loop then returns with the
    // request still pending, so the frame count alone does not prove success.
    const auto end = Clock::now() + std::chrono::duration<double>(limit);
    int frames = 0;
    while (!request.isDone() && Clock::now() < end) {
      const auto stepStart = Clock::now();
      engine().Step();
      // Times the step alone, leaving out the pause below. The value is a running maximum, so the
      // caller has to start it at 0.
      if (longest) *longest = std::max(*longest, std::chrono::duration<double>(Clock::now() - stepStart).count());
      ++frames;
      if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }

  // 104857600 bytes. Being static and constexpr, it can be used in the route lambdas without a
  // capture.
  static constexpr size_t kHuge = 100u * 1024 * 1024;
  test::LoopbackServer server_;
};

TEST_F(HttpClientTest, AnswerArrivesOnTheMainThreadAtTheStartOfAFrame) {
  auto request = HttpClient::Get({.url = server_.Url("/")});
  // However fast the server, the answer waits for a frame: game code sees it at one point.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The 50 ms are ample for a local answer, yet no frame has run, so the request must still count
  // as pending.
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 1u);
  std::thread::id seenOn;
  // Setting the callback this late is no race: delivery needs a frame, and none has been stepped
  // yet.
  request->onDone = [&seenOn](const HttpRequest&) { seenOn = std::this_thread::get_id(); };
  FramesUntilDone(*request);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(seenOn, std::this_thread::get_id());
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 0u);
  const HttpResponse& r = request->response();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  // Header names are matched without regard to case: the server sends "Date", and both "date" and
  // "DATE" find it.
  ASSERT_NE(r.Header("date"), nullptr);
  EXPECT_EQ(*r.Header("DATE"), "Tue, 15 Nov 1994 08:12:31 GMT");
  EXPECT_EQ(r.Header("X-Not-There"), nullptr);
}

// A component whose routine awaits a request, as game code does.
class Fetcher : public Component {
 public:
  FW_COMPONENT(Fetcher)
  static void Describe(TypeBuilder<Fetcher>&) {}
  std::string url;
  std::string body;
  std::int64_t resumedFrame = -1;
  // The request is a local of the coroutine, so it stays alive across the wait. The response is
  // read after resuming, when it has been filled in.
  Routine Fetch() {
    auto request = HttpClient::Get({.url = url});
    co_await Await(request);
    body = request->response().body;
    resumedFrame = Time::frameCount();
  }
};

TEST_F(HttpClientTest, ARoutineAwaitsTheRequestAndResumesInTheFrameItArrives) {
  GameObject* go = CreateGameObject("Fetcher");
  auto* fetcher = go->AddComponent<Fetcher>();
  fetcher->url = server_.Url("/echo/routine");
  // With this on, one frame is enough for the answer to be in, so the test can name the exact
  // frame of resumption and need not poll.
  HttpClient::Instance().SetSettleBeforeFrame(true);
  const std::int64_t startFrame = Time::frameCount();
  fetcher->StartRoutine(fetcher->Fetch());
  Frames(1);
  EXPECT_EQ(fetcher->body, "routine");
  EXPECT_EQ(fetcher->resumedFrame, startFrame + 1);
}

TEST_F(HttpClientTest, TwoRequestsPendingAtOnceEachGetTheirOwnAnswer) {
  auto a = HttpClient::Get({.url = server_.Url("/echo/first")});
  auto b = HttpClient::Get({.url = server_.Url("/echo/second")});
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 2u);
  FramesUntilDone(*a);
  // May step no frames at all, if the second answer came in while the first was awaited.
  FramesUntilDone(*b);
  EXPECT_EQ(a->response().body, "first");
  EXPECT_EQ(b->response().body, "second");
}

TEST_F(HttpClientTest, StatusCodesAreAnswersNotFailures) {
  auto request = HttpClient::Get({.url = server_.Url("/missing")});
  FramesUntilDone(*request);
  // ok tells that an answer arrived, whatever its status. Callers that need a success status have
  // to check it themselves.
  EXPECT_TRUE(request->response().ok);
  EXPECT_EQ(request->response().status, 404);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimitAndTheLastHeadersKept) {
  // /hop/3 takes exactly 3 redirects, so the limit is inclusive. /hop/4 below needs a fourth and
  // fails.
  auto within = HttpClient::Get({.url = server_.Url("/hop/3"), .maxRedirects = 3});
  FramesUntilDone(*within);
  ASSERT_TRUE(within->response().ok) << within->response().error;
  EXPECT_EQ(within->response().body, "arrived");
  ASSERT_NE(within->response().Header("X-Hop"), nullptr);
  EXPECT_EQ(*within->response().Header("X-Hop"), "0");
  const auto& headers = within->response().headers;
  // Four answers each set X-Hop. A single one left, with the value 0, shows that headers of
  // earlier hops are dropped and not piled up.
  EXPECT_EQ(std::count_if(headers.begin(), headers.end(), [](const auto& h) { return h.first == "X-Hop"; }), 1);

  auto beyond = HttpClient::Get({.url = server_.Url("/hop/4"), .maxRedirects = 3});
  FramesUntilDone(*beyond);
  EXPECT_FALSE(beyond->response().ok);
}

TEST_F(HttpClientTest, BadAddressesAndAnswersFailWithAReasonAndNoData) {
  struct Case {
    std::string name;
    HttpRequestOptions options;
  };
  test::SilentServer silent;
  // The cases fail at different stages: while reading the address, on a scheme other than HTTP, on
  // following redirects, on size, on connecting and on waiting. The chunked body announces no
  // length, so it can be stopped only by counting what arrives.
  const Case cases[] = {
      {"not a URL", {.url = "not a url"}},
      {"empty", {.url = ""}},
      {"file", {.url = "file:///etc/hostname"}},
      {"ftp", {.url = "ftp://127.0.0.1/"}},
      {"redirect loop", {.url = server_.Url("/loop")}},
      {"100 MB with a length", {.url = server_.Url("/huge")}},
      {"100 MB in chunks", {.url = server_.Url("/huge-chunked")}},
      {"nothing listening", {.url = "http://127.0.0.1:1/"}},
      {"never answers", {.url = silent.Url(), .timeoutSeconds = 0.3}},
  };
  for (const Case& c : cases) {
    auto request = HttpClient::Get(c.options);
    FramesUntilDone(*request);
    ASSERT_TRUE(request->isDone()) << c.name;
    const HttpResponse& r = request->response();
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    // The loop and the huge bodies do deliver headers or data before they fail. None of it may be
    // left in the response, or game code could take a partial answer for a whole one.
    EXPECT_TRUE(r.body.empty()) << c.name;
    EXPECT_TRUE(r.headers.empty()) << c.name;
  }
}

TEST_F(HttpClientTest, ARequestThatNeverAnswersTimesOutWhileFramesGoOn) {
  test::SilentServer silent;
  auto request = HttpClient::Get({.url = silent.Url(), .timeoutSeconds = 0.5});
  const auto start = Clock::now();
  double longest = 0;
  const int frames = FramesUntilDone(*request, 10.0, &longest);
  const double waited = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(request->isDone());
  EXPECT_FALSE(request->response().ok);
  // Slightly under the 0.5 s timeout, to allow for timer rounding.
  EXPECT_GE(waited, 0.45);
  // The frames went on while it waited, none of them held up by the request.
  EXPECT_GT(frames, 5);
  // Half the timeout: a step that blocked until the request gave up would take about 0.5 s and
  // fail here.
  EXPECT_LT(longest, 0.25);
}

TEST_F(HttpClientTest, TearingTheEngineDownWithARequestInFlightDoesNotWait) {
  test::SilentServer silent;
  // The 30 s timeout is far above the 5 s allowed below, so a teardown that waited for the request
  // would be caught. The test holds its own pointer to the request and can still read it once the
  // engine is gone.
  auto request = HttpClient::Get({.url = silent.Url(), .timeoutSeconds = 30});
  Frames(1);
  const auto start = Clock::now();
  engine_.reset();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
  EXPECT_FALSE(request->isDone());
}

}  // namespace
}  // namespace fw
