// HTTP transfers in a browser: the page's fetch (Emscripten's fetch API). The browser runs them and
// calls back on the main thread; the finished request is handed over at the next frame's start like
// on every platform. The browser follows redirects itself (its own bounded chain) and only lets a
// page read the headers its origin may see.
#include "engine/net/HttpClient.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <emscripten/fetch.h>

#include "engine/core/Trace.h"

namespace fw {

struct HttpClient::Transfer {
  HttpClient* client = nullptr;
  std::shared_ptr<HttpRequest> request;
  std::chrono::steady_clock::time_point started;
  emscripten_fetch_t* fetch = nullptr;
};

namespace {

// Clients alive now; a fetch that ends after its client is gone is dropped. Main thread only (the
// browser calls back there).
std::set<const HttpClient*>& LiveClients() {
  static std::set<const HttpClient*> clients;
  return clients;
}

// True for an absolute http or https address with a host.
bool IsHttpAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
      const char next = url[scheme.size()];
      return next != '/' && next != '?' && next != '#';
    }
  }
  return false;
}

void ParseHeaders(std::string_view text, HttpResponse& r) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
}

}  // namespace

HttpClient::HttpClient() { LiveClients().insert(this); }

// Transfers still running end in the browser later and are dropped there.
HttpClient::~HttpClient() { LiveClients().erase(this); }

std::shared_ptr<HttpRequest> HttpClient::Start(HttpRequestOptions options) {
  auto request = std::make_shared<HttpRequest>(std::move(options));
  ++pendingMain_;
  if (Trace::On()) Trace::Emit("http", {{"method", "GET"}, {"url", request->options().url}});
  if (!IsHttpAddress(request->options().url)) {
    request->response_.error = "not an http or https address";
    request->finished_ = true;
    std::lock_guard lock(mutex_);
    finished_.push_back(request);
    return request;
  }
  auto* transfer = new Transfer{this, request, std::chrono::steady_clock::now()};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  const double timeout = request->options().timeoutSeconds > 0 ? request->options().timeoutSeconds : 0.001;
  attr.timeoutMSecs = static_cast<unsigned long>(timeout * 1000.0 + 0.5);
  attr.userData = transfer;
  // Called back on the main thread; owns the transfer from here.
  static constexpr auto end = [](emscripten_fetch_t* fetch, int code) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    t->fetch = fetch;
    if (LiveClients().count(t->client)) t->client->Finish(*t, code);
    emscripten_fetch_close(fetch);
    delete t;
  };
  attr.onsuccess = [](emscripten_fetch_t* fetch) { end(fetch, 0); };
  attr.onerror = [](emscripten_fetch_t* fetch) { end(fetch, 1); };
  {
    std::lock_guard lock(mutex_);
    ++inFlight_;
  }
  emscripten_fetch(&attr, request->options().url.c_str());
  return request;
}

// `code` 0: the browser got a response; else the fetch failed (network, timeout, refused by CORS).
void HttpClient::Finish(Transfer& t, int code) {
  HttpResponse& r = t.request->response_;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.started).count();
  emscripten_fetch_t* f = t.fetch;
  // A fetch the browser could not complete reports status 0; any status it did get is a response.
  if (code == 0 || f->status != 0) {
    const std::size_t bytes = static_cast<std::size_t>(f->numBytes);
    if (bytes > t.request->options().maxBodyBytes) {
      r.error = "response body larger than " + std::to_string(t.request->options().maxBodyBytes) + " bytes";
    } else {
      r.ok = true;
      r.status = f->status;
      r.body.assign(f->data, bytes);
      std::string headers(emscripten_fetch_get_response_headers_length(f) + 1, '\0');
      headers.resize(emscripten_fetch_get_response_headers(f, headers.data(), headers.size()));
      ParseHeaders(headers, r);
    }
  } else {
    // The browser does not say why: no network, no server, or a server of another origin that
    // does not allow this page (Access-Control-Allow-Origin) look the same.
    r.error = f->statusText[0]
                  ? f->statusText
                  : "the browser could not fetch " + t.request->options().url +
                        " (no connection, or a server of another origin without Access-Control-Allow-Origin)";
  }
  t.request->finished_ = true;
  std::lock_guard lock(mutex_);
  finished_.push_back(t.request);
  --inFlight_;
}

}  // namespace fw
