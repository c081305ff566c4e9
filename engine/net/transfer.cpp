#include "engine/net/transfer.h"

#include <algorithm>
#include <mutex>

namespace engine::http::detail {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

long elapsedMs(Transfer::Clock::time_point from, Transfer::Clock::time_point to) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

}  // namespace

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Transfer::Transfer(const Request& request, Sink sink)
    : sink_(std::move(sink)),
      responseTimeoutMs_(request.responseTimeoutMs),
      readWriteTimeoutMs_(request.readWriteTimeoutMs) {
  globalInit();
  start_ = lastActivity_ = Clock::now();
  easy_ = curl_easy_init();
  if (!easy_) {
    setupError_ = "the HTTP client could not be created";
    return;
  }
  // Spaces are the one thing scripts commonly leave unescaped in a URL.
  for (char c : request.url) {
    if (c == ' ') {
      url_ += "%20";
    } else {
      url_ += c;
    }
  }
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy_, option, value);
  };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
  set(CURLOPT_NOPROGRESS, 0L);
  if (request.maxRedirects > 0) {
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
  }
  if (request.timeoutMs > 0) set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  if (request.responseTimeoutMs > 0) set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.responseTimeoutMs));

  if (request.body) body_ = *request.body;
  if (request.method == "GET" && !request.body) {
    set(CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else {
    if (request.body || request.method == "POST") {
      set(CURLOPT_POSTFIELDS, body_.c_str());
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    }
    if (request.method != "POST") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  // No "Expect: 100-continue" round trip before bodies.
  headerList_ = curl_slist_append(headerList_, "Expect:");
  for (const auto& [name, value] : request.headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(headerList_, line.c_str());
    if (!grown) {
      setupError_ = "out of memory for the request headers";
      return;
    }
    headerList_ = grown;
  }
  set(CURLOPT_HTTPHEADER, headerList_);
  if (rc != CURLE_OK) setupError_ = std::string("the HTTP client refused a setting: ") + curl_easy_strerror(rc);
}

Transfer::~Transfer() {
  if (easy_) curl_easy_cleanup(easy_);
  if (headerList_) curl_slist_free_all(headerList_);
}

size_t Transfer::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  const size_t n = size * count;
  t->lastActivity_ = Clock::now();
  t->received_ += n;
  if (t->sink_ && !t->sink_(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n), &t->sinkError_)) {
    t->sinkRefused_ = true;
    return 0;  // curl ends the exchange with a write error
  }
  return n;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  const size_t n = size * count;
  t->lastActivity_ = Clock::now();
  t->headerLine(std::string_view(data, n));
  return n;
}

void Transfer::headerLine(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    // Each response (a redirect, an interim 100) starts again: only the last one counts.
    responseStarted_ = true;
    headersEnded_ = false;
    headers_.clear();
    reason_.clear();
    std::string_view rest = trim(line);
    size_t space = rest.find(' ');
    if (space == std::string_view::npos) return;
    rest = trim(rest.substr(space + 1));
    size_t end = rest.find(' ');
    std::string_view code = rest.substr(0, end);
    status_ = 0;
    for (size_t i = 0; i < code.size() && code[i] >= '0' && code[i] <= '9'; ++i) {
      if (i == 3) {  // a status has three digits; more is no status (and would overflow)
        status_ = 0;
        break;
      }
      status_ = status_ * 10 + (code[i] - '0');
    }
    if (end != std::string_view::npos) reason_ = std::string(trim(rest.substr(end + 1)));
    return;
  }
  if (line.empty() || line == "\r\n" || line == "\n") {
    headersEnded_ = true;
    return;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !headers_.empty()) {
    // A folded line continues the previous header's value.
    headers_.back().second += " " + std::string(trim(line));
    return;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  headers_.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
}

int Transfer::onProgress(void* self, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(self);
  if (dlTotal > 0) t->downloadTotal_ = dlTotal;
  if (ulNow != t->uploadNow_) t->lastActivity_ = Clock::now();
  t->uploadNow_ = ulNow;
  t->uploadTotal_ = ulTotal;
  return 0;
}

bool Transfer::overdue(Clock::time_point now, std::string* why) const {
  if (!responseStarted_ && responseTimeoutMs_ > 0 && elapsedMs(start_, now) >= responseTimeoutMs_) {
    if (why) *why = "the request timed out: no response within " + std::to_string(responseTimeoutMs_) + " ms";
    return true;
  }
  if (responseStarted_ && readWriteTimeoutMs_ > 0 && elapsedMs(lastActivity_, now) >= readWriteTimeoutMs_) {
    if (why) *why = "the request timed out: no data for " + std::to_string(readWriteTimeoutMs_) + " ms";
    return true;
  }
  return false;
}

long Transfer::msUntilDeadline(Clock::time_point now) const {
  if (!responseStarted_ && responseTimeoutMs_ > 0) return std::max(0L, responseTimeoutMs_ - elapsedMs(start_, now));
  if (responseStarted_ && readWriteTimeoutMs_ > 0) {
    return std::max(0L, readWriteTimeoutMs_ - elapsedMs(lastActivity_, now));
  }
  return -1;
}

void Transfer::finish(CURLcode code, Response& out) const {
  out.status = status_;
  out.reason = reason_;
  out.headers = headers_;
  if (code == CURLE_OK && responseStarted_ && !headersEnded_) {
    // The connection closed inside the headers: a reply cut short, not an empty body.
    out.failure = Failure::Network;
    out.error = "the reply ended inside its headers";
    return;
  }
  if (code == CURLE_OK) {
    long status = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) out.status = status;
    if (out.status < 100 || out.status > 999) {
      // libcurl lets some broken status lines through; without a status there is no reply to report.
      out.failure = Failure::Network;
      out.error = "the reply has no valid status code";
      return;
    }
    out.failure = Failure::None;
    out.error.clear();
    return;
  }
  if (sinkRefused_) {
    out.failure = Failure::Receiver;
    out.error = sinkError_.empty() ? std::string("the body could not be stored") : sinkError_;
    return;
  }
  out.failure = code == CURLE_OPERATION_TIMEDOUT ? Failure::Timeout : Failure::Network;
  out.error = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
  while (!out.error.empty() && (out.error.back() == '\n' || out.error.back() == '\r')) out.error.pop_back();
}

void Transfer::finishWith(Failure failure, std::string error, Response& out) const {
  out.status = status_;
  out.reason = reason_;
  out.headers = headers_;
  out.failure = failure;
  out.error = std::move(error);
}

}  // namespace engine::http::detail
