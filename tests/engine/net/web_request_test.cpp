// Web requests driven by the frame loop: results, statuses and errors, callbacks that run once
// on the main thread and never inside the call that caused them, time-outs and aborts that keep
// frames short, and each download handler with its failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "tests/engine/net/net_test_support.h"

namespace engine::net_test {
namespace {

using Result = WebRequest::Result;
using Clock = std::chrono::steady_clock;

// Passed to TestServer by the tests that need real answers. The handlers run on the server's own
// threads and capture nothing, so they share no local state with the test that started them.
void routes(httplib::Server& s) {
  s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    // 20000 + 3 = 20003 bytes, the size that the body, byte count and file tests expect.
    res.set_content(std::string(20000, 'a') + "end", "text/plain");
  });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // Joins the header and the body with a bar, so one string comparison checks both.
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
  s.Get("/png", [](const httplib::Request&, httplib::Response& res) { res.set_content(patternPng(), "image/png"); });
  s.Get("/jpeg",
        [](const httplib::Request&, httplib::Response& res) { res.set_content(redOverBlueJpeg(), "image/jpeg"); });
  // The content type claims a PNG but the body is text, so a handler that trusted the header would
  // go wrong here.
  s.Get("/garbage",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("this is not a picture", "image/png"); });
  // 441 samples at 22050 Hz last 0.02 seconds. The clip's samples() counts them per channel, so
  // stereo does not double the number.
  s.Get("/wav",
        [](const httplib::Request&, httplib::Response& res) { res.set_content(makeWav(2, 22050, 441), "audio/wav"); });
}

// Gives each test a World and a folder of its own. Requests make progress only when the test steps
// the world, so a test decides exactly when a completion may run.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level belongs to the whole process, so TearDown sets it to Info again for the tests that
    // follow.
    Log::setStderrLevel(LogLevel::Exception);
    world_ = std::make_unique<World>();
    // Process id and test name keep parallel runs apart. The folder is still cleared first,
    // because process ids are reused and a crashed run may have left files behind.
    dir_ = std::filesystem::temp_directory_path() / ("orvel_webrequest_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The world goes first: its requests end with it, which the next check proves, and the folder
    // is removed only after that, when no download is left to write into it.
    world_.reset();
    EXPECT_EQ(WebRequest::pendingCount(), 0u) << "the world took its requests with it";
    std::filesystem::remove_all(dir_);
    Log::setStderrLevel(LogLevel::Info);
  }

  // Sends and steps until the completion ran; the completion must not run inside the send.
  void run(const std::shared_ptr<WebRequest>& request,
           std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    // Captured by reference, and counted instead of flagged so that a second completion shows.
    int calls = 0;
    request->SendWebRequest([&](WebRequest& done) {
      EXPECT_EQ(&done, request.get());
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);
      ++calls;
    });
    EXPECT_EQ(calls, 0) << "no completion inside SendWebRequest";
    // A failed ASSERT returns from run() only, so the calling test carries on with its own checks.
    // The limit turns a request that never ends into a failure that names its URL.
    ASSERT_TRUE(stepUntil(
        *world_, [&] { return calls > 0; }, limit))
        << request->url();
    EXPECT_TRUE(request->isDone());
    // One more frame after the end, in which a completion that was still queued would run a second
    // time.
    world_->step(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
  }

  // Lists one level only, files and folders alike. The names are sorted because directory
  // iteration has no fixed order and callers compare whole lists.
  std::vector<std::string> filesIn(const std::filesystem::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<World> world_;
  std::filesystem::path dir_;
  // Set while the fixture is built, on the thread that also runs the test body and steps the
  // world.
  std::thread::id mainThread_ = std::this_thread::get_id();
};

// A missing file reads as an empty string, so callers compare sizes or contents and need no
// separate check that the file exists.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(WebRequestTest, GetGivesTheBodyStatusAndHeaders) {
  TestServer server(routes);
  auto request = WebRequest::Get(server.url("/text"));
  run(request);
  EXPECT_EQ(request->result(), Result::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_TRUE(request->error().empty());
  EXPECT_EQ(request->text().size(), 20003u);
  EXPECT_EQ(request->downloadedBytes(), 20003u);
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  // The server sent the name as X-Answer; header names must match whatever their case. value_or
  // turns a missing header into a failed comparison instead of an exception.
  EXPECT_EQ(request->GetResponseHeader("x-ANSWER").value_or(""), "42");
  EXPECT_FALSE(request->GetResponseHeader("X-None"));
}

