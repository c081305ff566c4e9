#pragma once
// One libcurl exchange: the easy handle set up from a Request, the response's status line and
// headers as they arrive, progress and the request's own time limits. Used by the blocking
// perform() and by the per-frame pump of web requests; not part of the module's interface.
#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/net/http.h"

namespace engine::http::detail {

// Process-wide libcurl set-up, once, before the first handle.
void globalInit();

class Transfer {
 public:
  using Clock = std::chrono::steady_clock;
  // Receives the final response's body. False stops the exchange; `error` says why.
  using Sink = std::function<bool(std::span<const uint8_t> bytes, std::string* error)>;

  // The request must have passed validate().
  Transfer(const Request& request, Sink sink);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy() const { return easy_; }
  // Empty when the handle was set up; otherwise the exchange cannot run.
  const std::string& setupError() const { return setupError_; }

  // One of the request's limits has passed: true, with the reason.
  bool overdue(Clock::time_point now, std::string* why) const;
  // Milliseconds until the nearest limit (for waits); -1 when there is none.
  long msUntilDeadline(Clock::time_point now) const;

  // Fills `out` (all but the body) once curl reported `code` for this exchange.
  void finish(CURLcode code, Response& out) const;
  // Fills `out` for an exchange ended from outside.
  void finishWith(Failure failure, std::string error, Response& out) const;

  uint64_t received() const { return received_; }
  int64_t downloadTotal() const { return downloadTotal_; }
  int64_t uploadNow() const { return uploadNow_; }
  int64_t uploadTotal() const { return uploadTotal_; }

 private:
  static size_t onWrite(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  void headerLine(std::string_view line);

  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  std::string body_;
  std::string url_;
  Sink sink_;
  std::string setupError_;
  std::string sinkError_;
  bool sinkRefused_ = false;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  long status_ = 0;
  std::string reason_;
  Headers headers_;

  int responseTimeoutMs_ = 0;
  int readWriteTimeoutMs_ = 0;
  Clock::time_point start_;
  Clock::time_point lastActivity_;
  bool responseStarted_ = false;
  bool headersEnded_ = false;  // the blank line after the current response's headers arrived
  uint64_t received_ = 0;
  int64_t downloadTotal_ = -1;
  int64_t uploadNow_ = 0;
  int64_t uploadTotal_ = 0;
};

}  // namespace engine::http::detail
