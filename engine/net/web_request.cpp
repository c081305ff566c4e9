#include "engine/net/web_request.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/transfer.h"
#include "engine/render/texture_codec.h"

namespace engine {

namespace {

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// The part of a URL's path after the last '/', without query or fragment: a clip's name.
std::string lastSegment(std::string_view url) {
  size_t end = url.find_first_of("?#");
  if (end != std::string_view::npos) url = url.substr(0, end);
  size_t slash = url.rfind('/');
  std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

bool startsWith(std::span<const uint8_t> bytes, size_t at, std::string_view magic) {
  return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

const char* audioTypeName(AudioType type) {
  switch (type) {
    case AudioType::UNKNOWN:
      return "UNKNOWN";
    case AudioType::ACC:
      return "ACC";
    case AudioType::AIFF:
      return "AIFF";
    case AudioType::IT:
      return "IT";
    case AudioType::MOD:
      return "MOD";
    case AudioType::MPEG:
      return "MPEG";
    case AudioType::OGGVORBIS:
      return "OGGVORBIS";
    case AudioType::S3M:
      return "S3M";
    case AudioType::WAV:
      return "WAV";
    case AudioType::XM:
      return "XM";
    case AudioType::XMA:
      return "XMA";
    case AudioType::VAG:
      return "VAG";
    case AudioType::AUDIOQUEUE:
      return "AUDIOQUEUE";
  }
  return "?";
}

// Empty when the bytes can be what `type` says.
std::string checkAudioType(AudioType type, std::span<const uint8_t> bytes) {
  bool match = true;
  switch (type) {
    case AudioType::UNKNOWN:
    case AudioType::MPEG:
      return {};
    case AudioType::WAV:
      match = (startsWith(bytes, 0, "RIFF") || startsWith(bytes, 0, "RIFX") || startsWith(bytes, 0, "RF64")) &&
              startsWith(bytes, 8, "WAVE");
      break;
    case AudioType::OGGVORBIS:
      match = startsWith(bytes, 0, "OggS");
      break;
    case AudioType::AIFF:
      match = startsWith(bytes, 0, "FORM") && (startsWith(bytes, 8, "AIFF") || startsWith(bytes, 8, "AIFC"));
      break;
    default:
      return std::string("audio type ") + audioTypeName(type) + " is not supported";
  }
  return match ? std::string() : std::string("the bytes are not ") + audioTypeName(type) + " audio";
}

}  // namespace

// ---- download handlers ----

bool DownloadHandler::Begin(std::string_view, std::string*) { return true; }
bool DownloadHandler::Complete(bool, std::string*) { return true; }

std::string DownloadHandler::text() const {
  auto bytes = data();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool DownloadHandlerBuffer::Begin(std::string_view, std::string*) {
  bytes_.clear();
  return true;
}

bool DownloadHandlerBuffer::ReceiveData(std::span<const uint8_t> bytes, std::string*) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

DownloadHandlerFile::DownloadHandlerFile(std::filesystem::path path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() { discard(); }

void DownloadHandlerFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}

bool DownloadHandlerFile::Begin(std::string_view, std::string* error) {
  static std::atomic<uint64_t> counter{0};
  discard();
  written_ = 0;
  if (path_.empty() || !path_.has_filename()) {
    if (error) *error = "no file to download to (" + inQuotes(path_.string()) + ")";
    return false;
  }
  std::error_code ec;
  const auto folder = path_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot make the folder " + inQuotes(folder.string()) + ": " + ec.message();
    return false;
  }
  // Beside the target, so that the final rename stays on one file system.
  temp_ = folder / ("." + path_.filename().string() + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1) + 1) + ".download");
  file_ = std::fopen(temp_.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write " + inQuotes(temp_.string()) + ": " + std::strerror(errno);
    temp_.clear();
    return false;
  }
  return true;
}

bool DownloadHandlerFile::ReceiveData(std::span<const uint8_t> bytes, std::string* error) {
  if (!file_) {
    if (error) *error = "the download to " + inQuotes(path_.string()) + " is not open";
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    if (error) *error = "cannot write " + inQuotes(temp_.string()) + ": " + std::strerror(errno);
    return false;
  }
  written_ += bytes.size();
  return true;
}

bool DownloadHandlerFile::Complete(bool ok, std::string* error) {
  if (!ok || !file_) {
    discard();
    return true;
  }
  const bool flushed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) {
    if (error) *error = "cannot write " + inQuotes(temp_.string()) + ": " + std::strerror(errno);
    discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    if (error) *error = "cannot replace " + inQuotes(path_.string()) + ": " + ec.message();
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

bool DownloadHandlerTexture::Complete(bool ok, std::string* error) {
  texture_.reset();
  if (!ok) return true;
  texture_ = decodeImage(std::span<const uint8_t>(bytes_), url(), error);
  if (!texture_) return false;
  if (!readable_) texture_->Apply(false, true);
  return true;
}

bool DownloadHandlerAudioClip::Complete(bool ok, std::string* error) {
  clip_.reset();
  if (!ok) return true;
  if (std::string why = checkAudioType(type_, bytes_); !why.empty()) {
    if (error) *error = inQuotes(url()) + ": " + why;
    return false;
  }
  std::string why;
  clip_ = AudioClip::FromMemory(std::span<const uint8_t>(bytes_), lastSegment(url()), &why);
  if (!clip_) {
    if (error) *error = inQuotes(url()) + ": " + why;
    return false;
  }
  return true;
}

// ---- the per-frame pump ----

struct WebRequest::Running {
  std::unique_ptr<http::detail::Transfer> transfer;
};

class WebRequestPump {
 public:
  static WebRequestPump& get() {
    // Never destroyed: requests may end during static destruction.
    static auto* pump = new WebRequestPump();
    return *pump;
  }

  void checkThread(const char* what) const {
    if (std::this_thread::get_id() != mainThread_) {
      throw std::logic_error(std::string("WebRequest.") + what + " is for the main thread only");
    }
  }

  bool start(const std::shared_ptr<WebRequest>& request) {
    ensureHook();
    if (curl_multi_add_handle(multi_, request->running_->transfer->easy()) != CURLM_OK) return false;
    active_.push_back(request);
    return true;
  }

  // Takes a running request out of the multi handle; the caller ends it.
  void remove(WebRequest& request) {
    if (request.running_) curl_multi_remove_handle(multi_, request.running_->transfer->easy());
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& r) { return r.get() == &request; });
    if (it != active_.end()) {
      // Keep it alive until the caller is done with it.
      graveyard_.push_back(std::move(*it));
      active_.erase(it);
    }
  }

