#pragma once
// The scripts' plain HTTP/1.1 helpers: a blocking form POST (Commit), the same POST on a
// background task with its result on the main thread (HttpRequest), a GET that also reports the
// server's clock from the reply's "Date" header (HttpGet), and a TCP reachability probe.
//
// Failures of the exchange itself (no connection, a time-out, an HTTP error status) are logged
// and reported as a status code (the error reply's status, else 404). A request that cannot be
// made at all (not an http/https URL, a header with a line break, a bad time-out) is an error
// of the caller: Commit throws it, HttpRequest's task ends without a result.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvel {

class HttpUtil {
 public:
  using Headers = std::map<std::string, std::string>;
  using RequestFinished = std::function<void(int32_t code, std::string body)>;
  using GetFinished = std::function<void(int32_t code, std::string body, std::string serverTime)>;

  // Blocks the caller. `timOut` in milliseconds (-1: no limit).
  static void Commit(const std::string& Url, const std::string& postDataStr, int32_t timOut, const Headers& headValue,
                     int32_t& rtCode, std::string& rtString);
  // Returns at once; OnFinished runs on the main thread once the background task is done.
  static void HttpRequest(const std::string& Url, const std::string& postDataStr, int32_t timOut,
                          const Headers& headValue, RequestFinished OnFinished);
  // Returns at once. After a failure OnFinished gets (0, "", "").
  static void HttpGet(const std::string& Url, const std::string& postDataStr, int32_t timOut, GetFinished OnFinished);
  // Blocks up to aTimeoutSeconds.
  static bool IsDomainAlive(const std::string& url, int32_t port, int32_t aTimeoutSeconds);
};

}  // namespace orvel
