// The blocking exchange and the TCP probe against loopback servers: statuses and headers, the
// safe forms (only http/https, also through redirects; no header with a line break is sent),
// time-outs that hold, and connection failures.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/http.h"
#include "tests/engine/net/net_test_support.h"

namespace engine::net_test {
namespace {

using http::Failure;
using Clock = std::chrono::steady_clock;

// Installed on the server before it binds its port, so a handler that needs the port must take it
// from the request.
void routes(httplib::Server& s) {
  s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    // The escapes are the UTF-8 bytes of two characters, three bytes each. The test compares the
    // body byte for byte, so a re-encoding on the way would show.
    res.set_content("hello \xe4\xb8\x96\xe7\x95\x8c", "text/plain");
  });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such page", "text/plain");
  });
  s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // Joins what arrived with bars, so one string comparison covers the content type, the length
    // header, the custom header and the body.
    res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("Content-Length") + "|" +
                        req.get_header_value("X-Token") + "|" + req.body,
                    "text/plain");
  });
  // Headers and a first chunk at once, the rest after a pause.
  s.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
    // The provider is called again with the number of bytes written so far: offset 0 sends
    // "first", then offset 5 waits, sends "rest" and ends the body with done().
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        sink.write("first", 5);
        return true;
      }
      // The pause lies between the two read limits used by the stall test: longer than 200 ms,
      // shorter than 2000 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      sink.write("rest", 4);
      sink.done();
      return true;
    });
  });
  s.Get("/to-text", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
  // To this very server: a client that followed it would speak FTP to it and wait.
  s.Get("/to-ftp", [](const httplib::Request& req, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1:" + std::to_string(req.local_port) + "/x");
  });
  s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
}

TEST(HttpPerform, ReturnsStatusHeadersAndBody) {
  TestServer server(routes);
  http::Request request;
  request.url = server.url("/text");
  http::Response ok = http::perform(request);
  EXPECT_EQ(ok.failure, Failure::None) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello \xe4\xb8\x96\xe7\x95\x8c");
  EXPECT_EQ(ok.header("x-answer").value_or(""), "42") << "header names compare without case";

  request.url = server.url("/missing");
  http::Response missing = http::perform(request);
  // A 404 is still a completed exchange, so its body and status are delivered and httpError()
  // marks it.
  EXPECT_TRUE(missing.httpError());
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.statusText(), "HTTP 404 Not Found");
  EXPECT_EQ(missing.body, "no such page");
}

TEST(HttpPerform, PostsTheBodyWithItsByteCountAndTheHeaders) {
  TestServer server(routes);
  http::Request request;
  request.url = server.url("/echo");
  request.method = "POST";
  // The length is 5 bytes for "name=", 3 for the character and 4 for "&x=1", which gives the 12
  // expected in the echo. Counting characters would give 10 and cut the body short.
  request.body = "name=\xe5\xbc\xa0&x=1";  // 3 bytes for one character
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Token", "t0k"}};
  http::Response r = http::perform(request);
  ASSERT_EQ(r.failure, Failure::None) << r.error;
  EXPECT_EQ(r.body, "application/x-www-form-urlencoded|12|t0k|name=\xe5\xbc\xa0&x=1");
}

TEST(HttpPerform, RefusesWhatIsNotHttpAndSendsNothing) {
  TestServer server(routes);
  struct Case {
    std::string url;
    http::Headers headers;
    const char* fragment;
  };
  // The rows cover refused schemes, malformed URLs, and line breaks or bad names in headers. A CR
  // LF that got through would end its line and turn X-Injected into a header of its own. The
  // fragments are searched for within the message, so its other wording may change.
  const Case cases[] = {
      {"ftp://127.0.0.1/file", {}, "only http and https"},
      {"file:///etc/passwd", {}, "only http and https"},
      {"javascript:alert(1)", {}, "not an absolute http or https URL"},
      {"127.0.0.1/no-scheme", {}, "not an absolute http or https URL"},
      {"", {}, "the URL is empty"},
      {server.url("/text\r\nX-Injected: 1"), {}, "control character"},
      {server.url("/text"), {{"X-Token", "a\r\nX-Injected: 1"}}, "line break in its value"},
      {server.url("/text"), {{"X-Bad\nName", "v"}}, "line break in its name"},
      {server.url("/text"), {{"Bad Name", "v"}}, "not a valid header name"},
  };
  for (const Case& c : cases) {
    http::Request request;
    request.url = c.url;
    request.headers = c.headers;
    http::Response r = http::perform(request);
    EXPECT_EQ(r.failure, Failure::Refused) << c.url;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.url << ": " << r.error;
  }
  // The last four rows point at this server, which counts requests before routing, so one sent to
  // an unknown path would be counted too.
  EXPECT_EQ(server.hits(), 0) << "a refused request never reaches the server";
}