  void queueCompletion(std::shared_ptr<WebRequest> request) {
    ensureHook();
    completions_.push_back(std::move(request));
  }

  void forget(WebRequest& request) {
    std::erase_if(completions_, [&](const auto& r) { return r.get() == &request; });
  }

  size_t pending() const { return active_.size() + completions_.size(); }

  void poll() {
    if (polling_) return;
    polling_ = true;
    graveyard_.clear();
    if (!active_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& r) {
          return r->running_ && r->running_->transfer->easy() == msg->easy_handle;
        });
        if (it == active_.end()) continue;
        std::shared_ptr<WebRequest> request = std::move(*it);
        active_.erase(it);
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi_, request->running_->transfer->easy());
        request->onTransferDone(static_cast<int>(code));
        completions_.push_back(std::move(request));
      }
    }
    // Callbacks run after curl is done for this frame: they may start or abort requests.
    std::vector<std::shared_ptr<WebRequest>> done;
    done.swap(completions_);
    for (const auto& request : done) {
      if (!request->onComplete_) continue;
      WebRequest::Completion fn = std::move(request->onComplete_);
      request->onComplete_ = nullptr;
      try {
        fn(*request);
      } catch (const std::exception& e) {
        Log::error("WebRequest " + inQuotes(request->url()) + ": the completion failed: " + e.what());
      }
    }
    polling_ = false;
  }

 private:
  // Lives in the world's hook: when the world goes, so does this, and with it every request.
  struct HookToken {
    ~HookToken() { WebRequestPump::get().worldEnded(); }
  };

  WebRequestPump() : mainThread_(std::this_thread::get_id()) {
    http::detail::globalInit();
    multi_ = curl_multi_init();
  }

  void ensureHook() {
    if (hooked_) return;
    hooked_ = true;
    auto token = std::make_shared<HookToken>();
    World::current().addPhaseHook(FramePhase::Tweens, [token] { WebRequestPump::get().poll(); });
  }

  void worldEnded() {
    hooked_ = false;
    std::vector<std::shared_ptr<WebRequest>> active;
    active.swap(active_);
    for (const auto& request : active) {
      curl_multi_remove_handle(multi_, request->running_->transfer->easy());
      request->onComplete_ = nullptr;
      if (request->handler_) request->handler_->Complete(false, nullptr);
      request->end(WebRequest::Result::ConnectionError, "Request aborted: the world ended");
    }
    for (const auto& request : completions_) request->onComplete_ = nullptr;
    completions_.clear();
    graveyard_.clear();
  }

  std::thread::id mainThread_;
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
  std::vector<std::shared_ptr<WebRequest>> completions_;
  std::vector<std::shared_ptr<WebRequest>> graveyard_;
  bool hooked_ = false;
  bool polling_ = false;
};

