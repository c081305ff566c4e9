// orvel-fuzz-corpus OUT: seeds for every fuzz target under OUT/<target>/, from the project's own
// files (bootstrap files, scenes and templates, sounds) and from inputs made with the project's
// own encoders (PNG, gzip, Base64), so the fuzzers start from what the game really reads.
#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/texture_codec.h"
#include "net/text_codec.h"

namespace fs = std::filesystem;
namespace codec = orvel::codec;

namespace {

fs::path out;
std::map<std::string, int> counts;

void seed(const std::string& target, const std::string& bytes) {
  const fs::path dir = out / target;
  fs::create_directories(dir);
  const int n = counts[target]++;
  std::ofstream(dir / ("seed_" + std::to_string(n)), std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Project files under the given folders whose name matches.
void collect(const std::string& target, const std::vector<std::string>& folders,
             const std::function<bool(const fs::path&)>& matches) {
  for (const auto& folder : folders) {
    const fs::path dir = fs::path(ORVEL_SOURCE_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && matches(entry.path())) seed(target, readFile(entry.path()));
    }
  }
}

std::string png(int w, int h, engine::TextureFormat format) {
  auto texture = std::make_shared<engine::Texture2D>(w, h, format, false);
  auto& data = texture->rawData();
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  auto bytes = engine::encodeToPNG(*texture);
  return std::string(bytes.begin(), bytes.end());
}

std::string jpeg(int w, int h, bool gray) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 75, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * info.input_components);
  for (int y = 0; y < h; ++y) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<unsigned char>(x * 9 + y * 17);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

std::string wav(int channels, int rate, int bits, int frames) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
  };
  const uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels) * bytesPerSample;
  std::string w = "RIFF";
  u32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, static_cast<uint32_t>(channels));
  u32(w, static_cast<uint32_t>(rate));
  u32(w, static_cast<uint32_t>(rate * channels) * bytesPerSample);
  u16(w, static_cast<uint32_t>(channels) * bytesPerSample);
  u16(w, static_cast<uint32_t>(bits));
  w += "data";
  u32(w, dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) w += static_cast<char>((i * 13) & 0xff);
  return w;
}

