// HttpUtil against loopback servers: the form POST and what it sends, status codes and log lines
// of each failure, body decoding, the background forms whose callbacks run on the main thread in
// a later frame, the server clock of HttpGet, and the TCP probe.
#include <chrono>
#include <stdexcept>
#include <thread>

#include "net/http_util.h"
#include "net/text_codec.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

using Clock = std::chrono::steady_clock;
using engine::LogLevel;

// Runs HttpUtil against small servers on the loopback interface whose handlers echo the request,
// fail, or answer in a given encoding. Commit blocks and fills the code and body passed to it.
// HttpRequest and HttpGet return first and deliver through a callback in a later frame, so their
// tests step frames until it has run and then read the captured variables. Failures are checked
// twice, by the values handed back and by the number of matching log lines, and the log is cleared
// between cases to keep those counts separate.
const std::string kChinese = "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c";  // 你好，世界

void routes(httplib::Server& s) {
  // Sends the request back as one string with bars between the fields. A header that was not sent
  // leaves its field empty, as in "3|a||x=1".
  s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("Content-Length") + "|" +
                        req.get_header_value("X-A") + "|" + req.get_header_value("X-B") + "|" + req.body,
                    "text/plain");
  });
  // The error carries a body on purpose, so the tests can show that it is not passed on.
  s.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("the error page", "text/plain");
  });
  s.Post("/chinese", [](const httplib::Request&, httplib::Response& res) { res.set_content(kChinese, "text/plain"); });
  // Here the header names a character set instead of a compression, and the client must convert
  // the bytes to UTF-8.
  s.Post("/gbk", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "GBK");
    res.set_content("\xc4\xe3\xba\xc3", "text/plain");  // 你好 in GBK
  });
  s.Post("/gzip", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(codec::gzip(kChinese), "text/plain");
  });
  s.Post("/broken-utf8", [](const httplib::Request&, httplib::Response& res) {
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The bytes are an invalid \xff and a three-byte sequence cut off after two; each comes
    // out as one replacement character.
    res.set_content(
        "a\xff"
        "b\xe4\xbd",
        "text/plain");
  });
  s.Post("/brotli", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "br");
    res.set_content("\x0b\x02\x80hi\x03", "text/plain");
  });
  // A fixed Date header makes the server's clock predictable, and the body shows which content
  // headers a GET sent.
  s.Get("/dated", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
    res.set_content("dated:" + req.get_header_value("Content-Type") + ":" + req.get_header_value("Content-Length"),
                    "text/plain");
  });
  s.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
}

class HttpUtilTest : public NetTest {};

TEST_F(HttpUtilTest, CommitPostsTheFormWithTheHeadersAndReturnsStatusAndBody) {
  TestServer server(routes);
  int32_t code = 0;
  // The old text shows whether the call really writes the body; the failure tests use it in the
  // same way.
  std::string body = "stale";
  // The form has 15 bytes: 4 for "a=1&", 2 for "b=" and 9 for the three escaped bytes. The server
  // must receive it unchanged, without a second round of escaping.
  HttpUtil::Commit(server.url("/form"), "a=1&b=%E4%BD%A0", 2000, {{"X-B", "second"}, {"X-A", "first"}}, code, body);
  EXPECT_EQ(code, 200);
  EXPECT_EQ(body, "application/x-www-form-urlencoded|15|first|second|a=1&b=%E4%BD%A0");
}

TEST_F(HttpUtilTest, CommitFailuresGiveTheStatusOr404AnEmptyBodyAndOneLogLine) {
  TestServer server(routes);
  SilentServer silent;
  struct Case {
    std::string url;
    int32_t code;
  };
  // An error status sent by a server is kept, while a refused connection and a server that never
  // answers both become 404.
  const Case cases[] = {
      {server.url("/fail"), 500},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 404},
      {silent.url("/x"), 404},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    std::string body = "stale";
    const auto start = Clock::now();
    HttpUtil::Commit(c.url, "a=1", 300, {}, code, body);
    // The time-out is 300 ms; the wider limit allows for a slow machine but still catches a call
    // that ignores it.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000)) << c.url;
    EXPECT_EQ(code, c.code) << c.url;
    EXPECT_EQ(body, "") << c.url;
    EXPECT_EQ(take("Commit --->>>"), 1) << c.url;
    log_.clear();
  }
}