// ---- WebRequest ----

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, std::shared_ptr<DownloadHandler> handler) {
  return std::make_shared<WebRequest>(std::move(url), "GET", std::move(handler));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = std::make_shared<WebRequest>(std::move(url), "POST");
  request->setUploadData(std::move(body), std::move(contentType));
  return request;
}

WebRequest::WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> handler)
    : handler_(std::move(handler)) {
  request_.url = std::move(url);
  request_.method = std::move(method);
}

WebRequest::~WebRequest() {
  // The pump holds every running request, so one that dies here is not running; should it be,
  // its easy handle must leave the multi handle before it is freed.
  if (running_) WebRequestPump::get().remove(*this);
}

void WebRequest::checkNotSent(const char* what) const {
  if (sent_) throw std::logic_error(std::string("WebRequest.") + what + ": the request was already sent");
}

void WebRequest::setUrl(std::string url) {
  checkNotSent("url");
  request_.url = std::move(url);
}

void WebRequest::setMethod(std::string method) {
  checkNotSent("method");
  request_.method = std::move(method);
}

void WebRequest::setDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
  checkNotSent("downloadHandler");
  handler_ = std::move(handler);
}

void WebRequest::setUploadData(std::string body, std::string contentType) {
  checkNotSent("uploadHandler");
  request_.body = std::move(body);
  if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  checkNotSent("SetRequestHeader");
  if (std::string why = http::validateHeader(name, value); !why.empty()) throw std::invalid_argument(why);
  for (auto& [key, existing] : request_.headers) {
    if (http::sameName(key, name)) {
      existing = value;
      return;
    }
  }
  request_.headers.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
  return http::findHeader(request_.headers, name);
}

void WebRequest::setTimeout(int seconds) {
  checkNotSent("timeout");
  timeout_ = std::max(0, seconds);
}

void WebRequest::setRedirectLimit(int limit) {
  checkNotSent("redirectLimit");
  request_.maxRedirects = std::max(0, limit);
}

void WebRequest::SendWebRequest(Completion onComplete) {
  WebRequestPump& pump = WebRequestPump::get();
  pump.checkThread("SendWebRequest");
  if (disposed_) throw std::logic_error("WebRequest.SendWebRequest: the request was disposed");
  checkNotSent("SendWebRequest");
  std::shared_ptr<WebRequest> self = weak_from_this().lock();
  if (!self) throw std::logic_error("WebRequest.SendWebRequest: the request must be held by a shared_ptr");
  sent_ = true;
  onComplete_ = std::move(onComplete);
  if (!handler_) handler_ = std::make_shared<DownloadHandlerBuffer>();
  handler_->url_ = request_.url;
  handler_->done_ = false;
  request_.timeoutMs = timeout_ > 0 ? timeout_ * 1000 : 0;

  if (std::string why = http::validate(request_); !why.empty()) {
    response_.failure = http::Failure::Refused;
    end(Result::ConnectionError, why);
    pump.queueCompletion(self);
    return;
  }
  std::string why;
  if (!handler_->Begin(request_.url, &why)) {
    end(Result::DataProcessingError, why);
    pump.queueCompletion(self);
    return;
  }
  auto running = std::make_unique<Running>();
  std::weak_ptr<DownloadHandler> handler = handler_;
  running->transfer = std::make_unique<http::detail::Transfer>(
      request_, [this, handler](std::span<const uint8_t> bytes, std::string* error) {
        auto h = handler.lock();
        if (!h) return false;
        downloaded_ += bytes.size();
        return h->ReceiveData(bytes, error);
      });
  if (!running->transfer->setupError().empty()) {
    handler_->Complete(false, nullptr);
    end(Result::ConnectionError, running->transfer->setupError());
    pump.queueCompletion(self);
    return;
  }
  running_ = std::move(running);
  if (!pump.start(self)) {
    running_.reset();
    handler_->Complete(false, nullptr);
    end(Result::ConnectionError, "the request could not be started");
    pump.queueCompletion(self);
  }
}

