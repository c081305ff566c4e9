// HTTP replies: a loopback server answers each request with the fuzz input and closes, and the
// client reads status line, headers and body, then decodes the body by its Content-Encoding and
// charset as the scripts' helpers do. Redirects are not followed, so nothing leaves loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/http.h"
#include "fuzz/fuzz_support.h"
#include "net/text_codec.h"

namespace {

std::mutex replyMutex;
std::string reply;
int port = 0;

void sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Reads the request up to the end of its headers (or a short silence), answers, closes.
void serve(int listener) {
  for (;;) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(replyMutex);
      bytes = reply;
    }
    sendAll(fd, bytes);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("http_reply_fuzz: cannot listen on loopback");
    std::abort();
  }
  port = ntohs(addr.sin_port);
  std::thread(serve, listener).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(replyMutex);
    reply.assign(reinterpret_cast<const char*>(data), size);
  }
  engine::http::Request request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/fuzz";
  request.method = (size & 1) ? "POST" : "GET";
  if (size & 1) request.body = "a=1&b=2";
  request.responseTimeoutMs = request.readWriteTimeoutMs = 2000;
  request.maxRedirects = 0;
  engine::http::Response response = engine::http::perform(request);
  if (!response.completed()) {
    if (response.error.empty()) __builtin_trap();  // a failure always says why
    return 0;
  }
  const std::string encoding = trim(response.header("Content-Encoding").value_or(""));
  std::string why;
  if (encoding == "gzip") {
    (void)orvel::codec::gunzip(response.body, &why);
  } else if (encoding == "deflate") {
    (void)orvel::codec::inflate(response.body, &why);
  } else if (!encoding.empty()) {
    (void)orvel::codec::toUtf8(response.body, encoding, &why);
  } else {
    (void)orvel::codec::utf8Clean(response.body);
  }
  (void)response.statusText();
  return 0;
}
