/*
 * Runs URL downloads as frame routines. Each download pairs a request with a handler for the
 * wanted kind of data, and one shared routine sends it, waits frame by frame and reports to a
 * callback that unpacks the handler. The cached texture path tries a PNG on disk first and
 * otherwise downloads the picture and stores it. Cache file names are made with the same gzip and
 * Base64 packing that is offered as a string helper.
 */
#include "net/web_download_handler.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/render/texture_codec.h"
#include "net/text_codec.h"

namespace orvel {

namespace {

using engine::WebRequest;

// The search goes on from the cut, so a match that closes up across it is left: taking "ab" out of
// "aabb" leaves "ab". `what` must not be empty, or the loop would never end.
void removeAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The request is disposed however the routine ends: done, or stopped with its component.
struct DisposeOnExit {
  std::shared_ptr<WebRequest> request;
  ~DisposeOnExit() {
    if (request) request->Dispose();
  }
};

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, not nullopt.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Written whole or not at all: a cut-off cache file would be read back next time.
void writeCache(const std::string& path, const engine::Texture2D& texture) {
  std::string why;
  std::vector<uint8_t> png = engine::encodeToPNG(texture, &why);
  if (png.empty()) {
    engine::Log::error("Cache Texture: " + why);
    return;
  }
  // Process id plus counter keeps two writers off each other's temporary file: the first write of
  // process 412 ends in ".412-1.part".
  static std::atomic<uint64_t> counter{0};
  const std::filesystem::path target(path);
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  // In the target's own folder, so the rename below stays within one file system and swaps the
  // file in one step.
  const std::filesystem::path temp =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(counter.fetch_add(1) + 1) + ".part");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Pushes buffered bytes out before the check, so a full disk shows up there. A file that could
    // not be opened fails the same check.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      engine::Log::error("Cache Texture: cannot write '" + path + "'");
      return;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    engine::Log::error("Cache Texture: cannot write '" + path + "': " + ec.message());
  }
}

}  // namespace

WebDownloadHandler* WebDownloadHandler::Instance() {
  if (!_instance) {
    engine::SceneObject* object = engine::SceneObject::Create("WebDownloadHandler");
    _instance = object->addComponent<WebDownloadHandler>();
    engine::World::current().DontDestroyOnLoad(object);
  }
  return _instance.get();
}

// Takes its arguments by value: the coroutine frame must own them, because the caller returns
// before the request is done. Stopping the routine early destroys the frame, which disposes the
// request without calling `finish`.
engine::Routine WebDownloadHandler::downloadRoutine(std::shared_ptr<WebRequest> request, Finish finish) {
  DisposeOnExit guard{request};
  request->SendWebRequest();
  // At least one frame, also for a request refused at once: callers are never called back
  // from inside their own call.
  do {
    co_await engine::NextFrame{};
  } while (!request->isDone());
  // A body that does not become what was asked for (an image that does not decode) is a
  // failure too, not only a network error or an HTTP error status.
  const bool ok = request->result() == WebRequest::Result::Success;
  // Called while the guard still holds the request, so the callback can read its data before it is
  // disposed.
  if (finish) finish(ok, *request);
}

void WebDownloadHandler::download(std::shared_ptr<WebRequest> request, Finish finish) {
  StartRoutine(downloadRoutine(std::move(request), std::move(finish)), "download");
}

void WebDownloadHandler::DownloadFile(const std::string& url, const std::string& savePath, FileDone callback) {
  auto request = WebRequest::Get(url, std::make_shared<engine::DownloadHandlerFile>(savePath));
  download(std::move(request), [callback = std::move(callback)](bool ok, WebRequest&) {
    if (callback) callback(ok, "");
  });
}