TEST_F(HttpUtilTest, CommitThrowsForRequestsThatCannotBeMade) {
  TestServer server(routes);
  struct Case {
    std::string url;
    HttpUtil::Headers headers;
    int32_t timeout;
    const char* fragment;
  };
  // The three cases are a scheme that is not supported, a header value with a line break and a
  // negative time-out. They raise an exception, unlike network failures, which come back as a
  // status.
  const Case cases[] = {
      {"ftp://127.0.0.1/x", {}, 1000, "only http and https"},
      {server.url("/form"), {{"X-A", "1\r\nX-Injected: yes"}}, 1000, "line break"},
      {server.url("/form"), {}, -5, "timOut"},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    std::string body = "stale";
    try {
      HttpUtil::Commit(c.url, "a=1", c.timeout, c.headers, code, body);
      ADD_FAILURE() << "no error for " << c.url;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
    // Both variables started with other values, so they were written before the exception left the
    // call.
    EXPECT_EQ(code, 404) << "set before anything else";
    EXPECT_EQ(body, "");
  }
  // Two of the cases point at this running server, so zero hits means the request was refused
  // before anything was sent.
  EXPECT_EQ(server.hits(), 0);
}

TEST_F(HttpUtilTest, BodiesAreDecodedByTheirContentEncodingOrAsUtf8) {
  TestServer server(routes);
  struct Case {
    const char* path;
    std::string text;
  };
  const Case cases[] = {
      {"/chinese", kChinese},                // no Content-Encoding: UTF-8
      {"/gbk", "\xe4\xbd\xa0\xe5\xa5\xbd"},  // a character set by name
      {"/gzip", kChinese},                   // a compression
      {"/broken-utf8",
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd"},  // ill-formed UTF-8 replaced
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    std::string body;
    HttpUtil::Commit(server.url(c.path), "", 2000, {}, code, body);
    EXPECT_EQ(code, 200) << c.path;
    EXPECT_EQ(body, c.text) << c.path;
  }
  int32_t code = 0;
  std::string body;
  // The exchange itself works, but a body that cannot be decoded raises an error instead of being
  // handed over as raw bytes.
  EXPECT_THROW(HttpUtil::Commit(server.url("/brotli"), "", 2000, {}, code, body), std::runtime_error)
      << "an encoding nothing here can read";
}

TEST_F(HttpUtilTest, HttpRequestCallsBackOnTheMainThreadInALaterFrame) {
  TestServer server(routes);
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  int32_t code = 0;
  std::string body;
  // The lambda captures local variables by reference, so the test has to stay in this scope until
  // the callback has run.
  HttpUtil::HttpRequest(server.url("/form"), "x=1", 2000, {{"X-A", "a"}}, [&](int32_t c, std::string b) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++calls;
    code = c;
    body = std::move(b);
  });
  // The callback must not run inside HttpRequest, however fast the server answers.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(step([&] { return calls > 0; }));
  // Two more frames would reveal a second delivery of the same result.
  frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(code, 200);
  EXPECT_EQ(body, "application/x-www-form-urlencoded|3|a||x=1");
}

TEST_F(HttpUtilTest, HttpRequestFailures) {
  TestServer server(routes);
  SilentServer silent;
  struct Case {
    std::string url;
    int32_t code;
  };
  const Case cases[] = {{server.url("/fail"), 500}, {silent.url("/x"), 404}};
  for (const Case& c : cases) {
    int calls = 0;
    int32_t code = 0;
    std::string body = "stale";
    HttpUtil::HttpRequest(c.url, "", 300, {}, [&](int32_t got, std::string b) {
      ++calls;
      code = got;
      body = std::move(b);
    });
    ASSERT_TRUE(step([&] { return calls > 0; })) << c.url;
    EXPECT_EQ(code, c.code) << c.url;
    EXPECT_EQ(body, "") << c.url;
    EXPECT_EQ(take("HttpRequest --->>>"), 1) << c.url;
    log_.clear();
  }

  // A request that cannot be made: the task ends without a result and nobody is called.
  int calls = 0;
  // Unlike Commit, the background form does not throw to its caller for a bad address; the failure
  // shows up in the log in a later frame.
  HttpUtil::HttpRequest("ftp://127.0.0.1/x", "", 300, {}, [&](int32_t, std::string) { ++calls; });
  // With no callback to wait for, the log line is the sign that the task has ended; the frames
  // after it would show a late call.
  ASSERT_TRUE(step([&] { return count(LogLevel::Error, "HttpRequest Result is null") > 0; }));
  frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(take("HttpRequest Result is null"), 1);
  EXPECT_EQ(count(LogLevel::Warning, "only http and https"), 1) << "the task's failure names the reason";
}

TEST_F(HttpUtilTest, HttpGetReportsTheServersClockAsUnixSecondsInEveryTimeZone) {
  TestServer server(routes);
  for (const char* tz : {"CST-8", "EST5EDT", "UTC0"}) {
    TimeZone zone(tz);
    int calls = 0;
    int32_t code = 0;
    std::string body, serverTime;
    // The form text is passed but must not be sent: the echoed length field stays empty.
    HttpUtil::HttpGet(server.url("/dated"), "ignored=1", 2000, [&](int32_t c, std::string b, std::string t) {
      ++calls;
      code = c;
      body = std::move(b);
      serverTime = std::move(t);
    });
    ASSERT_TRUE(step([&] { return calls > 0; })) << tz;
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "dated:text/html:") << "a GET announces no body";
    // The result is the same in each zone, although the Date header goes through local time on its
    // way to Unix seconds.
    EXPECT_EQ(serverTime, "784887151") << tz;  // 1994-11-15 08:12:31 UTC
  }
}

