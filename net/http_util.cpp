/*
 * Turns a URL, body and time limit into an engine::http request, runs it and reports a status code
 * with the body as UTF-8 text. The POST and GET paths meet in exchange, which sorts outcomes by
 * type: a Reply on success, a WebFailure for a failed exchange, other exceptions for a refused
 * request or an unreadable body. The background calls settle these in the task's Do and pass Post
 * an array whose length says whether the result is complete. The reachability probe goes to the
 * engine directly.
 */
#include "net/http_util.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "net/date_util.h"
#include "net/text_codec.h"
#include "sched/async_task.h"

namespace orvel {

namespace {

using engine::meta::Value;

// A failure of the exchange itself: no connection, a time-out, or an HTTP error status (then
// `status` is that status).
struct WebFailure : std::runtime_error {
  // A status of 0 means that the exchange did not complete; statusOf turns it into the code the
  // caller sees.
  WebFailure(const std::string& what, int32_t s) : std::runtime_error(what), status(s) {}
  int32_t status;
};

constexpr int32_t kNoResponseStatus = 404;

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Milliseconds for the request's limits (0: none).
int timeLimit(int32_t timOut) {
  // Results: -1 gives 0, 0 gives 1, 5000 gives 5000, and -2 throws. The std::invalid_argument is
  // not a WebFailure, so the handlers in Commit and in HttpRequest's task do not catch it.
  if (timOut == -1) return 0;
  if (timOut < 0) {
    throw std::invalid_argument("timOut must be milliseconds (or -1 for no limit), got " + std::to_string(timOut));
  }
  // Passing 0 through would mean no limit, the opposite of what was asked.
  return timOut == 0 ? 1 : timOut;  // zero: out of time at once
}

engine::http::Request postRequest(const std::string& url, const std::string& body, int32_t timOut,
                                  const HttpUtil::Headers& headers) {
  engine::http::Request r;
  r.url = url;
  r.method = "POST";
  r.body = body;
  r.responseTimeoutMs = r.readWriteTimeoutMs = timeLimit(timOut);
  r.maxRedirects = 50;
  // The map's keys are case-sensitive, so a plain lookup would miss "content-type". The form type
  // is added when the caller names none; adding it regardless would send two.
  const bool ownType = std::any_of(headers.begin(), headers.end(),
                                   [](const auto& h) { return engine::http::sameName(h.first, "Content-Type"); });
  if (!ownType) r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  for (const auto& [name, value] : headers) r.headers.emplace_back(name, value);
  return r;
}

engine::http::Request getRequest(const std::string& url, int32_t timOut) {
  engine::http::Request r;
  r.url = url;
  r.method = "GET";
  r.responseTimeoutMs = r.readWriteTimeoutMs = timeLimit(timOut);
  r.maxRedirects = 50;
  r.headers.emplace_back("Content-Type", "text/html");
  return r;
}

// The body as text, in the encoding the reply's Content-Encoding names (UTF-8 when it names none).
std::string bodyText(const engine::http::Response& response) {
  const std::string encoding = trim(response.header("Content-Encoding").value_or(""));
  auto named = [&](std::string_view name) { return engine::http::sameName(encoding, name); };
  std::string why;
  if (encoding.empty() || named("identity")) return codec::utf8Clean(response.body);
  if (named("gzip") || named("x-gzip") || named("deflate")) {
    auto bytes = named("deflate") ? codec::inflate(response.body, &why) : codec::gunzip(response.body, &why);
    if (!bytes) throw std::runtime_error("the reply's body does not unpack: " + why);
    return codec::utf8Clean(*bytes);
  }
  // Other names are tried as character sets: "iso-8859-1" is converted, and a name iconv does not
  // know throws. The runtime errors here are not WebFailure, so HttpGet catches them but Commit
  // and HttpRequest's task let them through.
  auto text = codec::toUtf8(response.body, encoding, &why);
  if (!text) throw std::runtime_error("the reply's body cannot be read: " + why);
  return *text;
}

struct Reply {
  int32_t status = 0;
  std::string body;
  std::optional<std::string> date;
};

Reply exchange(const engine::http::Request& request) {
  engine::http::Response response = engine::http::perform(request);
  // Tested first, so that a request that cannot be made surfaces as std::invalid_argument and is
  // not turned into a status code by the WebFailure handlers.
  if (response.failure == engine::http::Failure::Refused) throw std::invalid_argument(response.error);
  if (!response.completed()) throw WebFailure(request.url + ": " + response.error, 0);
  if (response.httpError()) {
    throw WebFailure(request.url + ": the server answered " + response.statusText(),
                     static_cast<int32_t>(response.status));
  }
  return Reply{static_cast<int32_t>(response.status), bodyText(response), response.header("Date")};
}

// A server's 503 stays 503; a time-out, which carries 0, becomes 404.
int32_t statusOf(const WebFailure& failure) { return failure.status > 0 ? failure.status : kNoResponseStatus; }

int32_t intOf(const Value& v) {
  int64_t n = 0;
  return v.toInt64(n) ? static_cast<int32_t>(n) : 0;
}

std::string textOf(const Value& v) {
  const auto* s = v.as<std::string>();
  return s ? *s : std::string();
}

}  // namespace

void HttpUtil::Commit(const std::string& Url, const std::string& postDataStr, int32_t timOut, const Headers& headValue,
                      int32_t& rtCode, std::string& rtString) {
  // Set before the request is built, so the outputs hold 404 and an empty string even when an
  // exception leaves this function.
  rtCode = kNoResponseStatus;
  rtString.clear();
  try {
    Reply reply = exchange(postRequest(Url, postDataStr, timOut, headValue));
    rtCode = reply.status;
    rtString = std::move(reply.body);
  } catch (const WebFailure& failure) {
    rtCode = statusOf(failure);
    engine::Log::error(std::string("Commit --->>>") + failure.what());
  }
}

void HttpUtil::HttpRequest(const std::string& Url, const std::string& postDataStr, int32_t timOut,
                           const Headers& headValue, RequestFinished OnFinished) {
  auto task = std::make_shared<AsyncTask>();
  task->Go = [](ObjectArray) {};
  // The worker gets copies only: it must not share anything with the main thread.
  task->Do = [Url, postDataStr, timOut, headValue](const ObjectArray&, Progress&) -> ObjectArray {
    try {
      Reply reply = exchange(postRequest(Url, postDataStr, timOut, headValue));
      return ObjectArray::of({Value(reply.status), Value(std::move(reply.body))});
    } catch (const WebFailure& failure) {
      engine::Log::error(std::string("HttpRequest --->>>") + failure.what());
      // A failure has the same two items as a success, so Post hands its code and an empty body to
      // OnFinished.
      return ObjectArray::of({Value(statusOf(failure)), Value(std::string())});
    }
  };
  task->Post = [OnFinished = std::move(OnFinished)](ObjectArray result) {
    // A null result has no code to pass on, so OnFinished is not called.
    if (result.isNull()) {
      engine::Log::error("HttpRequest Result is null");
      return;
    }
    if (result.size() >= 2) {
      if (OnFinished) OnFinished(intOf(result[0]), textOf(result[1]));
      return;
    }
    engine::Log::error("HttpRequest Result Length is Less than 2. Length: " + std::to_string(result.size()));
    if (OnFinished) OnFinished(0, "");
  };
  task->Execute(ObjectArray::of({}));
}

void HttpUtil::HttpGet(const std::string& Url, const std::string& postDataStr, int32_t timOut, GetFinished OnFinished) {
  (void)postDataStr;  // a GET carries no body
  auto task = std::make_shared<AsyncTask>();
  task->Go = [](ObjectArray) {};
  task->Do = [Url, timOut](const ObjectArray&, Progress&) -> ObjectArray {
    try {
      Reply reply = exchange(getRequest(Url, timOut));
      // A parsed date comes back as local time, which converts to true Unix time. Without a Date
      // header the text is empty and the value is MinValue, whose unspecified kind is read as
      // UTC+8 instead.
      const DateTime local = DUtilDates::GMT2Local(reply.date.value_or(""));
      const int64_t serverTime = DUtilDates::DateTimeToUnixTimestamp(local);
      return ObjectArray::of({Value(reply.status), Value(std::move(reply.body)), Value(std::to_string(serverTime))});
    } catch (const WebFailure& failure) {
      engine::Log::error(std::string("HttpGet --->>>") + failure.what());
      // One item short of the three Post needs, so OnFinished gets (0, "", "") and this status is
      // not passed on.
      return ObjectArray::of({Value(statusOf(failure)), Value(std::string())});
    } catch (const std::exception& e) {
      // Also takes a bad time-out, a refused request and a body that does not unpack, so
      // OnFinished still runs where HttpRequest would end without a result.
      engine::Log::error(std::string("HttpGet --->>>") + e.what());
      return ObjectArray::of({Value(kNoResponseStatus), Value(std::string())});
    }
  };
  task->Post = [OnFinished = std::move(OnFinished)](ObjectArray result) {
    if (result.size() >= 3) {
      if (OnFinished) OnFinished(intOf(result[0]), textOf(result[1]), textOf(result[2]));
      return;
    }
    engine::Log::error("HttpGet Result Length is Less than 3. Length: " + std::to_string(result.size()));
    if (OnFinished) OnFinished(0, "", "");
  };
  task->Execute(ObjectArray::of({}));
}

bool HttpUtil::IsDomainAlive(const std::string& url, int32_t port, int32_t aTimeoutSeconds) {
  if (aTimeoutSeconds < 0) {
    engine::Log::error("IsDomainAlive --->>>the time-out must not be negative, got " + std::to_string(aTimeoutSeconds));
    return false;
  }
  // The product is formed in 64 bits and then capped: 3,000,000 seconds would be 3,000,000,000 ms,
  // more than an int holds, and becomes 2,147,483,647.
  const int64_t ms = std::min<int64_t>(int64_t{aTimeoutSeconds} * 1000, std::numeric_limits<int>::max());
  std::string why;
  switch (engine::http::probe(url, port, static_cast<int>(ms), &why)) {
    case engine::http::ProbeResult::Connected:
      return true;
    case engine::http::ProbeResult::TimedOut:
      return false;
    case engine::http::ProbeResult::Failed:
      break;
  }
  engine::Log::error("IsDomainAlive --->>>" + why);
  return false;
}

}  // namespace orvel
