// HTTP under load, also built with ThreadSanitizer (label "threads"): 200 HttpRequest and 200
// HttpGet at once, each on a task thread of its own, against a loopback server. Every callback
// runs once, on the main thread, with the reply to its own request; the pool ends idle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/http_util.h"
#include "sched/async_task.h"
#include "tests/net/fault_server.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

// "/item/<n>" is answered with "reply <n>".
std::string reply(const std::string& head) {
  const size_t at = head.find("/item/");
  const std::string n = at == std::string::npos ? "?" : head.substr(at + 6, head.find(' ', at) - at - 6);
  const std::string body = "reply " + n;
  return "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

class ConcurrentHttpTest : public NetTest {};

TEST_F(ConcurrentHttpTest, TwoHundredRequestsAndGetsAtOnceEachCallBackOnceWithTheirOwnReply) {
  constexpr int kRequests = 200;
  FaultServer server(reply);
  const auto mainThread = std::this_thread::get_id();
  std::vector<int> requestCalls(kRequests, 0), getCalls(kRequests, 0);
  std::vector<std::string> requestBodies(kRequests), getBodies(kRequests), getTimes(kRequests);
  std::vector<int32_t> codes(2 * kRequests, 0);
  int offThread = 0;
  for (int i = 0; i < kRequests; ++i) {
    HttpUtil::HttpRequest(server.url("/item/" + std::to_string(i)), "n=" + std::to_string(i), 20000, {},
                          [&, i](int32_t code, std::string body) {
                            offThread += std::this_thread::get_id() != mainThread;
                            ++requestCalls[i];
                            codes[i] = code;
                            requestBodies[i] = std::move(body);
                          });
    HttpUtil::HttpGet(server.url("/item/" + std::to_string(kRequests + i)), "", 20000,
                      [&, i](int32_t code, std::string body, std::string time) {
                        offThread += std::this_thread::get_id() != mainThread;
                        ++getCalls[i];
                        codes[kRequests + i] = code;
                        getBodies[i] = std::move(body);
                        getTimes[i] = std::move(time);
                      });
  }
  auto done = [&] {
    for (int i = 0; i < kRequests; ++i) {
      if (requestCalls[i] == 0 || getCalls[i] == 0) return false;
    }
    return true;
  };
  ASSERT_TRUE(step(done, std::chrono::milliseconds(60000)));
  frames(3);
  AsyncTaskManager& tasks = *AsyncTaskManager::Instance();
  EXPECT_TRUE(step([&] { return tasks.RunningList.empty() && tasks.WaitList.empty(); }));
  EXPECT_EQ(offThread, 0);
  std::set<int32_t> distinctCodes(codes.begin(), codes.end());
  EXPECT_EQ(distinctCodes, std::set<int32_t>{200});
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(requestCalls[i], 1) << i;
    EXPECT_EQ(getCalls[i], 1) << i;
    EXPECT_EQ(requestBodies[i], "reply " + std::to_string(i));
    EXPECT_EQ(getBodies[i], "reply " + std::to_string(kRequests + i));
    EXPECT_EQ(getTimes[i], "784887151");
  }
  EXPECT_EQ(server.connections(), 2 * kRequests);
}

}  // namespace
}  // namespace orvel::net_test
