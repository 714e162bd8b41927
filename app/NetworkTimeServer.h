// The scenario runner's time source: a loopback HTTP server (127.0.0.1, a free port) whose every
// answer carries the Date header a scenario set, or, "offline", an address where nothing listens,
// so requests fail at the network level as they do without a connection.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace fw::app {

class NetworkTimeServer {
 public:
  NetworkTimeServer();
  ~NetworkTimeServer();
  NetworkTimeServer(const NetworkTimeServer&) = delete;
  NetworkTimeServer& operator=(const NetworkTimeServer&) = delete;

  // False with the reason when the loopback sockets cannot be opened.
  bool Start(std::string& error);
  // The Date header value of the next answers (any text: scenarios test bad ones too).
  void Answer(const std::string& dateHeader);
  // The address to ask: the server, or the silent one after Offline().
  std::string Address() const;
  std::string OfflineAddress() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string date_;
  int port_ = 0;
  int closedSocket_ = -1;  // bound and never listening: connections to its port are refused
  int closedPort_ = 0;
};

}  // namespace fw::app
