// What the engine's HTTP client does the same on every platform: handing finished requests to the
// main thread at the start of a frame. How transfers run is the platform's (HttpClientCurl.cpp on
// libcurl, HttpClientFetch.cpp on the browser's fetch).
#include "engine/net/HttpClient.h"

#include <chrono>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw {

HttpClient& HttpClient::Instance() { return Engine::Get().GetOrAddSystem<HttpClient>(); }

std::shared_ptr<HttpRequest> HttpClient::Get(HttpRequestOptions options) {
  return Instance().Start(std::move(options));
}

std::size_t HttpClient::pendingCount() const { return pendingMain_; }

bool HttpClient::WaitForInFlight(double seconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return inFlight_ == 0; });
}

void HttpClient::OnFrameBegin() {
  // Every transfer ends by its own timeout, so this wait is bounded; the cap only guards against a
  // stuck worker.
  if (settle_ && !WaitForInFlight(3600)) Log::Warning("HttpClient: requests still in flight after settling");
  std::vector<std::shared_ptr<HttpRequest>> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  // Handed over in the order they finished; a callback that starts another request sees it next frame.
  for (auto& request : ready) Deliver(std::move(request));
}

void HttpClient::Deliver(std::shared_ptr<HttpRequest> request) {
  --pendingMain_;
  request->done_ = true;
  if (Trace::On()) {
    const HttpResponse& r = request->response();
    nlohmann::json fields{{"url", request->options().url}, {"ok", r.ok}};
    if (r.ok) {
      fields["status"] = r.status;
    } else {
      fields["error"] = r.error;
    }
    Trace::Emit("httpAnswer", std::move(fields));
  }
  if (request->onDone) request->onDone(*request);
}

}  // namespace fw