TEST_F(WebRequestTest, PostSendsTheBodyWithItsContentType) {
  TestServer server(routes);
  auto request = WebRequest::Post(server.url("/echo"), "a=1&b=2", "application/x-www-form-urlencoded");
  run(request);
  EXPECT_EQ(request->result(), Result::Success);
  EXPECT_EQ(request->text(), "application/x-www-form-urlencoded|a=1&b=2");
}

TEST_F(WebRequestTest, FailuresAreToldApart) {
  TestServer server(routes);
  // An answer with an error status is a ProtocolError and keeps the server's code; a request that
  // got no answer at all is a ConnectionError with code 0. Scripts can tell the two apart by
  // either value.
  auto missing = WebRequest::Get(server.url("/missing"));
  run(missing);
  EXPECT_EQ(missing->result(), Result::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP 404 Not Found");

  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x");
  run(refused);
  EXPECT_EQ(refused->result(), Result::ConnectionError);
  EXPECT_EQ(refused->responseCode(), 0);
  EXPECT_FALSE(refused->error().empty());

  // Refused before anything is sent, and still reported in a later frame.
  auto scheme = WebRequest::Get("file:///etc/passwd");
  run(scheme);
  EXPECT_EQ(scheme->result(), Result::ConnectionError);
  EXPECT_NE(scheme->error().find("only http and https"), std::string::npos) << scheme->error();
}

TEST_F(WebRequestTest, AHeaderWithALineBreakIsRefusedAndNotStored) {
  auto request = WebRequest::Get("http://127.0.0.1/");
  // A header ends at its line break, so this value would put a second header, X-Evil, on the wire.
  // Names are checked in the same way as values. The request is never sent, so no server is
  // needed.
  EXPECT_THROW(request->SetRequestHeader("X-Token", "a\r\nX-Evil: 1"), std::invalid_argument);
  EXPECT_THROW(request->SetRequestHeader("X-Evil\n", "1"), std::invalid_argument);
  // The throw must come before the header is stored, or a caller that catches it would still send
  // the bad value.
  EXPECT_FALSE(request->GetRequestHeader("X-Token"));
  request->SetRequestHeader("X-Token", "a");
  request->SetRequestHeader("x-token", "b");
  EXPECT_EQ(request->GetRequestHeader("X-TOKEN").value_or(""), "b") << "one header per name";
}

TEST_F(WebRequestTest, ASilentServerTimesOutWithoutHoldingAnyFrame) {
  SilentServer silent;
  auto request = WebRequest::Get(silent.url("/x"));
  request->setTimeout(1);
  const auto start = Clock::now();
  // The slowest single step is measured apart from the total time: a step that waited for the
  // network would pass the time-out check but freeze the game for a second.
  auto longestFrame = Clock::duration::zero();
  bool called = false;
  request->SendWebRequest([&](WebRequest&) { called = true; });
  // The 3 second bound ends the loop if the time-out never fires, and the assertion after it then
  // fails instead of the test hanging.
  while (!called && Clock::now() - start < std::chrono::seconds(3)) {
    const auto frameStart = Clock::now();
    world_->step(1.0f / 60.0f);
    longestFrame = std::max(longestFrame, Clock::now() - frameStart);
    // Sleeps after the frame has been measured, so the pause does not count towards longestFrame.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(request->result(), Result::ConnectionError);
  // Leaves out the first letter so that both "Timed out" and "timed out" match.
  EXPECT_NE(request->error().find("imed out"), std::string::npos) << request->error();
  // The time-out is 1 second. The margin allows for polling and a slow machine, but not for a
  // time-out that takes two seconds.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_LT(longestFrame, std::chrono::milliseconds(50));
}

TEST_F(WebRequestTest, AbortEndsARunningRequestOnceAndDisposeSilently) {
  SilentServer silent;
  auto aborted = WebRequest::Get(silent.url("/a"));
  int calls = 0;
  aborted->SendWebRequest([&](WebRequest&) { ++calls; });
  // Lets the request get under way, so that Abort meets a running request and not one that was
  // just queued.
  world_->step(1.0f / 60.0f);
  aborted->Abort();
  EXPECT_EQ(calls, 0) << "the completion waits for the next poll";
  // State and error change at once inside Abort; only the callback waits for the next step.
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  world_->step(1.0f / 60.0f);
  // Aborting a finished request must do nothing. The step after it would run a completion queued
  // by mistake, and calls would reach 2.
  aborted->Abort();
  world_->step(1.0f / 60.0f);
  EXPECT_EQ(calls, 1);

  auto disposed = WebRequest::Get(silent.url("/d"));
  disposed->SendWebRequest([&](WebRequest&) { ++calls; });
  world_->step(1.0f / 60.0f);
  // Unlike Abort, Dispose drops the callback: calls stays at 1 from the first request, and nothing
  // is left pending.
  disposed->Dispose();
  world_->step(1.0f / 60.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(WebRequest::pendingCount(), 0u);
}

TEST_F(WebRequestTest, RequestsInFlightEndWithTheirWorld) {
  SilentServer silent;
  int calls = 0;
  {
    // The block drops the test's only reference while the request is still running.
    auto request = WebRequest::Get(silent.url("/x"));
    request->SendWebRequest([&](WebRequest&) { ++calls; });
    world_->step(1.0f / 60.0f);
  }
  EXPECT_EQ(WebRequest::pendingCount(), 1u) << "the pump keeps a request that nobody holds";
  // Ending the world cancels the request without calling back, since the callback may refer to
  // objects that went with the world.
  world_.reset();
  EXPECT_EQ(WebRequest::pendingCount(), 0u);
  EXPECT_EQ(calls, 0);
  world_ = std::make_unique<World>();  // a new world gets a pump hook of its own
  TestServer server(routes);
  auto next = WebRequest::Get(server.url("/text"));
  run(next);
  EXPECT_EQ(next->result(), Result::Success);
}

TEST_F(WebRequestTest, FileDownloadsReplaceTheTargetOnlyWhenComplete) {
  TestServer server(routes);
  const auto target = dir_ / "sub" / "page.txt";
  // The folder "sub" does not exist yet, so the handler has to create it.
  auto ok = WebRequest::Get(server.url("/text"), std::make_shared<DownloadHandlerFile>(target));
  run(ok);
  ASSERT_EQ(ok->result(), Result::Success) << ok->error();
  EXPECT_EQ(readAll(target).size(), 20003u) << "missing folders are made";
  EXPECT_EQ(ok->text(), "") << "a file download keeps no text";

  // Earlier content survives a 404 and a server that is gone; no temporary file stays behind.
  { std::ofstream(target, std::ios::binary | std::ios::trunc) << "earlier"; }
  // The 404 has a body of its own, "not here", which must not end up in the target.
  auto missing = WebRequest::Get(server.url("/missing"), std::make_shared<DownloadHandlerFile>(target));
  run(missing);
  EXPECT_EQ(missing->result(), Result::ProtocolError);
  // The address is taken while the server still runs; stopping the server then makes the same
  // address refuse connections.
  const std::string gone = server.url("/text");
  server.stop();
  auto refused = WebRequest::Get(gone, std::make_shared<DownloadHandlerFile>(target));
  run(refused);
  EXPECT_EQ(refused->result(), Result::ConnectionError);
  EXPECT_EQ(readAll(target), "earlier");
  // Looks in the target's own folder, where a temporary file left by either failed download would
  // show up as a second name.
  EXPECT_EQ(filesIn(target.parent_path()), std::vector<std::string>{"page.txt"});
}

TEST_F(WebRequestTest, AFileThatCannotBeReplacedIsADataProcessingError) {
  TestServer server(routes);
  const auto target = dir_ / "folder";
  // The target is a folder with something in it, which a file cannot replace. The server answers
  // normally, so the failure comes from storing the data and not from the transfer.
  std::filesystem::create_directories(target / "inside");
  auto request = WebRequest::Get(server.url("/text"), std::make_shared<DownloadHandlerFile>(target));
  run(request);
  EXPECT_EQ(request->result(), Result::DataProcessingError);
  EXPECT_NE(request->error().find("folder"), std::string::npos) << request->error();
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  // The folder is still the only entry, so the data that could not be put in place was cleaned up.
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"folder"});
}

TEST_F(WebRequestTest, TextureDownloadsDecodePngAndJpeg) {
  TestServer server(routes);
  auto pngHandler = std::make_shared<DownloadHandlerTexture>(true);
  auto png = WebRequest::Get(server.url("/png"), pngHandler);
  run(png);
  ASSERT_EQ(png->result(), Result::Success) << png->error();
  ASSERT_TRUE(pngHandler->texture());
  EXPECT_EQ(pngHandler->texture()->width(), 4);
  EXPECT_TRUE(pngHandler->texture()->isReadable());
  // Compares with a texture built from the same pattern, so both sides go through GetPixel and no
  // colour conversion is repeated here.
  EXPECT_EQ(pngHandler->texture()->GetPixel(1, 2), makeTexture(4, 3, patternPixel)->GetPixel(1, 2));

  auto jpegHandler = std::make_shared<DownloadHandlerTexture>(false);
  auto jpeg = WebRequest::Get(server.url("/jpeg"), jpegHandler);
  run(jpeg);
  ASSERT_EQ(jpeg->result(), Result::Success) << jpeg->error();
  ASSERT_TRUE(jpegHandler->texture());
  // The size must still be known although the pixels can no longer be read.
  EXPECT_EQ(jpegHandler->texture()->height(), 16);
  EXPECT_FALSE(jpegHandler->texture()->isReadable()) << "asked for a texture that is not readable";
}

TEST_F(WebRequestTest, TextureFailuresGiveNoTexture) {
  TestServer server(routes);
  auto garbageHandler = std::make_shared<DownloadHandlerTexture>();
  auto garbage = WebRequest::Get(server.url("/garbage"), garbageHandler);
  run(garbage);
  EXPECT_EQ(garbage->result(), Result::DataProcessingError);
  // The decoder's message carries the URL as the source name, so a log line tells which download
  // was bad.
  EXPECT_NE(garbage->error().find(server.url("/garbage")), std::string::npos) << garbage->error();
  EXPECT_FALSE(garbageHandler->texture());

  // The 404 body is text and would not decode either. The result must still be ProtocolError, so
  // the status is judged before the body is.
  auto missingHandler = std::make_shared<DownloadHandlerTexture>();
  auto missing = WebRequest::Get(server.url("/missing"), missingHandler);
  run(missing);
  EXPECT_EQ(missing->result(), Result::ProtocolError);
  EXPECT_FALSE(missingHandler->texture());
}

TEST_F(WebRequestTest, AudioDownloadsDecodeAndCheckTheirType) {
  TestServer server(routes);
  auto wavHandler = std::make_shared<DownloadHandlerAudioClip>(AudioType::WAV);
  auto wav = WebRequest::Get(server.url("/wav"), wavHandler);
  run(wav);
  ASSERT_EQ(wav->result(), Result::Success) << wav->error();
  ASSERT_TRUE(wavHandler->audioClip());
  EXPECT_EQ(wavHandler->audioClip()->channels(), 2);
  EXPECT_EQ(wavHandler->audioClip()->frequency(), 22050);
  EXPECT_EQ(wavHandler->audioClip()->samples(), 441);
  // The clip takes its name from the URL: the path "/wav" gives "wav".
  EXPECT_EQ(wavHandler->audioClip()->name(), "wav");

  struct Case {
    const char* path;
    AudioType type;
    const char* fragment;
  };
  // Covers three ways to fail: real WAV data when another format was asked for, a type that is not
  // supported at all, and an unknown type whose data matches no sound format.
  const Case cases[] = {
      {"/wav", AudioType::OGGVORBIS, "not OGGVORBIS"},
      {"/wav", AudioType::MOD, "not supported"},
      {"/garbage", AudioType::UNKNOWN, "not a sound file"},
  };
  for (const Case& c : cases) {
    // A fresh handler for each case, so the last check cannot be met or broken by an earlier clip.
    auto handler = std::make_shared<DownloadHandlerAudioClip>(c.type);
    auto request = WebRequest::Get(server.url(c.path), handler);
    run(request);
    EXPECT_EQ(request->result(), Result::DataProcessingError) << c.path;
    EXPECT_NE(request->error().find(c.fragment), std::string::npos) << request->error();
    EXPECT_FALSE(handler->audioClip());
  }
}

}  // namespace
}  // namespace engine::net_test
