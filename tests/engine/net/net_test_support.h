#pragma once
// Loopback servers for the network tests: a cpp-httplib server on an ephemeral port running on
// its own thread, a server that accepts connections and never answers, and a port with nothing
// behind it. Plus fixture bytes made in memory: PNG (the engine's encoder), JPEG (libjpeg), WAV.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
// jpeglib.h needs size_t and FILE first.
#include <cstdio>
#include <jpeglib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/render/texture_codec.h"

namespace engine::net_test {

class TestServer {
 public:
  explicit TestServer(const std::function<void(httplib::Server&)>& routes) {
    // One request per connection: a kept-alive idle connection would hold stop() for seconds.
    server_.set_keep_alive_max_count(1);
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++hits_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() { stop(); }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  void stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int hits() const { return hits_.load(); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> hits_{0};
};

// Accepts connections (the kernel does) and never reads or answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0) {
      throw std::runtime_error("the silent server could not listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port that was free a moment ago and has nothing listening now.
inline int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

inline std::string toText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A w x h texture whose pixel (x, y) has the colour `pixel(x, y)` (RGBA8).
inline std::shared_ptr<Texture2D> makeTexture(int w, int h, const std::function<uint32_t(int, int)>& pixel,
                                              TextureFormat format = TextureFormat::RGBA32) {
  auto texture = std::make_shared<Texture2D>(w, h, format, false);
  auto& data = texture->rawData();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      const size_t o = (static_cast<size_t>(y) * w + x) * 4;
      data[o] = static_cast<uint8_t>(c >> 24);
      data[o + 1] = static_cast<uint8_t>(c >> 16);
      data[o + 2] = static_cast<uint8_t>(c >> 8);
      data[o + 3] = static_cast<uint8_t>(c);
    }
  }
  return texture;
}

// A 4x3 picture with a distinct colour per pixel and varying alpha.
inline uint32_t patternPixel(int x, int y) {
  return (static_cast<uint32_t>(40 + x * 50) << 24) | (static_cast<uint32_t>(30 + y * 70) << 16) |
         (static_cast<uint32_t>(200 - x * 20 - y * 10) << 8) | static_cast<uint32_t>(255 - x * 30 - y * 15);
}

inline std::string patternPng() {
  auto bytes = encodeToPNG(*makeTexture(4, 3, patternPixel));
  return std::string(bytes.begin(), bytes.end());
}

// JPEG bytes, rows top first as JPEG stores them: `rgb(x, row)`.
inline std::string encodeJpeg(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, r);
      row[x * 3] = static_cast<unsigned char>(c >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(c);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// 16x16: the top half red, the bottom half blue.
inline std::string redOverBlueJpeg() {
  return encodeJpeg(16, 16, [](int, int row) { return row < 8 ? 0xff0000u : 0x0000ffu; });
}

// 16-bit PCM WAV of `frames` samples per channel.
inline std::string makeWav(int channels, int rate, int frames) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::string w = "RIFF";
  u32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, static_cast<uint16_t>(channels));
  u32(w, static_cast<uint32_t>(rate));
  u32(w, static_cast<uint32_t>(rate * channels * 2));
  u16(w, static_cast<uint16_t>(channels * 2));
  u16(w, 16);
  w += "data";
  u32(w, dataBytes);
  for (int i = 0; i < frames * channels; ++i) u16(w, static_cast<uint16_t>((i % 64) * 256));
  return w;
}

// Steps the world (1/60 s frames) until `done`, for at most `limit` of wall time.
inline bool stepUntil(World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    world.step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace engine::net_test
