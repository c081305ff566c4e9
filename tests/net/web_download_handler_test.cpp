// The download service: its scene object, each kind of download with its failure paths, the
// callback that runs once in a later frame, the file rename rule, and the texture disk cache
// (keys, a hit answered without network, failed downloads cache nothing).
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/render/texture_codec.h"
#include "net/web_download_handler.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

using engine::LogLevel;
using engine::net_test::makeTexture;
using engine::net_test::makeWav;
using engine::net_test::patternPixel;
using engine::net_test::patternPng;
using engine::net_test::redOverBlueJpeg;

void routes(httplib::Server& s) {
  s.Get("/file.txt",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("new content", "text/plain"); });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("\x00\x01\xff\xfe", 4), "application/octet-stream");
  });
  s.Get(R"(/img/.*\.png)",
        [](const httplib::Request&, httplib::Response& res) { res.set_content(patternPng(), "image/png"); });
  s.Get("/photo.jpg",
        [](const httplib::Request&, httplib::Response& res) { res.set_content(redOverBlueJpeg(), "image/jpeg"); });
  // Answers with status 200 and a picture's content type, so only decoding can reveal the failure.
  s.Get("/garbage.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>not a picture</html>", "image/png");
  });
  s.Get("/sound.wav",
        [](const httplib::Request&, httplib::Response& res) { res.set_content(makeWav(1, 8000, 800), "audio/wav"); });
}

class WebDownloadHandlerTest : public NetTest {
 protected:
  // Asks for the instance on every call and keeps no pointer, because some tests destroy the scene
  // object.
  WebDownloadHandler& handler() { return *WebDownloadHandler::Instance(); }

  std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Counts every direct entry, subfolders included, without going into them.
  size_t filesIn(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
  }

  // Waits for a callback that must come in a later frame, exactly once.
  template <class... A>
  struct Capture {
    // A counter and not a flag, so that wait() can notice both an early call and a repeated one.
    int calls = 0;
    bool ok = false;
    std::tuple<A...> values;
  };
  template <class... A>
  void wait(Capture<A...>& c) {
    // No frame has been stepped since the download was asked for, so a count above zero means the
    // callback ran inside that call.
    EXPECT_EQ(c.calls, 0) << "called back inside the call";
    // ASSERT leaves only this helper. After a timeout the test itself goes on, with ok still false
    // and the values empty.
    ASSERT_TRUE(step([&] { return c.calls > 0; }));
    // Two more frames give a wrong second call the chance to show.
    frames(2);
    EXPECT_EQ(c.calls, 1);
  }
  template <class V>
  static auto into(Capture<V>& c) {
    // Holds the capture by reference, so the capture must outlive the request. Tests therefore
    // wait on it before it leaves its scope.
    return [&c](bool ok, V v) {
      ++c.calls;
      c.ok = ok;
      std::get<0>(c.values) = std::move(v);
    };
  }
};

TEST_F(WebDownloadHandlerTest, InstanceIsOneSceneObjectThatSurvivesSceneLoads) {
  WebDownloadHandler* first = WebDownloadHandler::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sceneObject()->name(), "WebDownloadHandler");
  EXPECT_EQ(WebDownloadHandler::Instance(), first);
  // The object has to survive this without being made anew: the pointer is compared with the first
  // one, and the count below finds a single object of that name.
  world().unloadScene();
  EXPECT_EQ(WebDownloadHandler::Instance(), first) << "kept across scene loads";
  int named = 0;
  world().forEachObject([&](engine::SceneObject& o) {
    named += o.name() == "WebDownloadHandler";
    return true;
  });
  EXPECT_EQ(named, 1);
  // After this, first must not be used. The next Instance() has to notice the loss and build a new
  // object. The pointers are not compared, since the new one may get the same address; alive() is
  // asked instead.
  world().destroyImmediate(first->sceneObject());
  WebDownloadHandler* second = WebDownloadHandler::Instance();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->alive());
}

