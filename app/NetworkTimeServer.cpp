/*
 * Serves a chosen Date header over HTTP from a background thread, and keeps a second port bound
 * but silent for the offline case. Start has to succeed before either address is of use. Answer
 * may be called while requests are being served, because the header text is read and written under
 * one mutex.
 */
#include "app/NetworkTimeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <httplib.h>

namespace fw::app {

NetworkTimeServer::NetworkTimeServer() = default;

NetworkTimeServer::~NetworkTimeServer() {
  // The thread exists only once Start got as far as listening, so an object that never started has
  // no server to stop.
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
  if (closedSocket_ >= 0) ::close(closedSocket_);
}

bool NetworkTimeServer::Start(std::string& error) {
  closedSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so sin_port is 0 and the system picks a free port; getsockname then reads
  // back which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (closedSocket_ < 0 || ::bind(closedSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(closedSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = "cannot reserve a loopback port";
    return false;
  }
  closedPort_ = ntohs(address.sin_port);
  server_ = std::make_unique<httplib::Server>();
  server_->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    res.set_header("Date", date_);
    res.set_content("fourwalls scenario time", "text/plain");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    error = "cannot listen on 127.0.0.1";
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server whose answering loop has begun; one stopped before that would
  // wait in accept() for ever and hold the run's end.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void NetworkTimeServer::Answer(const std::string& dateHeader) {
  std::lock_guard lock(mutex_);
  date_ = dateHeader;
}

std::string NetworkTimeServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string NetworkTimeServer::OfflineAddress() const {
  return "http://127.0.0.1:" + std::to_string(closedPort_) + "/";
}

}  // namespace fw::app
