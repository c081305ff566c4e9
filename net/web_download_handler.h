#pragma once
// The scripts' download service: a URL to a file, to bytes, to a texture (also through a disk
// cache of PNG files in the temporary cache folder), or to an audio clip. Each download runs as
// a frame routine on this component and reports once, on the main thread, through its callback.
// Also the two text helpers that pack a string as Base64 of gzip, and back.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace orvel {

class WebDownloadHandler : public engine::Behaviour {
 public:
  // Removed from URLs, with the scheme, before they become cache keys: the word the game's
  // host names share.
  static constexpr const char* kCacheHostWord = "orvel";
  static constexpr size_t kCacheKeyLength = 100;

  using FileDone = std::function<void(bool ok, std::string text)>;
  using BufferDone = std::function<void(bool ok, std::vector<uint8_t> bytes)>;
  using TextureDone = std::function<void(bool ok, std::shared_ptr<engine::Texture2D> texture)>;
  using ClipDone = std::function<void(bool ok, std::shared_ptr<engine::AudioClip> clip)>;

  static inline engine::Ref<WebDownloadHandler> _instance;
  // Creates the scene object "WebDownloadHandler" (kept across scene loads) on first use.
  static WebDownloadHandler* Instance();

  // The file at `savePath` is replaced only by a complete download. The text is not kept: "".
  void DownloadFile(const std::string& url, const std::string& savePath, FileDone callback);
  void DownloadBuffer(const std::string& url, BufferDone callback);
  // A readable texture; null when the download failed or its bytes are no PNG or JPEG image.
  void DownloadTexture2D(const std::string& url, TextureDone callback);
  // A cached copy calls back at once, inside this call; otherwise downloads, calls back, and on
  // success stores the texture as PNG for next time.
  void DownloadOrGetCacheTexture2D(const std::string& url, TextureDone callback);
  void DownloadAudioClip(const std::string& url, engine::AudioType audioType, ClipDone callback);

  // Base64 (standard, padded) of the gzip of the text's bytes.
  static std::string ZipString(const std::string& str);
  // The reverse; nullopt, with the reason logged, when the text is not Base64 of gzip data.
  static std::optional<std::string> UnZipString(const std::string& str);

  // Where a URL's texture is cached: "<temporary cache>/TEXTURE_<key>".
  static std::string CacheKey(const std::string& url);
  static std::string CachePath(const std::string& url);

  std::string typeName() const override { return "WebDownloadHandler"; }

 private:
  using Finish = std::function<void(bool ok, engine::WebRequest& request)>;
  void download(std::shared_ptr<engine::WebRequest> request, Finish finish);
  static engine::Routine downloadRoutine(std::shared_ptr<engine::WebRequest> request, Finish finish);
};

}  // namespace orvel