TEST_F(WebDownloadHandlerTest, DownloadFileReplacesTheFileOnlyWhenTheDownloadSucceeded) {
  TestServer server(routes);
  const auto folder = root() / "downloads";
  // The test does not create this folder, so the first download has to do it.
  const auto target = folder / "file.txt";
  Capture<std::string> ok;
  handler().DownloadFile(server.url("/file.txt"), target.string(), into(ok));
  wait(ok);
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(std::get<0>(ok.values), "") << "the text of a file download is not kept";
  EXPECT_EQ(readAll(target), "new content");

  { std::ofstream(target, std::ios::trunc) << "earlier"; }
  // Two kinds of failure follow, an answer with status 404 and then a refused connection. Both aim
  // at the file that now holds "earlier".
  Capture<std::string> missing;
  handler().DownloadFile(server.url("/missing"), target.string(), into(missing));
  wait(missing);
  EXPECT_FALSE(missing.ok);
  // The URL is taken while the server still runs; once stopped, the same address refuses
  // connections.
  const std::string gone = server.url("/file.txt");
  server.stop();
  Capture<std::string> refused;
  handler().DownloadFile(gone, target.string(), into(refused));
  wait(refused);
  EXPECT_FALSE(refused.ok);
  // Read after both failures, so this one check covers them: neither the 404 body nor an empty
  // file may have replaced the text.
  EXPECT_EQ(readAll(target), "earlier");
  EXPECT_EQ(filesIn(folder), 1u) << "no temporary file left behind";
}

TEST_F(WebDownloadHandlerTest, DownloadBufferGivesTheBytes) {
  TestServer server(routes);
  Capture<std::vector<uint8_t>> bytes;
  handler().DownloadBuffer(server.url("/bytes"), into(bytes));
  wait(bytes);
  EXPECT_TRUE(bytes.ok);
  // The leading zero byte shows that the body is carried with its length and not cut at the first
  // zero.
  EXPECT_EQ(std::get<0>(bytes.values), (std::vector<uint8_t>{0x00, 0x01, 0xff, 0xfe}));

  Capture<std::vector<uint8_t>> missing;
  handler().DownloadBuffer(server.url("/missing"), into(missing));
  wait(missing);
  EXPECT_FALSE(missing.ok);
}

TEST_F(WebDownloadHandlerTest, DownloadTexture2DDecodesPngAndJpegAndFailsOnAnythingElse) {
  TestServer server(routes);
  Capture<std::shared_ptr<engine::Texture2D>> png;
  handler().DownloadTexture2D(server.url("/img/a.png"), into(png));
  wait(png);
  ASSERT_TRUE(png.ok);
  auto& texture = std::get<0>(png.values);
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->isReadable());
  // The expected pixel comes from building the same 4 by 3 pattern locally. PNG is lossless, so
  // the colours must match exactly.
  EXPECT_EQ(texture->GetPixel(3, 1), makeTexture(4, 3, patternPixel)->GetPixel(3, 1));

  Capture<std::shared_ptr<engine::Texture2D>> jpeg;
  handler().DownloadTexture2D(server.url("/photo.jpg"), into(jpeg));
  wait(jpeg);
  EXPECT_TRUE(jpeg.ok);
  ASSERT_TRUE(std::get<0>(jpeg.values));
  // JPEG is lossy, so the size is compared here and not an exact colour.
  EXPECT_EQ(std::get<0>(jpeg.values)->width(), 16);

  // The first URL fails in decoding, the second by its status. Each round has its own capture, so
  // the call counts start at zero.
  for (const std::string& url : {server.url("/garbage.png"), server.url("/missing")}) {
    Capture<std::shared_ptr<engine::Texture2D>> bad;
    handler().DownloadTexture2D(url, into(bad));
    wait(bad);
    EXPECT_FALSE(bad.ok) << url << ": bytes that do not decode are a failure too";
    EXPECT_FALSE(std::get<0>(bad.values)) << url;
  }
}