void WebDownloadHandler::DownloadBuffer(const std::string& url, BufferDone callback) {
  auto request = WebRequest::Get(url, std::make_shared<engine::DownloadHandlerBuffer>());
  download(std::move(request), [callback = std::move(callback)](bool ok, WebRequest& r) {
    // Copied out because the request is disposed right after this callback. Bytes are handed over
    // on failure too, so `ok` decides whether they count.
    auto bytes = r.downloadHandler()->data();
    if (callback) callback(ok, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  });
}

void WebDownloadHandler::DownloadTexture2D(const std::string& url, TextureDone callback) {
  auto handler = std::make_shared<engine::DownloadHandlerTexture>(true);
  auto request = WebRequest::Get(url, handler);
  // Capturing `handler` keeps its concrete type, so texture() can be called without a cast from
  // the request's handler.
  download(std::move(request), [callback = std::move(callback), handler](bool ok, WebRequest&) {
    if (callback) callback(ok, handler->texture());
  });
}

void WebDownloadHandler::DownloadAudioClip(const std::string& url, engine::AudioType audioType, ClipDone callback) {
  auto handler = std::make_shared<engine::DownloadHandlerAudioClip>(audioType);
  auto request = WebRequest::Get(url, handler);
  download(std::move(request), [callback = std::move(callback), handler](bool ok, WebRequest&) {
    if (callback) callback(ok, handler->audioClip());
  });
}

// The key has to come out the same in every run, which rests on gzip writing no time or name into
// its header. The host word is cut wherever it occurs in the URL, not just in the host.
std::string WebDownloadHandler::CacheKey(const std::string& url) {
  std::string text = url;
  // Both schemes: one picture is one cache file however it was asked for.
  removeAll(text, "https://");
  removeAll(text, "http://");
  removeAll(text, kCacheHostWord);
  // Base64 without '/' is letters, digits, '+' and '=': a file name that stays in its folder.
  std::string key = ZipString(text);
  removeAll(key, "/");
  if (key.size() > kCacheKeyLength) key.resize(kCacheKeyLength);
  return key;
}

std::string WebDownloadHandler::CachePath(const std::string& url) {
  return engine::Application::temporaryCachePath().string() + "/TEXTURE_" + CacheKey(url);
}

void WebDownloadHandler::DownloadOrGetCacheTexture2D(const std::string& url, TextureDone callback) {
  const std::string path = CachePath(url);
  engine::Log::info("Cache Texture Path:" + path);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    if (auto bytes = readFile(path)) {
      engine::Log::info("Get Cache Texture");
      std::string why;
      if (auto texture = engine::decodeImage(*bytes, path, &why)) {
        if (callback) callback(true, std::move(texture));
        return;
      }
      // A cache file that no longer decodes is not a texture: fetch the picture again.
      engine::Log::warning("Cache Texture: " + why + "; downloading it again");
    }
  }
  DownloadTexture2D(url, [callback = std::move(callback), path](bool ok, std::shared_ptr<engine::Texture2D> texture) {
    engine::Log::info("Download Texture");
    if (callback) callback(ok, texture);
    // Done after the callback, so the caller has the picture before it is encoded and written. The
    // callback may have destroyed the texture, hence the alive() test.
    if (ok && texture && texture->alive()) writeCache(path, *texture);
  });
}

std::string WebDownloadHandler::ZipString(const std::string& str) { return codec::base64Encode(codec::gzip(str)); }

std::optional<std::string> WebDownloadHandler::UnZipString(const std::string& str) {
  std::string why;
  auto packed = codec::base64Decode(str, &why);
  if (!packed) {
    engine::Log::error("UnZipString: " + why);
    return std::nullopt;
  }
  auto bytes = codec::gunzip(*packed, &why);
  if (!bytes) {
    engine::Log::error("UnZipString: " + why);
    return std::nullopt;
  }
  // Ill-formed bytes become U+FFFD, so only valid UTF-8 text survives a round trip through
  // ZipString unchanged.
  return codec::utf8Clean(*bytes);
}

}  // namespace orvel
