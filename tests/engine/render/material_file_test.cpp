#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using content::Resources;

// A content folder of its own per test, with a stand-in texture type: a ".tex" file holds
// "width height".
class MaterialFileTest : public ::testing::Test {
 protected:
  // Runs once for the suite, since the registry is a process-wide object that outlives the single
  // tests.
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.render", &registerRenderTypes); }

  // dir_ has to be set first, because both the resource root and write() build on it. The cache is
  // emptied after the root changes so that a path loaded under an earlier root can't answer for
  // this one.
  void SetUp() override {
    dir_ = orvel::testing::freshTestDir("materials");
    Resources::setRoot(dir_);
    Resources::clearCache();
    registerRenderLoaders();
    // Reads two numbers in place of decoding an image, and ignores the error argument. The "no
    // file" text expected in the table below therefore comes from Resources, not from this loader.
    Resources::registerLoader(".tex", [](const fs::path& file, std::string*) -> std::shared_ptr<Object> {
      std::ifstream in(file);
      int w = 0, h = 0;
      in >> w >> h;
      return std::make_shared<Texture2D>(w, h);
    });
    Log::setStderrEnabled(false);
    write("tex/stone.tex", "4 2");
  }

  // Undoes what SetUp changed in global state: the ".tex" loader is replaced by null, the cache
  // emptied and the root moved off the folder before it is deleted. The error_code overload keeps
  // a failed deletion from throwing.
  void TearDown() override {
    Log::setStderrEnabled(true);
    Resources::registerLoader(".tex", nullptr);
    Resources::clearCache();
    Resources::setRoot(".");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Creates the parent folders first, as ofstream doesn't make them. Truncation lets a test
  // rewrite the same file with shorter text, and the temporary stream closes at the end of the
  // statement, so the content is on disk before the next load.
  void write(const std::string& rel, const std::string& text) const {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path dir_;
  LogCapture log;
};

TEST_F(MaterialFileTest, LoadsAGoodFile) {
  write("mats/red.mat", R"({
    "shader": "Standard",
    "properties": {
      "_Color": [1, 0, 0, 0.5],
      "_Glossiness": 0.25,
      "_MainTex": {"asset": "tex/stone.tex", "scale": [2, 2]},
      "_EmissionColor": [0, 1, 0],
      "_Custom": 3
    },
    "renderQueue": 3000,
    "keywords": ["_EMISSION"]
  })");
  auto m = Resources::Load<Material>("mats/red");
  ASSERT_NE(m, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
  EXPECT_EQ(m->name(), "red");
  EXPECT_EQ(m->shader()->name(), "Standard");
  EXPECT_EQ(m->color(), Color(1, 0, 0, 0.5f));
  // The file gives three components, so alpha is filled in as 1.
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 1, 0, 1));
  EXPECT_EQ(m->GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(m->GetFloat("_Metallic"), 0.0f);  // not in the file: the shader's default
  // Compares pointers: the material holds the texture, so the second load finds the same object in
  // the cache.
  EXPECT_EQ(m->mainTexture(), Resources::Load("tex/stone"));
  EXPECT_EQ(m->mainTexture()->width(), 4);
  EXPECT_EQ(m->mainTextureScale(), Vector2(2, 2));
  // The shader doesn't declare "_Custom", so the value can be read back while HasProperty still
  // says no.
  EXPECT_EQ(m->GetFloat("_Custom"), 3);
  EXPECT_FALSE(m->HasProperty("_Custom"));
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(Resources::Load<Material>("mats/red.mat"), m);  // cached while held

  write("ui.material", R"({"shader": "UI/Default"})");
  auto ui = Resources::Load<Material>("ui");
  ASSERT_NE(ui, nullptr);
  // This file sets no queue, so 3000 comes from the shader.
  EXPECT_EQ(ui->renderQueue(), 3000);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

struct BadFile {
  const char* text;
  const char* error;  // the part of the message after "cannot load 'mats/bad.mat': "
};

const BadFile kBadFiles[] = {
    {R"({"shader": "Standard",)", "mats/bad.mat: malformed JSON"},
    // Found by fuzzing: a number too large for a double ended the process.
    {R"({"shader": "Standard", "renderQueue": 7e777})", "mats/bad.mat: malformed JSON: number overflow parsing '7e777'"},
    {R"([1, 2])", "mats/bad.mat: a material file holds one object, got array"},
    {R"({"properties": {}})", "mats/bad.mat: missing \"shader\""},
    {R"({"shader": 5})", "mats/bad.mat: /shader: expected a shader name, got number"},
    {R"({"shader": "Nope/Missing"})", "mats/bad.mat: /shader: no shader named 'Nope/Missing'"},
    {R"({"shader": "Standard", "colour": 1})", "mats/bad.mat: /colour: unknown key 'colour'"},
    {R"({"shader": "Standard", "properties": []})",
     "mats/bad.mat: /properties: expected an object of property values, got array"},
    {R"({"shader": "Standard", "properties": {"_Color": 1}})",
     "mats/bad.mat: /properties/_Color: expected [r, g, b] or [r, g, b, a] for Color property '_Color', got number"},
    {R"({"shader": "Standard", "properties": {"_Color": [1, "x", 0]}})",
     "mats/bad.mat: /properties/_Color/1: expected a number, got string"},
    {R"({"shader": "Standard", "properties": {"_Glossiness": "high"}})",
     "mats/bad.mat: /properties/_Glossiness: expected a number for Range property '_Glossiness', got string"},
    {R"({"shader": "Standard", "properties": {"_MainTex": [1, 1]}})",
     "mats/bad.mat: /properties/_MainTex: expected {\"asset\": path} or null for texture property '_MainTex'"},
    {R"({"shader": "Standard", "properties": {"_MainTex": {"asset": "tex/none.tex"}}})",
     "mats/bad.mat: /properties/_MainTex/asset: cannot load 'tex/none.tex': no file 'tex/none.tex'"},
    {R"({"shader": "Standard", "properties": {"_MainTex": {"asset": "mats/good.mat"}}})",
     "mats/bad.mat: /properties/_MainTex/asset: asset 'mats/good.mat' is a 'engine.Material', not a texture"},
    {R"({"shader": "Standard", "properties": {"_MainTex": {"asset": "tex/stone.tex", "tiling": [1, 1]}}})",
     "mats/bad.mat: /properties/_MainTex/tiling: unknown key 'tiling'"},
    {R"({"shader": "Standard", "properties": {"_MainTex": {"asset": "tex/stone.tex", "offset": [1]}}})",
     "mats/bad.mat: /properties/_MainTex/offset: expected [x, y], got array"},
    {R"({"shader": "Standard", "properties": {"_Unknown": "text"}})",
     "mats/bad.mat: /properties/_Unknown: expected a number, an array of numbers or {\"asset\": path}"},
    {R"({"shader": "Standard", "renderQueue": 6000})",
     "mats/bad.mat: /renderQueue: expected an integer from -1 to 5000, got 6000"},
    {R"({"shader": "Standard", "renderQueue": 2000.5})", "mats/bad.mat: /renderQueue: expected an integer"},
    {R"({"shader": "Standard", "keywords": ["A", 3]})",
     "mats/bad.mat: /keywords/1: expected a keyword name, got number"},
};

TEST_F(MaterialFileTest, BadFilesNameFilePathAndProblem) {
  // Must exist and load, so that the row using it as a texture fails over its type and not over a
  // missing file.
  write("mats/good.mat", R"({"shader": "Unlit/Color"})");
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.text);
    write("mats/bad.mat", bad.text);
    // Every row reuses one path, so the cache is emptied to keep an earlier result from answering.
    Resources::clearCache();
    std::string error;
    EXPECT_EQ(Resources::tryLoad("mats/bad.mat", &error), nullptr);
    // Searches for the text instead of comparing whole strings, so the message may carry more
    // around it.
    EXPECT_NE(error.find(std::string("cannot load 'mats/bad.mat': ") + bad.error), std::string::npos) << error;
  }
  // Resources.Load logs the same message.
  log.clear();
  EXPECT_EQ(Resources::Load("mats/bad.mat"), nullptr);
  EXPECT_TRUE(log.contains("mats/bad.mat: /keywords/1"));
}

}  // namespace
}  // namespace engine
