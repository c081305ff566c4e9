/*
 * Publishes the date value, the HTTP helpers and the download handler to the script registry,
 * binding script names to C++ members. Most entries bind a member directly; small lambdas step in
 * where a script needs another shape, such as bytes as a string or nil for a missing result.
 */
#include "net/register_types.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/texture.h"
#include "net/http_util.h"
#include "net/web_download_handler.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;

void registerNetTypes(engine::meta::Registry& r) {
  // The numbers repeat the enumerator values in date_util.h and must change with them.
  engine::meta::enumeration<DateTimeKind>(r, "System.DateTimeKind", {{"Unspecified", 0}, {"Utc", 1}, {"Local", 2}});
  // The factory takes no kind, so dates built by scripts are Unspecified and
  // DateTimeToUnixTimestamp reads them as UTC+8: (1970, 1, 1, 8) gives 0.
  ClassBuilder<DateTime>(r, "System.DateTime")
      .factory([](int year, int month, int day, int hour, int minute,
                  int second) { return DateTime::FromParts(year, month, day, hour, minute, second); },
               {arg("year"), arg("month"), arg("day"), arg("hour", 0), arg("minute", 0), arg("second", 0)})
      .staticProperty("MinValue", &DateTime::MinValue)
      .property("Ticks", &DateTime::Ticks)
      .property("Kind", &DateTime::Kind)
      .property("Year", &DateTime::Year)
      .property("Month", &DateTime::Month)
      .property("Day", &DateTime::Day)
      .property("Hour", &DateTime::Hour)
      .property("Minute", &DateTime::Minute)
      .property("Second", &DateTime::Second)
      .property("Millisecond", &DateTime::Millisecond)
      .property("DayOfWeek", &DateTime::DayOfWeek)
      .method("ToLocalTime", &DateTime::ToLocalTime)
      .method("ToUniversalTime", &DateTime::ToUniversalTime)
      .method("ToString", &DateTime::ToString);

  // The names follow the order of the C++ parameters. Commit's last two are references that it
  // writes its results to.
  ClassBuilder<HttpUtil>(r, "HttpUtil")
      .staticMethod("Commit", &HttpUtil::Commit,
                    {arg("Url"), arg("postDataStr"), arg("timOut"), arg("headValue"), arg("rtCode"), arg("rtString")})
      .staticMethod("HttpRequest", &HttpUtil::HttpRequest,
                    {arg("Url"), arg("postDataStr"), arg("timOut"), arg("headValue"), arg("OnFinished")})
      .staticMethod("HttpGet", &HttpUtil::HttpGet, {arg("Url"), arg("postDataStr"), arg("timOut"), arg("OnFinished")})
      .staticMethod("IsDomainAlive", &HttpUtil::IsDomainAlive, {arg("url"), arg("port"), arg("aTimeoutSeconds")});

  using Handler = WebDownloadHandler;
  // "Instance" goes through the accessor function, while "_instance" reads the stored pointer as
  // it is, without calling that function.
  ClassBuilder<Handler, engine::Behaviour>(r, "WebDownloadHandler")
      .staticProperty("Instance", [] { return Handler::Instance(); })
      .staticProperty("_instance", [] { return Handler::_instance.get(); })
      .method("DownloadFile", &Handler::DownloadFile, {arg("url"), arg("savePath"), arg("callback")})
      // Bytes reach the scripts as a Lua string.
      .method("DownloadBuffer",
              [](Handler& h, const std::string& url, std::function<void(bool, std::string)> callback) {
                // The script's callback is moved into the wrapper, which then owns it and does not
                // depend on this call's arguments still being alive.
                h.DownloadBuffer(url, [callback = std::move(callback)](bool ok, std::vector<uint8_t> bytes) {
                  // Calling an empty std::function throws, hence the test. Building the string
                  // from a range keeps zero bytes, which a C string would end at.
                  if (callback) callback(ok, std::string(bytes.begin(), bytes.end()));
                });
              },
              {arg("url"), arg("callback")})
      .method("DownloadTexture2D", &Handler::DownloadTexture2D, {arg("url"), arg("callback")})
      .method("DownloadOrGetCacheTexture2D", &Handler::DownloadOrGetCacheTexture2D, {arg("url"), arg("callback")})
      .method("DownloadAudioClip", &Handler::DownloadAudioClip, {arg("url"), arg("audioType"), arg("callback")})
      .staticMethod("ZipString", &Handler::ZipString, {arg("str")})
      // nil when the text is not Base64 of gzip data.
      .staticMethod("UnZipString",
                    [](const std::string& str) -> Value {
                      auto text = Handler::UnZipString(str);
                      // The test is for a present result, not for non-empty text, so an empty
                      // string reaches the script as a string and not as nil.
                      return text ? Value(std::move(*text)) : Value();
                    },
                    {arg("str")})
      .component();
}

}  // namespace orvel
