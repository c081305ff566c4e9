#include "engine/net/net_types.h"

#include "engine/meta/builder.h"
#include "engine/net/web_request.h"

namespace engine {

namespace {

meta::Value optionalText(const std::optional<std::string>& text) { return text ? meta::Value(*text) : meta::Value(); }

}  // namespace

void registerNetTypes(meta::Registry& r) {
  using meta::arg;
  using Shared = std::shared_ptr<WebRequest>;
  const meta::Value none;

  meta::enumeration<AudioType>(r, "engine.AudioType",
                               {{"UNKNOWN", 0},
                                {"ACC", 1},
                                {"AIFF", 2},
                                {"IT", 10},
                                {"MOD", 12},
                                {"MPEG", 13},
                                {"OGGVORBIS", 14},
                                {"S3M", 17},
                                {"WAV", 20},
                                {"XM", 21},
                                {"XMA", 22},
                                {"VAG", 23},
                                {"AUDIOQUEUE", 24}});

  meta::ClassBuilder<WebRequest> request(r, "engine.WebRequest");
  request.enumeration<WebRequest::Result>(
      "Result",
      {{"InProgress", 0}, {"Success", 1}, {"ConnectionError", 2}, {"ProtocolError", 3}, {"DataProcessingError", 4}});
  request.staticMethod("Get", [](std::string url) -> Shared { return WebRequest::Get(std::move(url)); }, {arg("uri")})
      .staticMethod("Post",
                    [](std::string url, std::string body, std::string contentType) -> Shared {
                      return WebRequest::Post(std::move(url), std::move(body), std::move(contentType));
                    },
                    {arg("uri"), arg("postData"), arg("contentType", std::string("application/x-www-form-urlencoded"))})
      .property(
          "url", [](WebRequest& w) { return w.url(); },
          [](WebRequest& w, std::string url) { w.setUrl(std::move(url)); })
      .property(
          "method", [](WebRequest& w) { return w.method(); },
          [](WebRequest& w, std::string method) { w.setMethod(std::move(method)); })
      .property("timeout", &WebRequest::timeout, &WebRequest::setTimeout)
      .property("redirectLimit", &WebRequest::redirectLimit, &WebRequest::setRedirectLimit)
      .method("SetRequestHeader", &WebRequest::SetRequestHeader, {arg("name"), arg("value")})
      .method("GetRequestHeader",
              [](WebRequest& w, std::string name) { return optionalText(w.GetRequestHeader(name)); }, {arg("name")})
      .method("SendWebRequest",
              [](WebRequest& w, std::function<void(Shared)> onComplete) {
                if (!onComplete) {
                  w.SendWebRequest();
                  return;
                }
                w.SendWebRequest([fn = std::move(onComplete)](WebRequest& done) { fn(done.shared_from_this()); });
              },
              {arg("onComplete", none)})
      .property("isDone", &WebRequest::isDone)
      .property("result", &WebRequest::result)
      .property("responseCode", [](WebRequest& w) { return static_cast<int64_t>(w.responseCode()); })
      .property("error", [](WebRequest& w) { return w.error(); })
      .property("downloadProgress", &WebRequest::downloadProgress)
      .property("uploadProgress", &WebRequest::uploadProgress)
      .property("downloadedBytes", [](WebRequest& w) { return static_cast<int64_t>(w.downloadedBytes()); })
      .property("text", &WebRequest::text)
      .method("GetResponseHeader",
              [](WebRequest& w, std::string name) { return optionalText(w.GetResponseHeader(name)); }, {arg("name")})
      .method("GetResponseHeaders",
              [](WebRequest& w) {
                std::map<std::string, std::string> headers;
                for (const auto& [name, value] : w.GetResponseHeaders()) headers.emplace(name, value);
                return headers;
              })
      .method("Abort", &WebRequest::Abort)
      .method("Dispose", &WebRequest::Dispose);
}

}  // namespace engine
