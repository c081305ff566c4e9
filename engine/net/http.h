#pragma once
// HTTP exchanges on libcurl, shared by the per-frame web requests (web_request.h) and by the
// blocking form below, which services run on worker threads.
//
// Only http and https URLs are accepted, also through redirects; TLS peers and host names are
// verified; a header whose name or value holds a line break is refused before anything is sent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Header names compare without case.
bool sameName(std::string_view a, std::string_view b);
// The first header of that name.
std::optional<std::string> findHeader(const Headers& headers, std::string_view name);

struct Request {
  std::string url;
  std::string method = "GET";
  Headers headers;                  // sent in this order; an empty value is sent empty
  std::optional<std::string> body;  // sent with its byte count as Content-Length
  int timeoutMs = 0;                // the whole exchange; 0: no limit
  int responseTimeoutMs = 0;        // until the response starts (connect and send included); 0: no limit
  int readWriteTimeoutMs = 0;       // longest silence while the response arrives; 0: no limit
  int maxRedirects = 32;            // 0: redirects are not followed
};

enum class Failure {
  None,
  Refused,  // not sent: a bad URL or header
  Network,  // name resolution, connection, TLS, transfer, redirects
  Timeout,
  Aborted,
  Receiver,  // the receiver of the body refused it (a file that cannot be written, ...)
};

struct Response {
  long status = 0;     // of the final response; 0 when none arrived
  std::string reason;  // its reason phrase ("Not Found"), may be empty
  Headers headers;     // of the final response
  std::string body;    // filled by perform()
  Failure failure = Failure::None;
  std::string error;  // why the exchange failed

  std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
  bool completed() const { return failure == Failure::None; }
  // A response arrived and its status is an error (400 and above).
  bool httpError() const { return failure == Failure::None && status >= 400; }
  // "HTTP 404 Not Found"
  std::string statusText() const;
};

// Why the request cannot be sent (empty when it can): the URL's scheme, line breaks in headers.
std::string validate(const Request& request);
std::string validateUrl(std::string_view url);
std::string validateHeader(std::string_view name, std::string_view value);

// Runs the exchange on the calling thread and returns when it is over. Any thread.
Response perform(const Request& request);

// A TCP connection to host:port (no bytes are sent), within the time-out.
enum class ProbeResult { Connected, TimedOut, Failed };
ProbeResult probe(std::string_view host, int port, int timeoutMs, std::string* error = nullptr);

}  // namespace engine::http
