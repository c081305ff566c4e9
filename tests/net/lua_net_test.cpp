// Runs the script test tests/lua/net_http in the player against a loopback server started here:
// a script cannot start a server itself. The content folder is copied to a fresh place so that
// the texture cache it writes starts empty and stays out of the source tree.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

void routes(httplib::Server& s) {
  s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
    // The reply joins content type, token header and body with "|", so a script can check in one
    // string what the server received.
    res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Token") + "|" + req.body,
                    "text/plain");
  });
  // Shared by POST and GET. The error status still carries a body, so a script can tell a failed
  // request apart from an empty one.
  auto fail = [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("error page", "text/plain");
  };
  s.Post("/fail", fail);
  s.Get("/fail", fail);
  s.Get("/dated", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
    res.set_content("dated", "text/plain");
  });
  // Any name under /img/ ending in .png gives the same picture, so scripts can use several
  // distinct URLs, each with its own cache entry.
  s.Get(R"(/img/.*\.png)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(engine::net_test::patternPng(), "image/png");
  });
  s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
    // The length is passed because the data starts with a zero byte: built from the literal alone,
    // the string would be empty.
    res.set_content(std::string("\x00\x01\xff\xfe", 4), "application/octet-stream");
  });
  s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    res.set_content("plain text", "text/plain");
  });
}

class LuaNetTest : public NetTest {};

TEST_F(LuaNetTest, NetHttpScriptsPassAgainstALoopbackServer) {
#ifndef ORVEL_PLAYER_PATH
  GTEST_SKIP() << "this build does not say where the player is (ORVEL_PLAYER_PATH)";
#else
  const std::filesystem::path lua = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua";
  ASSERT_TRUE(std::filesystem::is_directory(lua / "net_http")) << lua;
  const auto copy = root() / "lua";
  std::filesystem::create_directories(copy);
  // Both folders keep their places next to each other, so paths from one to the other work in the
  // copy as in the source tree.
  std::filesystem::copy(lua / "net_http", copy / "net_http", std::filesystem::copy_options::recursive);
  std::filesystem::copy(lua / "common", copy / "common", std::filesystem::copy_options::recursive);
  // Drops what an earlier run may have left in the source folder. A missing folder is no error for
  // remove_all.
  std::filesystem::remove_all(copy / "net_http" / "write");

  // The server has to be up first, since its port goes into the environment, and the player
  // inherits that environment when popen starts it.
  TestServer server(routes);
  ::setenv("ORVEL_TEST_HTTP_PORT", std::to_string(server.port()).c_str(), 1);
  ::setenv("ORVEL_TEST_CLOSED_PORT", std::to_string(closedPort()).c_str(), 1);
  // The single quotes keep a path with spaces in one shell word. "2>&1" sends error output into
  // the same pipe, so the checks below see it too.
  const std::string command = std::string("'") + ORVEL_PLAYER_PATH + "' --content '" + (copy / "net_http").string() +
                              "' --quiet --realtime --frames 3600 2>&1";
  std::string output;
  // Stays -1 when popen fails; WIFEXITED is then false and the test fails instead of passing on
  // empty output.
  int status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // Gives a wait status, not an exit code, hence the macros below. The pipe is read to its end
    // first, so the player cannot block on a full pipe.
    status = ::pclose(pipe);
  }
  ::unsetenv("ORVEL_TEST_HTTP_PORT");
  ::unsetenv("ORVEL_TEST_CLOSED_PORT");

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output.find("FAIL "), std::string::npos) << output;
  std::smatch announced;
  // Captures the announced number of tests: "server on port 8080, 12 tests" gives "12", and the
  // output must then also hold "12 passed, 0 failed". A script that stops halfway is caught this
  // way.
  ASSERT_TRUE(std::regex_search(output, announced, std::regex(R"(net_http: server on port \d+, (\d+) tests)")))
      << "the server tests did not run:\n"
      << output;
  EXPECT_NE(output.find(announced[1].str() + " passed, 0 failed"), std::string::npos) << output;
  EXPECT_GT(server.hits(), 5) << "the scripts reached the server";
#endif
}

}  // namespace
}  // namespace orvel::net_test