TEST_F(HttpUtilTest, HttpGetFailuresCallBackWithZeroAndEmptyTexts) {
  TestServer server(routes);
  for (const std::string& url : {server.url("/gone"), "http://127.0.0.1:" + std::to_string(closedPort()) + "/"}) {
    int calls = 0;
    // Starts at -1 so that the expected 0 can only come from the callback.
    int32_t code = -1;
    std::string body = "stale", serverTime = "stale";
    HttpUtil::HttpGet(url, "", 1000, [&](int32_t c, std::string b, std::string t) {
      ++calls;
      code = c;
      body = std::move(b);
      serverTime = std::move(t);
    });
    ASSERT_TRUE(step([&] { return calls > 0; })) << url;
    // The code is 0 even where the server answered 404, unlike HttpRequest, which passes the
    // status on.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(body, "");
    EXPECT_EQ(serverTime, "");
    EXPECT_EQ(take("HttpGet --->>>"), 1) << url;
    // Each failure leaves two lines: one for the request itself and one for a result with 2 parts
    // where 3 are needed.
    EXPECT_EQ(take("HttpGet Result Length is Less than 3. Length: 2"), 1) << url;
    log_.clear();
  }
}

TEST_F(HttpUtilTest, IsDomainAliveConnectsOrSaysWhyNot) {
  TestServer server(routes);
  EXPECT_TRUE(HttpUtil::IsDomainAlive("127.0.0.1", server.port(), 1));
  EXPECT_TRUE(HttpUtil::IsDomainAlive("localhost", server.port(), 1));

  const auto start = Clock::now();
  EXPECT_FALSE(HttpUtil::IsDomainAlive("127.0.0.1", closedPort(), 1));
  // A refused connection must be reported at once, without waiting out the time-out of 1.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000)) << "within the time-out";
  EXPECT_EQ(take("IsDomainAlive --->>>"), 1);

  EXPECT_FALSE(HttpUtil::IsDomainAlive("no such host/", 80, 1));
  EXPECT_FALSE(HttpUtil::IsDomainAlive("127.0.0.1", server.port(), -1));
  // The count runs on because the log is not cleared: one line from the closed port, one from the
  // bad host name and one from the negative time-out.
  EXPECT_EQ(take("IsDomainAlive --->>>"), 3);
  EXPECT_FALSE(HttpUtil::IsDomainAlive("127.0.0.1", server.port(), 0)) << "no time to wait: timed out";
  // Running out of time returns false without a log line, so the count stays at 3.
  EXPECT_EQ(take("IsDomainAlive --->>>"), 3);
}

}  // namespace
}  // namespace orvel::net_test