void WebRequest::end(Result result, std::string error) {
  running_.reset();
  result_ = result;
  error_ = std::move(error);
  done_ = true;
  if (handler_) handler_->done_ = true;
  if (result == Result::Success) {
    downloadProgress_ = 1;
    uploadProgress_ = 1;
  }
}

void WebRequest::onTransferDone(int curlCode) {
  http::detail::Transfer& transfer = *running_->transfer;
  transfer.finish(static_cast<CURLcode>(curlCode), response_);
  downloadProgress_ =
      transfer.downloadTotal() > 0
          ? static_cast<float>(static_cast<double>(transfer.received()) / static_cast<double>(transfer.downloadTotal()))
          : 0.0f;
  uploadProgress_ =
      transfer.uploadTotal() > 0
          ? static_cast<float>(static_cast<double>(transfer.uploadNow()) / static_cast<double>(transfer.uploadTotal()))
          : 0.0f;
  const bool bodyOk = response_.completed() && response_.status < 400;
  std::string why;
  bool made = false;
  try {
    made = handler_->Complete(bodyOk, &why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!response_.completed()) {
    end(response_.failure == http::Failure::Receiver ? Result::DataProcessingError : Result::ConnectionError,
        response_.error);
  } else if (response_.status >= 400) {
    end(Result::ProtocolError, response_.statusText());
  } else if (!made) {
    end(Result::DataProcessingError, why.empty() ? std::string("the body could not be processed") : why);
  } else {
    end(Result::Success, {});
  }
}

float WebRequest::downloadProgress() const {
  if (done_ || !running_) return downloadProgress_;
  const auto& t = *running_->transfer;
  if (t.downloadTotal() <= 0) return 0;
  return std::min(1.0f, static_cast<float>(static_cast<double>(t.received()) / static_cast<double>(t.downloadTotal())));
}

float WebRequest::uploadProgress() const {
  if (done_ || !running_) return uploadProgress_;
  const auto& t = *running_->transfer;
  if (t.uploadTotal() <= 0) return 0;
  return std::min(1.0f, static_cast<float>(static_cast<double>(t.uploadNow()) / static_cast<double>(t.uploadTotal())));
}

std::string WebRequest::text() const { return handler_ ? handler_->text() : std::string(); }

void WebRequest::Abort() {
  if (!sent_ || done_) return;
  WebRequestPump& pump = WebRequestPump::get();
  pump.checkThread("Abort");
  std::shared_ptr<WebRequest> self = shared_from_this();
  pump.remove(*this);
  if (running_) running_->transfer->finishWith(http::Failure::Aborted, "Request aborted", response_);
  if (handler_) handler_->Complete(false, nullptr);
  end(Result::ConnectionError, "Request aborted");
  pump.queueCompletion(self);
}

void WebRequest::Dispose() {
  if (disposed_) return;
  std::shared_ptr<WebRequest> self = weak_from_this().lock();  // the pump may hold the last reference
  onComplete_ = nullptr;
  if (sent_ && !done_) Abort();
  disposed_ = true;
  onComplete_ = nullptr;
  WebRequestPump::get().forget(*this);
  handler_.reset();
}

size_t WebRequest::pendingCount() { return WebRequestPump::get().pending(); }

}  // namespace engine
