// HTTP transfers on libcurl: one multi handle driven by the client's worker thread.
#include "engine/net/HttpClient.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw {

// The easy handle keeps raw pointers to this object and its error buffer, so it must stay at one
// address until the handle is cleaned up. Moving the unique_ptr from incoming_ to the worker's
// list keeps that address.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  bool bodyTooLarge = false;
  std::chrono::steady_clock::time_point started;
};

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// True for an absolute http or https address with a host.
bool IsHttpAddress(const std::string& url, std::string* why) {
  CURLU* parsed = curl_url();
  bool ok = false;
  // With flags 0 libcurl does not guess a scheme, so an address such as "localhost/x" fails here.
  // `why` is written only on failure.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    *why = "not a URL";
  } else {
    char* scheme = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    ok = scheme && (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
    if (!ok) *why = "not an http or https address";
    curl_free(scheme);
  }
  curl_url_cleanup(parsed);
  return ok;
}

}  // namespace

// Runs on the worker inside curl_multi_perform. The size is counted here too because a server need
// not announce it: with a limit of 1000 and 900 bytes held, a chunk of 200 is refused.
// bodyTooLarge lets Finish name the reason instead of a plain write error.
size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  HttpResponse& r = t.request->response_;
  const size_t bytes = size * count;
  if (r.body.size() + bytes > t.request->options().maxBodyBytes) {
    t.bodyTooLarge = true;
    return 0;  // aborts the transfer with a write error
  }
  r.body.append(data, bytes);
  return bytes;
}

// Gets one header line per call and must return its full size even for skipped lines, since
// libcurl takes any other count as a failure.
size_t HttpClient::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  HttpResponse& r = t.request->response_;
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    r.headers.clear();  // a new response of a redirect chain: keep only the last one's headers
    return bytes;
  }
  const size_t colon = line.find(':');
  // Passes over the blank line that ends the headers, and lines without a name.
  if (colon == std::string_view::npos || colon == 0) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Repeated names stay separate entries, in the order received.
  r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return bytes;
}

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
  // Started in the body, after multi_ is set and every member is built: mutex_, incoming_ and
  // stop_ are declared after worker_, and Run uses them at once.
  worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Cuts short a poll that could otherwise last up to a second. The join must come before the
  // cleanup because the worker uses the multi handle until Run returns.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Start(HttpRequestOptions options) {
  auto request = std::make_shared<HttpRequest>(std::move(options));
  // Counted for refused addresses too, as Deliver decrements once for every request it hands over.
  // It has no lock, so Start belongs on the main thread.
  ++pendingMain_;
  if (Trace::On()) Trace::Emit("http", {{"method", "GET"}, {"url", request->options().url}});
  std::string why;
  if (!IsHttpAddress(request->options().url, &why)) {
    request->response_.error = why;
    request->finished_ = true;
    // A refused request takes the normal way out, so onDone still runs at a frame's start and not
    // inside Start. inFlight_ is left alone because Finish never sees this request.
    std::lock_guard lock(mutex_);
    finished_.push_back(request);
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  const HttpRequestOptions& o = request->options();
  // libcurl reads a timeout of 0 as no limit, so zero or less becomes 0.001 s: 0.001 * 1000 + 0.5
  // = 1.5, cut to 1 ms.
  const double timeout = o.timeoutSeconds > 0 ? o.timeoutSeconds : 0.001;
  curl_easy_setopt(easy, CURLOPT_URL, o.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for timeouts, which does not suit a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0 + 0.5));
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "fourwalls/" FW_VERSION);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  // Lets Run get from a finished easy handle back to its Transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  {
    // Queued and counted under one lock, so the worker cannot finish the transfer before inFlight_
    // includes it. From here the easy handle belongs to the worker.
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
    ++inFlight_;
  }
  // A wakeup sent while the worker is not polling makes its next poll return at once, so the new
  // transfer is not left waiting.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return request;
}

void HttpClient::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Transfer>> active;
  for (;;) {
    {
      // Held only while taking over new transfers, never during network work, so Start is not
      // blocked by it.
      std::lock_guard lock(mutex_);
      if (stop_) break;
      for (auto& t : incoming_) {
        t->started = std::chrono::steady_clock::now();
        curl_multi_add_handle(multi, t->easy);
        active.push_back(std::move(t));
      }
      incoming_.clear();
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      // The order matters: Finish still queries the easy handle, removal from the multi handle
      // must precede its cleanup and invalidates `message`, and the erase destroys `t` last.
      Finish(*t, message->data.result);
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      std::erase_if(active, [t](const auto& p) { return p.get() == t; });
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Torn down with transfers under way: they never finish; their requests stay not done.
  for (auto& t : active) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
  }
  std::lock_guard lock(mutex_);
  // These were never added to the multi handle, so they need no removal from it.
  for (auto& t : incoming_) curl_easy_cleanup(t->easy);
  incoming_.clear();
}

void HttpClient::Finish(Transfer& t, int code) {
  HttpResponse& r = t.request->response_;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.started).count();
  const CURLcode result = static_cast<CURLcode>(code);
  // Success means a response arrived, whatever its status: a 404 gives ok with status 404.
  if (result == CURLE_OK) {
    r.ok = true;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    // Covers both an announced size over the limit and a body stopped by OnBody.
    if (t.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = "response body larger than " + std::to_string(t.request->options().maxBodyBytes) + " bytes";
    } else {
      r.error = t.error[0] ? t.error : curl_easy_strerror(result);
    }
    // A failed transfer may have received part of its answer; none of it is kept.
    r.body.clear();
    r.headers.clear();
  }
  t.request->finished_ = true;
  // The response is complete before this lock publishes the request. Pushing and decrementing
  // together means that when WaitForInFlight sees 0, every result is already in finished_ for the
  // same frame to deliver.
  std::lock_guard lock(mutex_);
  finished_.push_back(t.request);
  --inFlight_;
  changed_.notify_all();
}

}  // namespace fw