TEST_F(WebDownloadHandlerTest, DownloadAudioClipDecodesTheAudioTypeAsked) {
  TestServer server(routes);
  Capture<std::shared_ptr<engine::AudioClip>> wav;
  handler().DownloadAudioClip(server.url("/sound.wav"), engine::AudioType::WAV, into(wav));
  wait(wav);
  ASSERT_TRUE(wav.ok);
  ASSERT_TRUE(std::get<0>(wav.values));
  EXPECT_EQ(std::get<0>(wav.values)->samples(), 800);
  // 800 samples at 8000 per second last 0.1 s.
  EXPECT_NEAR(std::get<0>(wav.values)->length(), 0.1f, 1e-6f);

  // The same WAV bytes, asked for as Ogg Vorbis, must fail: the type passed in decides, even
  // though the server says audio/wav.
  Capture<std::shared_ptr<engine::AudioClip>> wrong;
  handler().DownloadAudioClip(server.url("/sound.wav"), engine::AudioType::OGGVORBIS, into(wrong));
  wait(wrong);
  EXPECT_FALSE(wrong.ok);
  EXPECT_FALSE(std::get<0>(wrong.values));
}

TEST_F(WebDownloadHandlerTest, ADownloadStopsWithItsComponent) {
  SilentServer silent;
  // Only the counter is used. The buffer callback has another value type than this capture, so the
  // lambda is written out instead of using into().
  Capture<std::string> never;
  handler().DownloadBuffer(silent.url("/x"), [&](bool, std::vector<uint8_t>) { ++never.calls; });
  frames(2);
  // Without this check the zero below would prove nothing, as the request might never have
  // started.
  EXPECT_EQ(engine::WebRequest::pendingCount(), 1u);
  world().destroyImmediate(handler().sceneObject());
  // Frames after the destruction let the request go and would bring out a late callback.
  frames(2);
  EXPECT_EQ(engine::WebRequest::pendingCount(), 0u) << "the request went with its routine";
  EXPECT_EQ(never.calls, 0);
}

TEST_F(WebDownloadHandlerTest, CacheKeysIgnoreTheSchemeAndHostWordAndStayInTheirFolder) {
  using H = WebDownloadHandler;
  EXPECT_EQ(H::CacheKey("https://cdn.example.com/a.png"), H::CacheKey("http://cdn.example.com/a.png"));
  // The two hosts differ only in the word between the dots. The key leaves that word out, so both
  // addresses share one cache entry.
  EXPECT_EQ(H::CacheKey("https://res.orvel.com/a.png"), H::CacheKey("https://res..com/a.png"));
  // The rest of the path still counts; otherwise different pictures would overwrite each other.
  EXPECT_NE(H::CacheKey("https://cdn.example.com/a.png"), H::CacheKey("https://cdn.example.com/b.png"));
  // Long enough that even compressed it is longer than a key: varied text, not one letter repeated.
  std::string path;
  // A small generator that gives the same 300 characters on every run. The unsigned product wraps,
  // which is well defined, and the shift uses the higher bits, as the low bits of such a generator
  // repeat quickly. The first value, 12345, shifted by 16 is 0 and picks "a".
  for (uint32_t v = 12345; path.size() < 300; v = v * 1103515245u + 12345u)
    path += "abcdefghijklmnopqrstuvwxyz0123456789"[(v >> 16) % 36];
  // Keys are cut at 100 characters, which keeps file names within the limits of file systems; a
  // short address stays below that.
  EXPECT_EQ(H::CacheKey("https://cdn.example.com/" + path + ".png").size(), 100u);
  EXPECT_LT(H::CacheKey("https://cdn.example.com/a.png").size(), 100u);
  for (const std::string& url : {std::string("https://x/../../../../etc/passwd"), std::string("a/b/c/d/e/f/g")}) {
    const std::string key = H::CacheKey(url);
    // Neither "/" nor "." is in this set, so a key is a single file name and cannot lead out of
    // the cache folder, not even for an address full of "../".
    EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+="),
              std::string::npos)
        << key;
  }
  EXPECT_EQ(H::CachePath("https://cdn/a.png"),
            engine::Application::temporaryCachePath().string() + "/TEXTURE_" + H::CacheKey("https://cdn/a.png"));
}

