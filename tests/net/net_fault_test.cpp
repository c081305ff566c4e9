// The HTTP helpers against servers that misbehave: a reply cut off mid-body, a reset, a stall past
// the time-out, malformed replies, a 10 MB body, redirects to other schemes, a slow drip. Each
// HttpRequest and HttpGet calls back exactly once, on the main thread, with the codes of a
// failure (HttpRequest: the error status or 404; HttpGet: 0 and two empty texts); Commit gives
// the same codes; no worker thread outlives its request; a failed file download keeps the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/http_util.h"
#include "net/web_download_handler.h"
#include "sched/async_task.h"
#include "tests/net/fault_server.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kDate = "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n";

std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + kDate + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Fault {
  const char* name;
  std::vector<FaultStep> script;
  int timeoutMs;
  int32_t requestCode;  // HttpRequest's and Commit's code
  std::string body;     // the body HttpRequest and Commit give
  const char* why;      // part of the failure's log line; empty when the request succeeds
};

std::vector<Fault> faults() {
  const std::string big(10 << 20, 'b');
  std::string drip = "HTTP/1.1 200 OK\r\n" + kDate + "Content-Length: 20\r\n\r\n";
  std::vector<FaultStep> slow = {FaultStep::send(drip)};
  for (int i = 0; i < 20; ++i) {
    slow.push_back(FaultStep::pause(15));
    slow.push_back(FaultStep::send(std::string(1, static_cast<char>('a' + i))));
  }
  return {
      {"closed mid-body",
       {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x'))}, 2000, 404, "",
       "127.0.0.1"},
      {"reset mid-body",
       {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x')), FaultStep::pause(50),
        FaultStep::reset()},
       2000, 404, "", "127.0.0.1"},
      {"closed inside the headers", {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Le")}, 2000, 404, "", "127.0.0.1"},
      {"stalled past the time-out", {FaultStep::stall()}, 300, 404, "", "127.0.0.1"},
      {"stalled after the headers",
       {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), FaultStep::stall()}, 300, 404, "",
       "127.0.0.1"},
      {"not HTTP at all", {FaultStep::send("SSH-2.0-OpenSSH_9.2\r\n\r\n")}, 2000, 404, "", "127.0.0.1"},
      {"a status line without a number", {FaultStep::send("HTTP/1.1 OK\r\n\r\n")}, 2000, 404, "", "127.0.0.1"},
      // Found by fuzzing: the digits of this status overflowed the parser's number.
      {"a status of many digits",
       {FaultStep::send("HTTP/200 " + std::string(100, '3') + "OK\r\nContent-Length: 2\r\n\r\nok")}, 2000, 404, "",
       "127.0.0.1"},
      {"a bad content length", {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc")}, 2000, 404, "",
       "127.0.0.1"},
      {"bad chunk sizes",
       {FaultStep::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")}, 2000, 404, "",
       "127.0.0.1"},
      {"a gzip body that does not unpack",
       {FaultStep::send("HTTP/1.1 200 OK\r\n" + kDate + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nnope")},
       2000, -1, "", "does not unpack"},
      {"a redirect to ftp", {FaultStep::send("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n")},
       2000, 404, "", "127.0.0.1"},
      {"a redirect to a local file",
       {FaultStep::send("HTTP/1.1 301 Moved\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n")}, 2000, 404,
       "", "127.0.0.1"},
      {"an error status", {FaultStep::send("HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy")}, 2000, 503, "",
       "503"},
      {"a 10 MB body", {FaultStep::send(ok(big))}, 10000, 200, big, ""},
      {"a slow drip inside the time-out", slow, 500, 200, "abcdefghijklmnopqrst", ""},
      {"a drip slower than the time-out",
       {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\na"), FaultStep::pause(1500), FaultStep::send("b")},
       300, 404, "", "127.0.0.1"},
  };
}

class NetFaultTest : public NetTest {
 protected:
  AsyncTaskManager& tasks() { return *AsyncTaskManager::Instance(); }
  // Steps frames until the task pool is idle and the process is back to `threads` threads.
  bool settled(int threads) {
    return step([&] { return tasks().RunningList.empty() && tasks().WaitList.empty() && threadCount() <= threads; },
                std::chrono::milliseconds(5000));
  }
};

TEST_F(NetFaultTest, EveryCallbackFiresOnceOnTheMainThreadWithTheFailureCodes) {
  const auto mainThread = std::this_thread::get_id();
  tasks();  // the pool's scene object exists before the baseline is taken
  for (const Fault& fault : faults()) {
    SCOPED_TRACE(fault.name);
    const int baseline = threadCount();
    {
      FaultServer server(fault.script);
      int requestCalls = 0, getCalls = 0;
      int32_t requestCode = -7, getCode = -7;
      std::string requestBody = "stale", getBody = "stale", getTime = "stale";
      const auto started = Clock::now();
      HttpUtil::HttpRequest(server.url("/post"), "a=1", fault.timeoutMs, {}, [&](int32_t code, std::string body) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++requestCalls;
        requestCode = code;
        requestBody = std::move(body);
      });
      HttpUtil::HttpGet(server.url("/get"), "", fault.timeoutMs, [&](int32_t code, std::string body, std::string time) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++getCalls;
        getCode = code;
        getBody = std::move(body);
        getTime = std::move(time);
      });
      EXPECT_EQ(requestCalls + getCalls, 0) << "no callback inside the call";
      const bool undecodable = fault.requestCode < 0;
      if (undecodable) {
        // The body cannot be read: the worker ends without a result, which HttpRequest reports
        // without calling back, and HttpGet reports as a failure.
        ASSERT_TRUE(step([&] { return getCalls > 0 && count(engine::LogLevel::Error, "HttpRequest Result is null") > 0; },
                         std::chrono::milliseconds(5000)));
      } else {
        ASSERT_TRUE(step([&] { return requestCalls > 0 && getCalls > 0; }, std::chrono::milliseconds(15000)));
      }
      EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(fault.timeoutMs + 4000)) << "the time-out holds";
      frames(3);
      EXPECT_EQ(requestCalls, undecodable ? 0 : 1);
      EXPECT_EQ(getCalls, 1);
      if (!undecodable) {
        EXPECT_EQ(requestCode, fault.requestCode);
        EXPECT_EQ(requestBody.size(), fault.body.size());
        EXPECT_TRUE(requestBody == fault.body);
      }
      if (fault.why[0] == '\0') {
        EXPECT_EQ(getCode, 200);
        EXPECT_TRUE(getBody == fault.body);
        EXPECT_EQ(getTime, "784887151");
      } else {
        EXPECT_EQ(getCode, 0);
        EXPECT_EQ(getBody, "");
        EXPECT_EQ(getTime, "");
        EXPECT_EQ(take("HttpGet --->>>"), 1);
        EXPECT_EQ(take("HttpGet Result Length is Less than 3. Length: 2"), 1);
        if (undecodable) {
          EXPECT_EQ(take("HttpRequest Result is null"), 1);
        } else {
          EXPECT_EQ(take("HttpRequest --->>>"), 1);
        }
        int named = 0;
        for (const auto& line : log_.lines()) named += line.text.find(fault.why) != std::string::npos;
        EXPECT_GE(named, 1) << "the failure says what failed";
      }
    }
    EXPECT_TRUE(settled(baseline)) << "threads now " << threadCount() << ", before " << baseline;
    log_.clear();
  }
}

TEST_F(NetFaultTest, CommitGivesTheSameCodesAndReturnsWithinTheTimeOut) {
  for (const Fault& fault : faults()) {
    SCOPED_TRACE(fault.name);
    FaultServer server(fault.script);
    int32_t code = -7;
    std::string body = "stale";
    const auto started = Clock::now();
    if (fault.requestCode < 0) {
      // A body that cannot be read is no web failure: the caller gets the error.
      EXPECT_THROW(HttpUtil::Commit(server.url("/post"), "a=1", fault.timeoutMs, {}, code, body), std::runtime_error);
      EXPECT_EQ(code, 404);
      EXPECT_EQ(body, "");
      continue;
    }
    HttpUtil::Commit(server.url("/post"), "a=1", fault.timeoutMs, {}, code, body);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(fault.timeoutMs + 4000));
    EXPECT_EQ(code, fault.requestCode);
    EXPECT_TRUE(body == fault.body) << body.size();
    EXPECT_EQ(take("Commit --->>>"), fault.why[0] == '\0' ? 0 : 1);
    log_.clear();
  }
}

TEST_F(NetFaultTest, AFailedFileDownloadKeepsTheEarlierFile) {
  const auto target = root() / "downloads" / "save.bin";
  std::filesystem::create_directories(target.parent_path());
  const std::vector<std::vector<FaultStep>> scripts = {
      {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(50000, 'n'))},
      {FaultStep::send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(50000, 'n')),
       FaultStep::reset()},
      {FaultStep::send("HTTP/1.1 500 Broken\r\nContent-Length: 5\r\n\r\nerror")},
      {FaultStep::send("garbage\r\n\r\n")},
  };
  for (const auto& script : scripts) {
    { std::ofstream(target, std::ios::binary | std::ios::trunc) << "earlier"; }
    FaultServer server(script);
    int calls = 0;
    bool success = true;
    WebDownloadHandler::Instance()->DownloadFile(server.url("/file"), target.string(), [&](bool ok, std::string) {
      ++calls;
      success = ok;
    });
    ASSERT_TRUE(step([&] { return calls > 0; }));
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(target.parent_path())) ++files;
    EXPECT_EQ(files, 1) << "no partial file left beside it";
    take("");
    log_.clear();
  }
}

}  // namespace
}  // namespace orvel::net_test
