#pragma once
// Web requests driven by the frame loop: libcurl's multi interface, polled once per frame on
// the main thread (in the frame's tween phase), so a request never blocks a frame. The body
// goes to a download handler: a buffer, a file, a readable texture or an audio clip.
//
//   auto request = engine::WebRequest::Get("https://example.com/a.png",
//                                          std::make_shared<engine::DownloadHandlerTexture>());
//   request->SendWebRequest([](engine::WebRequest& r) { ... r.result() ... });
//
// Main thread only. Completion callbacks run in a later frame's poll, never inside
// SendWebRequest or Abort.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"

namespace engine {

class AudioClip;
class Texture2D;

// What an audio download holds; the values are the engine's audio type ids.
enum class AudioType {
  UNKNOWN = 0,
  ACC = 1,
  AIFF = 2,
  IT = 10,
  MOD = 12,
  MPEG = 13,
  OGGVORBIS = 14,
  S3M = 17,
  WAV = 20,
  XM = 21,
  XMA = 22,
  VAG = 23,
  AUDIOQUEUE = 24,
};

// Receives a request's body. Calls come from the main thread, in this order: Begin once when the
// request starts, ReceiveData as bytes arrive, Complete once when it is over.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  // False refuses to start (the request ends as a data-processing error with `error`).
  virtual bool Begin(std::string_view url, std::string* error);
  // False stops the transfer.
  virtual bool ReceiveData(std::span<const uint8_t> bytes, std::string* error) = 0;
  // `ok`: the whole body arrived with a status below 400. False (with `error`) when the body does
  // not become what the handler makes of it.
  virtual bool Complete(bool ok, std::string* error);

  // The bytes received, for handlers that keep them.
  virtual std::span<const uint8_t> data() const { return {}; }
  // The bytes as text; empty for handlers that do not keep them.
  virtual std::string text() const;
  bool isDone() const { return done_; }

 protected:
  const std::string& url() const { return url_; }

 private:
  friend class WebRequest;
  std::string url_;
  bool done_ = false;
};

class DownloadHandlerBuffer : public DownloadHandler {
 public:
  bool Begin(std::string_view url, std::string* error) override;
  bool ReceiveData(std::span<const uint8_t> bytes, std::string* error) override;
  std::span<const uint8_t> data() const override { return bytes_; }

 protected:
  std::vector<uint8_t> bytes_;
};

// Streams to a temporary file beside `path` and renames it over `path` only when the download
// succeeded: a failed download leaves whatever was at `path` as it was. Missing folders are made.
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::filesystem::path path);
  ~DownloadHandlerFile() override;
  bool Begin(std::string_view url, std::string* error) override;
  bool ReceiveData(std::span<const uint8_t> bytes, std::string* error) override;
  bool Complete(bool ok, std::string* error) override;
  const std::filesystem::path& path() const { return path_; }
  uint64_t written() const { return written_; }

 private:
  void discard();
  std::filesystem::path path_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  uint64_t written_ = 0;
};

// Decodes a PNG or JPEG body into a texture once the download succeeded.
class DownloadHandlerTexture : public DownloadHandlerBuffer {
 public:
  explicit DownloadHandlerTexture(bool readable = true) : readable_(readable) {}
  bool Complete(bool ok, std::string* error) override;
  // Null until a successful download decoded.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

 private:
  bool readable_;
  std::shared_ptr<Texture2D> texture_;
};

// Decodes a WAV, Ogg Vorbis, AIFF or FLAC body into a clip once the download succeeded. A type
// other than UNKNOWN must match the bytes.
class DownloadHandlerAudioClip : public DownloadHandlerBuffer {
 public:
  explicit DownloadHandlerAudioClip(AudioType type = AudioType::UNKNOWN) : type_(type) {}
  bool Complete(bool ok, std::string* error) override;
  const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }
  AudioType audioType() const { return type_; }

 private:
  AudioType type_;
  std::shared_ptr<AudioClip> clip_;
};

class WebRequestPump;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };
  using Completion = std::function<void(WebRequest&)>;

  // A GET; the body goes to `handler` (a buffer when none is given).
  static std::shared_ptr<WebRequest> Get(std::string url, std::shared_ptr<DownloadHandler> handler = nullptr);
  // A POST of `body` with that content type.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/x-www-form-urlencoded");

  WebRequest(std::string url, std::string method = "GET", std::shared_ptr<DownloadHandler> handler = nullptr);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // ---- before sending ----
  const std::string& url() const { return request_.url; }
  void setUrl(std::string url);
  const std::string& method() const { return request_.method; }
  void setMethod(std::string method);
  const std::shared_ptr<DownloadHandler>& downloadHandler() const { return handler_; }
  void setDownloadHandler(std::shared_ptr<DownloadHandler> handler);
  void setUploadData(std::string body, std::string contentType);
  // Throws std::invalid_argument for a name or value with a line break (nothing is stored).
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::optional<std::string> GetRequestHeader(std::string_view name) const;
  // Seconds for the whole request; 0: no limit.
  int timeout() const { return timeout_; }
  void setTimeout(int seconds);
  int redirectLimit() const { return request_.maxRedirects; }
  void setRedirectLimit(int limit);

  // Starts the request (once). `onComplete` runs on the main thread in the poll of a later frame.
  void SendWebRequest(Completion onComplete = nullptr);

  // ---- state ----
  bool isSent() const { return sent_; }
  bool isDone() const { return done_; }
  Result result() const { return result_; }
  long responseCode() const { return response_.status; }
  // Empty while in progress and on success.
  const std::string& error() const { return error_; }
  float downloadProgress() const;
  float uploadProgress() const;
  uint64_t downloadedBytes() const { return downloaded_; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const { return response_.header(name); }
  const http::Headers& GetResponseHeaders() const { return response_.headers; }
  // The download handler's text (a buffer's bytes); empty without one.
  std::string text() const;

  // Stops a running request: it ends as a connection error "Request aborted" and its completion
  // still runs in the next poll.
  void Abort();
  // Stops it without calling back and lets go of the handler.
  void Dispose();

  // Requests in flight or waiting for their completion to run (tests and diagnostics).
  static size_t pendingCount();

 private:
  friend class WebRequestPump;
  struct Running;
  void checkNotSent(const char* what) const;
  void end(Result result, std::string error);
  void onTransferDone(int curlCode);

  http::Request request_;
  int timeout_ = 0;
  std::shared_ptr<DownloadHandler> handler_;
  Completion onComplete_;
  std::unique_ptr<Running> running_;
  http::Response response_;
  Result result_ = Result::InProgress;
  std::string error_;
  uint64_t downloaded_ = 0;
  float uploadProgress_ = 0;
  float downloadProgress_ = 0;
  bool sent_ = false;
  bool done_ = false;
  bool disposed_ = false;
};

}  // namespace engine
