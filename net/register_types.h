#pragma once
// The net services as scripts see them: HttpUtil, WebDownloadHandler, System.DateTime.
#include "engine/meta/builder.h"
#include "net/date_util.h"

namespace orvel {

void registerNetTypes(engine::meta::Registry& registry);

// The date helpers belong to DUtil, which is registered elsewhere: its registration adds them
// with this, e.g. `ClassBuilder<DUtil> dutil(r, "DUtil"); ...; addDUtilDateMethods(dutil);`.
template <class Builder>
Builder& addDUtilDateMethods(Builder& dutil) {
  using engine::meta::arg;
  dutil.staticMethod("FormatRfc822Date", &DUtilDates::FormatRfc822Date)
      .staticMethod("GMT2Local", &DUtilDates::GMT2Local, {arg("gmt")})
      .staticMethod("DateTimeToUnixTimestamp", &DUtilDates::DateTimeToUnixTimestamp, {arg("dateTime")});
  return dutil;
}

}  // namespace orvel
