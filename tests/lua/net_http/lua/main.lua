-- HttpUtil, WebDownloadHandler and engine.WebRequest through the bound API. A script cannot start a
-- server, so the server tests run when the C++ driver (tests/net/lua_net_test.cpp) starts one and
-- passes its port in ORVEL_TEST_HTTP_PORT; without it only the tests that need no server run.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local port = os.getenv("ORVEL_TEST_HTTP_PORT")
local closedPort = tonumber(os.getenv("ORVEL_TEST_CLOSED_PORT") or "")
local base = port and ("http://127.0.0.1:" .. port) or nil

local chinese = "你好，世界！下载"

T.test("ZipString and UnZipString round-trip Chinese text", function()
  local zipped = WebDownloadHandler.ZipString(chinese)
  T.check(zipped:match("^[A-Za-z0-9+/=]+$") ~= nil, "Base64 text: " .. zipped)
  T.eq(WebDownloadHandler.UnZipString(zipped), chinese)
  T.eq(WebDownloadHandler.ZipString(chinese), zipped, "the same text gives the same result")
end)

T.test("UnZipString of text that is not Base64 of gzip gives nil and logs", function()
  T.eq(WebDownloadHandler.UnZipString("not base64!"), nil)
  T.eq(WebDownloadHandler.UnZipString("aGVsbG8="), nil)
  T.eq(T.takeLog("UnZipString: "), 2)
end)

T.test("requests that cannot be made are errors of the caller", function()
  T.raises(function() HttpUtil.Commit("ftp://127.0.0.1/x", "", 1000, {}) end, "only http and https")
  local request = engine.WebRequest.Get("http://127.0.0.1/")
  T.raises(function() request:SetRequestHeader("X-A", "1\r\nX-B: 2") end, "line break")
end)

if base then
  T.test("Commit posts a form and hands back the status and the body", function()
    local code, body = HttpUtil.Commit(base .. "/form", "a=1", 2000, { ["X-Token"] = "abc" })
    T.eq(code, 200)
    T.eq(body, "application/x-www-form-urlencoded|abc|a=1")
  end)

  T.test("Commit on a 500 gives the status, an empty body and one log line", function()
    local code, body = HttpUtil.Commit(base .. "/fail", "", 2000, {})
    T.eq(code, 500)
    T.eq(body, "")
    T.eq(T.takeLog("Commit --->>>"), 1)
  end)

  T.test("HttpRequest calls back in a later frame", function()
    local got
    HttpUtil.HttpRequest(base .. "/form", "b=2", 2000, {}, function(code, body) got = { code, body } end)
    T.eq(got, nil, "not inside the call")
    T.waitUntil(function() return got ~= nil end, 300, "HttpRequest")
    T.eq(got and got[1], 200)
    T.eq(got and got[2], "application/x-www-form-urlencoded||b=2")
  end)

  T.test("HttpGet reports the server's clock in Unix seconds", function()
    local got
    HttpUtil.HttpGet(base .. "/dated", "", 2000, function(code, body, serverTime) got = { code, body, serverTime } end)
    T.waitUntil(function() return got ~= nil end, 300, "HttpGet")
    T.eq(got and got[1], 200)
    T.eq(got and got[2], "dated")
    T.eq(got and got[3], "784887151")
  end)

  T.test("IsDomainAlive finds the server and not a closed port", function()
    T.eq(HttpUtil.IsDomainAlive("127.0.0.1", tonumber(port), 1), true)
    T.eq(HttpUtil.IsDomainAlive("127.0.0.1", closedPort, 1), false)
    T.eq(T.takeLog("IsDomainAlive --->>>"), 1)
  end)

  T.test("DownloadTexture2D and DownloadBuffer call back with what they got", function()
    local handler = WebDownloadHandler.Instance
    T.eq(handler.sceneObject.name, "WebDownloadHandler")
    local okTexture, texture, okBytes, bytes
    handler:DownloadTexture2D(base .. "/img/a.png", function(ok, t) okTexture, texture = ok, t end)
    handler:DownloadBuffer(base .. "/bytes", function(ok, b) okBytes, bytes = ok, b end)
    T.waitUntil(function() return okTexture ~= nil and okBytes ~= nil end, 300, "downloads")
    T.eq(okTexture, true)
    T.eq(texture and texture.width, 4)
    T.eq(texture and texture.height, 3)
    T.eq(okBytes, true)
    T.eq(bytes, "\0\1\255\254")
    local failed
    handler:DownloadTexture2D(base .. "/fail", function(ok, t) failed = { ok, t } end)
    T.waitUntil(function() return failed ~= nil end, 300, "failed download")
    T.eq(failed and failed[1], false)
    T.eq(failed and failed[2], nil)
  end)

  T.test("DownloadOrGetCacheTexture2D answers the second time from its cache", function()
    local url = base .. "/img/cached.png"
    local first
    WebDownloadHandler.Instance:DownloadOrGetCacheTexture2D(url, function(ok) first = ok end)
    T.waitUntil(function() return first ~= nil end, 300, "download")
    T.eq(first, true)
    local second
    WebDownloadHandler.Instance:DownloadOrGetCacheTexture2D(url, function(ok, t) second = { ok, t } end)
    T.check(second ~= nil, "a cache hit calls back inside the call")
    T.eq(second and second[1], true)
    T.eq(second and second[2].width, 4)
  end)

  T.test("engine.WebRequest gets a page", function()
    local request = engine.WebRequest.Get(base .. "/text")
    local done
    request:SendWebRequest(function(r) done = r end)
    T.waitUntil(function() return done ~= nil end, 300, "request")
    T.eq(done and done.result, engine.WebRequest.Result.Success)
    T.eq(done and done.responseCode, 200)
    T.eq(done and done.text, "plain text")
    T.eq(done and done:GetResponseHeader("x-answer"), "42")
  end)

  T.out(string.format("net_http: server on port %s, %d tests", port, #T.tests))
else
  T.out("net_http: no server (ORVEL_TEST_HTTP_PORT is not set); only the tests that need none run")
end

T.run()