TEST(HttpPerform, FollowsRedirectsOnlyToHttp) {
  TestServer server(routes);
  http::Request request;
  request.url = server.url("/to-text");
  http::Response followed = http::perform(request);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body.substr(0, 5), "hello");

  // Bounds the wait in case a client did follow the redirect to FTP.
  request.responseTimeoutMs = 1500;
  for (const char* path : {"/to-ftp", "/to-file"}) {
    request.url = server.url(path);
    http::Response r = http::perform(request);
    EXPECT_EQ(r.failure, Failure::Network) << path << ": " << r.error;
    // Skipping the four characters of "/to-" leaves "ftp" or "file", so the path doubles as the
    // scheme expected in the message.
    EXPECT_NE(r.error.find(path + 4), std::string::npos) << "names the refused scheme: " << r.error;
    EXPECT_TRUE(r.body.empty()) << path;
  }
}

TEST(HttpPerform, TimesOutOnAServerThatNeverAnswers) {
  // The connection itself succeeds, since the kernel completes it from the listen queue. What runs
  // out is the wait for a response.
  SilentServer silent;
  http::Request request;
  request.url = silent.url("/x");
  request.responseTimeoutMs = 300;
  const auto start = Clock::now();
  http::Response r = http::perform(request);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(r.failure, Failure::Timeout);
  EXPECT_NE(r.error.find("300 ms"), std::string::npos) << r.error;
  // The lower bound leaves 10 ms of slack for timer rounding. The upper one allows for a slow
  // machine but still shows that the limit was applied.
  EXPECT_GE(elapsed, 290);
  EXPECT_LT(elapsed, 1000);
}

TEST(HttpPerform, ASilenceAfterTheResponseStartedIsTheReadWriteLimit) {
  TestServer server(routes);
  http::Request request;
  request.url = server.url("/stall");
  // Set far above the other limit, so an early time-out can come only from the silence between
  // chunks.
  request.responseTimeoutMs = 5000;
  request.readWriteTimeoutMs = 200;
  const auto start = Clock::now();
  http::Response r = http::perform(request);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(r.failure, Failure::Timeout);
  EXPECT_NE(r.error.find("no data for 200 ms"), std::string::npos) << r.error;
  // The first chunk comes at once and the silence limit ends the exchange near 200 ms. The bound
  // stays below 700 ms, when the second chunk would be sent.
  EXPECT_LT(elapsed, 650) << "ended by the silence, not by the late rest";

  // The same route with a limit longer than the pause: the gap is tolerated and both chunks are
  // joined.
  request.readWriteTimeoutMs = 2000;
  http::Response whole = http::perform(request);
  EXPECT_EQ(whole.failure, Failure::None) << whole.error;
  EXPECT_EQ(whole.body, "firstrest");
}

TEST(HttpPerform, AClosedPortIsANetworkFailure) {
  http::Request request;
  // Nothing listens on this port, so the system refuses the connection. The status stays 0 because
  // no response line was ever read.
  request.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
  request.responseTimeoutMs = 1000;
  http::Response r = http::perform(request);
  EXPECT_EQ(r.failure, Failure::Network);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST(HttpProbe, ConnectsToAListenerAndFailsOnAClosedPortOrBadHost) {
  TestServer server(routes);
  std::string error;
  EXPECT_EQ(http::probe("127.0.0.1", server.port(), 1000, &error), http::ProbeResult::Connected) << error;
  EXPECT_EQ(server.hits(), 0) << "the probe sends no request";

  const auto start = Clock::now();
  EXPECT_EQ(http::probe("127.0.0.1", closedPort(), 1000, &error), http::ProbeResult::Failed);
  // Less than the 1000 ms limit, which shows that the refusal is reported when it happens and not
  // after waiting out the time.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_FALSE(error.empty());

  // The host must be a bare name or address, so a path after it is an error. The port 70000 below
  // is above the TCP maximum of 65535.
  EXPECT_EQ(http::probe("127.0.0.1/x", 80, 1000, &error), http::ProbeResult::Failed);
  EXPECT_NE(error.find("not a host name"), std::string::npos) << error;
  EXPECT_EQ(http::probe("127.0.0.1", 70000, 1000, &error), http::ProbeResult::Failed);
  // This port accepted a connection above, so the result comes from the zero limit and not from
  // the server.
  EXPECT_EQ(http::probe("127.0.0.1", server.port(), 0, &error), http::ProbeResult::TimedOut) << "no time to wait";
}

}  // namespace
}  // namespace engine::net_test