std::string reply(const std::string& status, const std::vector<std::string>& headers, const std::string& body,
                  bool chunked = false) {
  std::string r = "HTTP/1.1 " + status + "\r\n";
  for (const auto& h : headers) r += h + "\r\n";
  if (chunked) {
    r += "Transfer-Encoding: chunked\r\n\r\n";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return r + size + "\r\n" + body + "\r\n0\r\n\r\n";
  }
  return r + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvel-fuzz-corpus OUT\n";
    return 2;
  }
  out = argv[1];
  fs::remove_all(out);

  // bootstrap.xml: the project's, and the shapes the reader must cope with.
  collect("bootstrap", {"examples", "tests/lua"}, [](const fs::path& p) { return p.filename() == "bootstrap.xml"; });
  seed("bootstrap", R"(<bootstrap><lua path="lua" main="other" frame="Tick"/></bootstrap>)");
  seed("bootstrap", R"(<?xml version="1.0" encoding="utf-8"?><bootstrap><lua/></bootstrap>)");
  seed("bootstrap", R"(<bootstrap><lua main=""/></bootstrap>)");

  // Scenes and templates: every content file of the project.
  collect("scene", {"examples", "tests/lua", "tests/engine/content/data", "tests/cutscene"},
          [](const fs::path& p) { return p.extension() == ".json"; });

  // Materials: the project keeps none on disk yet; these follow the material file format.
  for (const char* text : {
           R"({"shader": "Standard", "properties": {"_Color": [1, 0, 0, 0.5], "_Glossiness": 0.25,
               "_MainTex": {"asset": "sounds/shot.wav", "scale": [2, 2], "offset": [0.5, 0]},
               "_EmissionColor": [0, 1, 0], "_Custom": 3}, "renderQueue": 3000, "keywords": ["_EMISSION"]})",
           R"({"shader": "UI/Default"})",
           R"({"shader": "Standard", "renderQueue": -1, "properties": {"_MainTex": null}})",
       }) {
    seed("material", text);
  }

  // Character files, each behind the byte that names its kind for the target: skeletons (0),
  // animator controllers (1), clips (2) and the controllers' action tables (3).
  for (const char* folder : {"examples", "tests"}) {
    const fs::path dir = fs::path(ORVEL_SOURCE_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const fs::path& p = entry.path();
      const std::string ext = p.extension().string();
      int kind = ext == ".skeleton" ? 0 : ext == ".controller" ? 1 : ext == ".anim" ? 2 : -1;
      if (kind < 0 && (ext == ".txt" || ext == ".bytes") && readFile(p).find("\"clipName\"") != std::string::npos) kind = 3;
      if (kind >= 0) seed("anim_files", std::string(1, static_cast<char>(kind)) + readFile(p));
    }
  }
  seed("anim_files", std::string(1, '\3') + R"({"data": [{"condition": "attack@1", "clipName": "attack"}]})");

  // Images: PNG in each colour type the encoder writes, JPEG colour and grey.
  seed("image", png(4, 3, engine::TextureFormat::RGBA32));
  seed("image", png(5, 2, engine::TextureFormat::RGB24));
  seed("image", png(1, 1, engine::TextureFormat::RGBA32));
  seed("image", jpeg(16, 16, false));
  seed("image", jpeg(8, 5, true));
  collect("image", {"examples", "tests"}, [](const fs::path& p) { return p.extension() == ".png" || p.extension() == ".jpg"; });

  // Sounds: the project's WAV files and small PCM ones.
  collect("audio", {"examples", "tests"}, [](const fs::path& p) { return p.extension() == ".wav"; });
  seed("audio", wav(1, 22050, 16, 64));
  seed("audio", wav(2, 44100, 16, 32));
  seed("audio", wav(1, 8000, 8, 40));

  // Texts through ZipString, and gzip / zlib bytes.
  const std::vector<std::string> texts = {"", "hello", "{\"uid\":42,\"name\":\"测试\"}",
                                          "https://cdn.example.com/icons/hero_001.png", std::string(5000, 'a')};
  for (const auto& t : texts) {
    seed("text_codec", codec::base64Encode(codec::gzip(t)));
    seed("text_codec", codec::gzip(t));
  }
  seed("text_codec", codec::gzip("one") + codec::gzip("two"));

  // Dates as servers send them, and near misses.
  for (const char* d : {"Tue, 15 Nov 1994 08:12:31 GMT", "Tue, 15 Nov 1994 16:12:31 +0800",
                        "Tue, 15 Nov 1994 16:12:31 GMT+0800", "Sat, 02 Jan 2027 14:00:00 GMT", "1994-11-15 16:12:31",
                        "Fri, 31 Dec 9999 23:59:59 GMT", "Mon, 01 Jan 0001 00:00:00 GMT"}) {
    seed("date", d);
  }

  // Replies: plain, chunked, packed, other character sets, errors, redirects.
  seed("http_reply", reply("200 OK", {"Content-Type: text/plain", "Date: Tue, 15 Nov 1994 08:12:31 GMT"}, "ok"));
  seed("http_reply", reply("200 OK", {"Content-Type: application/json"}, "{\"code\":0}", true));
  seed("http_reply", reply("200 OK", {"Content-Encoding: gzip"}, codec::gzip("packed body")));
  seed("http_reply", reply("200 OK", {"Content-Encoding: iso-8859-1"}, "caf\xe9"));
  seed("http_reply", reply("500 Internal Server Error", {"Connection: close"}, "broken"));
  seed("http_reply", reply("302 Found", {"Location: /elsewhere"}, ""));
  seed("http_reply", "HTTP/1.0 200 OK\r\n\r\nuntil the connection closes");

  for (const auto& [target, n] : counts) std::cout << target << ": " << n << " seeds\n";
  return 0;
}
