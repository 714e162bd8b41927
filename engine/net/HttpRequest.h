// One HTTP GET as the engine's async operation: started through HttpClient, it runs on the client's
// worker thread and is handed back on the main thread at the start of a frame (HttpClient::OnFrameBegin),
// where it turns done and a routine awaiting it (co_await Await(request)) resumes in that frame.
// Everything here is read on the main thread only, and only once isDone().
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace fw {

struct HttpRequestOptions {
  std::string url;                      // http:// or https:// only
  double timeoutSeconds = 10.0;         // the whole transfer, connecting included
  std::size_t maxBodyBytes = 1u << 20;  // a larger body fails the request
  long maxRedirects = 5;                // a longer chain (or a loop) fails the request
};

struct HttpResponse {
  bool ok = false;    // a complete response arrived, whatever its status code
  std::string error;  // why not, when !ok
  long status = 0;
  // The headers of the final response (after redirects), in arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double seconds = 0;  // from the start of the transfer to its end, on the worker

  // The first header of that name (letter case ignored), or null.
  const std::string* Header(std::string_view name) const;
};

class HttpRequest : public AsyncOperation {
 public:
  explicit HttpRequest(HttpRequestOptions options) : options_(std::move(options)) {}

  bool isDone() const override { return done_; }
  const HttpRequestOptions& options() const { return options_; }
  // Filled once isDone().
  const HttpResponse& response() const { return response_; }

  // Runs on the main thread when the request turns done, before awaiting routines resume.
  std::function<void(const HttpRequest&)> onDone;

 private:
  friend class HttpClient;
  HttpRequestOptions options_;
  HttpResponse response_;  // written by the worker until `finished_`, then main thread only
  std::atomic<bool> finished_{false};
  bool done_ = false;  // main thread
};

}  // namespace fw
