// 200 concurrent HTTP requests against a loopback server (cpp-httplib), all of which must
// complete with status 200; one iteration is the whole batch, from the first send to the last
// completion:
//  * BM_WebRequestBatch: engine web requests, all on the per-frame curl multi pump, the world
//    stepped as fast as it goes;
//  * BM_HttpRequestBatch: HttpUtil.HttpRequest, one background task (thread) per request, the
//    results handed over in the task pool's per-frame update.
// Number to report: the time per iteration (milliseconds for 200 requests).
#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "net/http_util.h"

namespace {

constexpr int kRequests = 200;

// The server library listens with a queue of 5 pending connections: a burst of 200 connects would
// lose some and wait a second for the retry. Listening again on the same socket widens the queue.
void widenBacklog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int listening = 0;
    socklen_t optLen = sizeof listening;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) continue;
    if (ntohs(addr.sin_port) != port) continue;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) == 0 && listening) ::listen(fd, 1024);
  }
}

class Server {
 public:
  Server() {
    server_.set_keep_alive_max_count(1);
    server_.Get("/item", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(512, 'x'), "text/plain");
    });
    server_.Post("/item",
                 [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    widenBacklog(port_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/item"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

void BM_WebRequestBatch(benchmark::State& state) {
  engine::Log::setStderrLevel(engine::LogLevel::Exception);
  Server server;
  engine::World world;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    int done = 0, ok = 0;
    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
      auto request = engine::WebRequest::Get(server.url());
      request->SendWebRequest([&](engine::WebRequest& r) {
        ++done;
        ok += r.result() == engine::WebRequest::Result::Success && r.responseCode() == 200;
      });
      requests.push_back(std::move(request));
    }
    while (done < kRequests) world.step(1.0f / 60.0f);
    if (ok != kRequests) {
      state.SkipWithError("not every request succeeded");
      break;
    }
  }
  state.counters["requests"] = benchmark::Counter(
      static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WebRequestBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpRequestBatch(benchmark::State& state) {
  engine::Log::setStderrLevel(engine::LogLevel::Exception);
  Server server;
  engine::World world;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    int done = 0, ok = 0;
    for (int i = 0; i < kRequests; ++i) {
      orvel::HttpUtil::HttpRequest(server.url(), "n=" + std::to_string(i), 5000, {},
                                   [&, i](int32_t code, std::string body) {
                                     ++done;
                                     ok += code == 200 && body == "n=" + std::to_string(i);
                                   });
    }
    while (done < kRequests) {
      world.step(1.0f / 60.0f);
      std::this_thread::yield();
    }
    if (ok != kRequests) {
      state.SkipWithError("not every request succeeded");
      break;
    }
  }
  state.counters["requests"] = benchmark::Counter(
      static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HttpRequestBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
