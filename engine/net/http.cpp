/*
 * Checks HTTP requests, runs one to its end on the calling thread, and probes whether a host
 * accepts connections. The validate functions return the reason for a refusal, with an empty
 * string meaning acceptance, and perform() calls them before it creates any transfer. It then
 * drives a detail::Transfer through a curl multi handle, polling until curl reports the end or a
 * limit passes, and lets the transfer fill in the Response. probe() goes its own way with a plain
 * easy handle and its own checks on host and port.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/net/transfer.h"

namespace engine::http {

namespace {

// The casts matter: tolower is undefined for negative values other than EOF, and a plain char
// above 0x7f can be negative. Sizes are compared first, so std::equal never reads past the end of
// b.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// For messages: line breaks and other control bytes made visible.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // Bytes from 0x80 up are not escaped, so UTF-8 text stays readable. The cast is needed for
      // that, as a signed char would make them negative and thus less than 0x20. The escape byte
      // 0x1b comes out as "\x1b", high digit first.
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// The characters HTTP allows in a token, used for both header names and methods. Space and colon
// are not among them, so "X Y" and "X:" are refused as names.
bool isTokenChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Frees the URL handle on every return path. `h` is null when curl is out of memory, so test it
// before use.
struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
};

}  // namespace

bool sameName(std::string_view a, std::string_view b) { return equalsNoCase(a, b); }

// The first match wins when a name is repeated. The result is a copy, and a header that is present
// but empty gives an empty string, not nullopt.
std::optional<std::string> findHeader(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

std::string Response::statusText() const {
  std::string text = "HTTP " + std::to_string(status);
  if (!reason.empty()) text += " " + reason;
  return text;
}

std::string validateUrl(std::string_view url) {
  if (url.empty()) return "the URL is empty";
  for (char c : url) {
    // This also rules out NUL, which would cut the URL short once it is passed on as a C string
    // below.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return "the URL '" + printable(url) + "' contains a control character";
    }
  }
  detail::globalInit();
  UrlHandle u;
  if (!u.h) return "out of memory";
  std::string text;
  // Spaces are the only characters rewritten, so "/a b" is checked as "/a%20b". The change is made
  // on a local copy, and the caller's URL stays as it was.
  for (char c : url) text += c == ' ' ? std::string("%20") : std::string(1, c);
  // No default scheme is requested, so "example.com/x" fails here as not absolute. The flag lets
  // schemes unknown to curl through, so that the check below can name them in its message.
  CURLUcode rc = curl_url_set(u.h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    return "'" + std::string(url) + "' is not an absolute http or https URL (" + curl_url_strerror(rc) + ")";
  }
  char* scheme = nullptr;
  std::string schemeText;
  if (curl_url_get(u.h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
    // curl allocates the text it returns, so it is copied and then released with curl_free.
    schemeText = scheme;
    curl_free(scheme);
  }
  if (!equalsNoCase(schemeText, "http") && !equalsNoCase(schemeText, "https")) {
    return "'" + std::string(url) + "': only http and https URLs are allowed, not '" + schemeText + "'";
  }
  char* host = nullptr;
  // A host part that is present but empty is refused as well, which is why its first character is
  // tested.
  bool hasHost = curl_url_get(u.h, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && host[0];
  if (host) curl_free(host);
  if (!hasHost) return "'" + std::string(url) + "' names no host";
  return {};
}

std::string validateHeader(std::string_view name, std::string_view value) {
  auto lineBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  // A line break would end the header line and turn the rest into another header, so it is looked
  // for first and gets its own message. An empty value passes all the checks.
  if (lineBreak(name) || lineBreak(value)) {
    return "the header '" + printable(name) + "' contains a line break in its " + (lineBreak(name) ? "name" : "value") +
           "; it is not sent";
  }
  if (value.find('\0') != std::string_view::npos) {
    return "the header '" + printable(name) + "' contains a NUL byte in its value; it is not sent";
  }
  if (name.empty()) return "a header needs a name";
  if (!std::all_of(name.begin(), name.end(), isTokenChar)) {
    return "'" + printable(name) + "' is not a valid header name; it is not sent";
  }
  return {};
}

// Stops at the first problem in the order URL, method, headers, so one reason is reported even if
// there are several.
std::string validate(const Request& request) {
  if (std::string why = validateUrl(request.url); !why.empty()) return why;
  if (request.method.empty() || !std::all_of(request.method.begin(), request.method.end(), isTokenChar)) {
    return "'" + printable(request.method) + "' is not a valid HTTP method";
  }
  for (const auto& [name, value] : request.headers) {
    if (std::string why = validateHeader(name, value); !why.empty()) return why;
  }
  return {};
}

Response perform(const Request& request) {
  Response out;
  if (std::string why = validate(request); !why.empty()) {
    out.failure = Failure::Refused;
    out.error = std::move(why);
    return out;
  }
  // The callback appends to `out` by reference. `out` is declared before the transfer and so
  // outlives it.
  detail::Transfer transfer(request, [&out](std::span<const uint8_t> bytes, std::string*) {
    out.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  });
  if (!transfer.setupError().empty()) {
    out.failure = Failure::Network;
    out.error = transfer.setupError();
    return out;
  }
  // Declared after the transfer, so the multi handle is destroyed before it.
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), transfer.easy()) != CURLM_OK) {
    out.failure = Failure::Network;
    out.error = "the HTTP client could not start the request";
    return out;
  }
  bool done = false;
  CURLcode code = CURLE_OK;
  std::string overdue;
  while (!done) {
    int running = 0;
    if (CURLMcode mc = curl_multi_perform(multi.get(), &running); mc != CURLM_OK) {
      overdue = std::string("the HTTP client failed: ") + curl_multi_strerror(mc);
      break;
    }
    int left = 0;
    // The queue is read until it is empty. The result is copied at once because curl's message
    // does not stay valid through later calls on the handles.
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        done = true;
      }
    }
    // Completion is tested before the limits, so a transfer that ends in this pass counts as
    // finished even if its deadline has just gone by.
    if (done) break;
    const auto now = detail::Transfer::Clock::now();
    if (transfer.overdue(now, &overdue)) break;
    // Wake for the socket, for the nearest limit, or at least now and then.
    long wait = transfer.msUntilDeadline(now);
    // A negative wait becomes 200 ms. Otherwise 30 stays 30, 0 is raised to 1 so that the loop
    // does not spin, and 5000 is cut to 200.
    wait = wait < 0 ? 200 : std::clamp(wait, 1L, 200L);
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait), nullptr);
  }
  if (done) {
    transfer.finish(code, out);
  } else {
    transfer.finishWith(Failure::Timeout, overdue, out);
  }
  // A body received in part is dropped, so a response that did not complete never carries half its
  // data.
  if (!out.completed()) out.body.clear();
  // The easy handle has to leave the multi handle before either is cleaned up.
  curl_multi_remove_handle(multi.get(), transfer.easy());
  return out;
}

ProbeResult probe(std::string_view host, int port, int timeoutMs, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return ProbeResult::Failed;
  };
  if (host.empty()) return fail("no host name");
  const bool ipv6 = host.find(':') != std::string_view::npos;
  for (char c : host) {
    const bool ok =
        std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || (ipv6 && c == ':');
    if (!ok) return fail("'" + printable(host) + "' is not a host name");
  }
  if (port < 1 || port > 65535) return fail("port " + std::to_string(port) + " is out of range (1..65535)");
  // Answered without touching the network. curl takes a connect timeout of 0 as its long default,
  // not as no time at all.
  if (timeoutMs <= 0) return ProbeResult::TimedOut;
  detail::globalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return fail("the HTTP client could not be created");
  const std::string url =
      "http://" + (ipv6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port) + "/";
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http");
  // Stops after the connection is made. No HTTP request is sent, so Connected says nothing about
  // what listens on the port.
  curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
  // Keeps curl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  // A reachability probe talks to the host itself, never to a proxy.
  curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode rc = curl_easy_perform(easy.get());
  if (rc == CURLE_OK) return ProbeResult::Connected;
  if (rc == CURLE_OPERATION_TIMEDOUT) return ProbeResult::TimedOut;
  // curl's buffer describes the particular failure but can be left empty. The general text for the
  // code is used then.
  return fail(errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc)));
}

}  // namespace engine::http
