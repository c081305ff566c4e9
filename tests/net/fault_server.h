#pragma once
// A loopback HTTP server that misbehaves on purpose: for every connection it reads the request's
// headers, then plays a script of steps (send bytes, pause, reset, hang up, stall until stopped).
// Each connection runs on a thread of its own; the destructor ends and joins them all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvel::net_test {

struct FaultStep {
  enum class Kind { Send, Pause, Reset, Stall };
  Kind kind = Kind::Send;
  std::string bytes;  // Send
  int ms = 0;         // Pause

  static FaultStep send(std::string b) { return {Kind::Send, std::move(b), 0}; }
  static FaultStep pause(int ms) { return {Kind::Pause, {}, ms}; }
  // The connection ends with a TCP reset instead of an orderly close.
  static FaultStep reset() { return {Kind::Reset, {}, 0}; }
  // Holds the connection open without a byte until the server stops.
  static FaultStep stall() { return {Kind::Stall, {}, 0}; }
};

class FaultServer {
 public:
  // The reply to a request, made from the request's head (request line and headers).
  using Responder = std::function<std::string(const std::string& head)>;

  explicit FaultServer(std::vector<FaultStep> script) : script_(std::move(script)) { start(); }
  explicit FaultServer(Responder responder) : responder_(std::move(responder)) { start(); }
  ~FaultServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return accepted_.load(); }

 private:
  void start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 256) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("the fault server could not listen");
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  void acceptLoop() {
    for (;;) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) < 0) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
      }
      if (!(p.revents & POLLIN)) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted_;
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Waits up to `ms` (forever when negative) or until the server stops; true when it stopped.
  bool waitStop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms < 0) {
      wake_.wait(lock, [this] { return stopping_; });
      return true;
    }
    return wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  }

  void serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    bool orderly = true;
    std::vector<FaultStep> script = script_;
    if (responder_) script = {FaultStep::send(responder_(request))};
    for (const FaultStep& step : script) {
      if (step.kind == FaultStep::Kind::Send) {
        size_t sent = 0;
        while (sent < step.bytes.size()) {
          const ssize_t n = ::send(fd, step.bytes.data() + sent, step.bytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      } else if (step.kind == FaultStep::Kind::Pause) {
        if (waitStop(step.ms)) break;
      } else if (step.kind == FaultStep::Kind::Stall) {
        waitStop(-1);
        break;
      } else {
        linger l{1, 0};  // close at once with a reset
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        orderly = false;
        break;
      }
    }
    if (orderly) ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  std::vector<FaultStep> script_;
  Responder responder_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // the acceptor's only
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

// Threads of this process now.
inline int threadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

}  // namespace orvel::net_test
