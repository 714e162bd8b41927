// The engine's HTTP client: GET requests on libcurl, all transfers driven by one worker thread
// (a curl multi handle, so requests run side by side and share connections), finished requests
// handed to the main thread at the start of the next frame. The main thread never waits for the
// network, except in settle mode below.
//
//   auto request = HttpClient::Get({.url = address, .timeoutSeconds = 5});
//   co_await Await(request);
//   if (request->response().ok) ... request->response().Header("date") ...
//
// Safe defaults for outside addresses: only http and https (also after redirects), peers verified
// by TLS, a bounded body, a bounded redirect chain, a timeout, and loopback never sent to a proxy.
//
// Settle mode (SetSettleBeforeFrame) is for scripted headless runs: each frame first waits until
// every request in flight has finished (each is bounded by its timeout), so a response lands in the
// frame after its request whatever the machine's speed, and a scenario plays the same every time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"

namespace fw {

class HttpClient : public EngineSystem {
 public:
  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The current engine's client, made on first use.
  static HttpClient& Instance();
  // Starts a GET on the current engine's client.
  static std::shared_ptr<HttpRequest> Get(HttpRequestOptions options);

  std::shared_ptr<HttpRequest> Start(HttpRequestOptions options);
  // Requests started and not yet handed back to the main thread.
  std::size_t pendingCount() const;
  void SetSettleBeforeFrame(bool settle) { settle_ = settle; }
  bool settleBeforeFrame() const { return settle_; }
  // Blocks until every request in flight has finished on the worker, or `seconds` passed; true when
  // none is left in flight. Results are still handed over at the next frame's start.
  bool WaitForInFlight(double seconds);

  void OnFrameBegin() override;
  int Order() const override { return -100; }

 private:
  struct Transfer;
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
  void Run();
  void Finish(Transfer& transfer, int code);
  void Deliver(std::shared_ptr<HttpRequest> request);

  void* multi_ = nullptr;  // CURLM*, owned by the worker once it runs
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Transfer>> incoming_;     // started, not yet on the worker
  std::vector<std::shared_ptr<HttpRequest>> finished_;  // finished, not yet handed over
  std::size_t inFlight_ = 0;                            // started and not finished
  std::size_t pendingMain_ = 0;                         // started and not handed over (main thread)
  bool stop_ = false;
  bool settle_ = false;
};

}  // namespace fw
