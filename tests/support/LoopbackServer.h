// A cpp-httplib server on 127.0.0.1 (a free port) running on its own thread for the life of the
// object, for tests of HTTP clients. Routes are added on `server()` before Start().
#pragma once

#include <string>
#include <thread>

#include <httplib.h>

namespace fw::test {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  // Binds and starts answering; connections made before the answering loop runs wait in the
  // listen queue, so a request right after Start() is safe.
  void Start();
  void Stop();
  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A socket on 127.0.0.1 that accepts connections into its queue and never answers: requests to it
// only end by their timeout.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string Url(const std::string& path = "/") const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace fw::test