TEST_F(WebDownloadHandlerTest, ACachedTextureIsAnsweredAtOnceWithoutTheNetwork) {
  TestServer server(routes);
  const std::string url = server.url("/img/cached.png");
  const std::string path = WebDownloadHandler::CachePath(url);

  Capture<std::shared_ptr<engine::Texture2D>> first;
  handler().DownloadOrGetCacheTexture2D(url, into(first));
  // Logged inside the call, before any frame has run.
  EXPECT_EQ(count(LogLevel::Info, "Cache Texture Path:" + path), 1);
  wait(first);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(count(LogLevel::Info, "Download Texture"), 1);
  // By the time the callback has been seen, the file must be on disk, or the next request for this
  // picture would miss it.
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  auto stored = engine::loadImageFile(path);
  ASSERT_TRUE(stored) << "the cache holds a PNG of the texture";
  EXPECT_EQ(stored->GetPixel(2, 2), std::get<0>(first.values)->GetPixel(2, 2));

  // Noted before the server stops. The equal count at the end shows that the second request did
  // not reach the network.
  const int hits = server.hits();
  server.stop();
  // The scheme does not matter to the cache.
  const std::string https = "https" + url.substr(4);
  int calls = 0;
  std::shared_ptr<engine::Texture2D> cached;
  handler().DownloadOrGetCacheTexture2D(https, [&](bool ok, std::shared_ptr<engine::Texture2D> t) {
    ++calls;
    EXPECT_TRUE(ok);
    cached = std::move(t);
  });
  // The opposite of a download, where wait() demands that no call comes before the next frame.
  // Callers have to cope with both orders.
  EXPECT_EQ(calls, 1) << "a hit calls back inside the call";
  EXPECT_EQ(count(LogLevel::Info, "Get Cache Texture"), 1);
  ASSERT_TRUE(cached);
  // Compared with the source pattern, so the picture has come unchanged through download, PNG file
  // and reading back.
  EXPECT_EQ(cached->GetPixel(1, 0), makeTexture(4, 3, patternPixel)->GetPixel(1, 0));
  EXPECT_EQ(server.hits(), hits);
}

TEST_F(WebDownloadHandlerTest, AFailedDownloadCachesNothingAndABrokenCacheFileIsFetchedAgain) {
  TestServer server(routes);
  for (const std::string& url : {server.url("/missing"), server.url("/garbage.png")}) {
    Capture<std::shared_ptr<engine::Texture2D>> failed;
    handler().DownloadOrGetCacheTexture2D(url, into(failed));
    wait(failed);
    EXPECT_FALSE(failed.ok) << url;
    // A file left here would be taken for a hit next time and make the failure permanent.
    EXPECT_FALSE(std::filesystem::exists(WebDownloadHandler::CachePath(url))) << url;
  }

  const std::string url = server.url("/img/broken.png");
  const std::string path = WebDownloadHandler::CachePath(url);
  { std::ofstream(path, std::ios::binary) << "half a PNG"; }
  // The stream above is closed at the end of its block, so the broken bytes are on disk before the
  // handler looks.
  Capture<std::shared_ptr<engine::Texture2D>> again;
  handler().DownloadOrGetCacheTexture2D(url, into(again));
  // The broken file is found during the call itself; the warning comes before the new download,
  // which then answers in a later frame like any other.
  EXPECT_EQ(count(LogLevel::Warning, "downloading it again"), 1);
  wait(again);
  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(engine::loadImageFile(path)) << "the broken file was replaced";
}

}  // namespace
}  // namespace orvel::net_test
