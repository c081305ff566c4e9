/*
 * Checks how content paths become shared assets, using a small text loader in place of a real
 * format. Each test writes files into the fixture's fresh folder, loads them through Resources and
 * compares the pointers, the text and the number of loader runs. Together they pin down that an
 * asset is shared while someone holds it, that a destroyed one is replaced, and that bad paths and
 * circular references end in a null result with a reason. The loader registry is static, so the
 * test class adds its loader before every test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "tests/engine/content/content_fixture.h"

namespace engine::content_test {
namespace {

using content::Resources;

// A text file as an asset, for a loader registered by the test.
class TextAsset : public engine::Object {
 public:
  std::string text;
};

// Tells a cache hit from a fresh read. It is global, so SetUp sets it back to zero.
int g_loads = 0;

// Follows the loader contract: an asset on success, or null with the reason in *error. Only the
// first line is kept, and an empty file still gives an asset, with empty text.
std::shared_ptr<engine::Object> loadText(const fs::path& file, std::string* error) {
  ++g_loads;
  std::ifstream in(file);
  auto asset = std::make_shared<TextAsset>();
  std::getline(in, asset->text);
  if (asset->text == "broken") {
    *error = "the text says it is broken";
    return nullptr;
  }
  return asset;
}

class ContentResourcesTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // TearDown removes the loader as ".txt", so both spellings must reach the same entry.
    Resources::registerLoader("txt", loadText);  // without the dot on purpose
    g_loads = 0;
  }
  void TearDown() override {
    // Registering null removes the loader.
    Resources::registerLoader(".txt", nullptr);
    ContentFixture::TearDown();
  }
};

TEST_F(ContentResourcesTest, LoadsWithOrWithoutExtensionAndSharesWhileHeld) {
  write("notes/hello.txt", "hi there\n");
  auto a = Resources::Load<TextAsset>("notes/hello.txt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "hi there");
  // loadText sets no name; Resources takes it from the file name without its extension.
  EXPECT_EQ(a->name(), "hello");
  // Every spelling of the same file reaches the one cached asset.
  EXPECT_EQ(Resources::Load("notes/hello"), a);
  EXPECT_EQ(Resources::Load("./notes//hello.txt"), a);
  EXPECT_EQ(Resources::Load("notes/../notes/hello"), a);
  EXPECT_EQ(g_loads, 1);
  EXPECT_EQ(Resources::cachedCount(), 1u);

  // The cache does not keep an asset alive: once released it is read again.
  std::weak_ptr<TextAsset> weak = a;
  // This was the only owner, so the weak pointer expires unless the cache itself holds the asset.
  a.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Resources::cachedCount(), 0u);
  write("notes/hello.txt", "changed\n");
  auto b = Resources::Load<TextAsset>("notes/hello");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text, "changed");
  EXPECT_EQ(g_loads, 2);
}

// The test still holds the first asset, so a weak cache entry would still resolve. The cache must
// also see that the object is no longer alive.
TEST_F(ContentResourcesTest, DestroyedAssetIsNotHandedOutAgain) {
  write("a.txt", "one\n");
  auto a = Resources::Load("a");
  ASSERT_NE(a, nullptr);
  Object::DestroyImmediate(a.get());
  auto b = Resources::Load("a");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_TRUE(b->alive());
}

// The first asset stays held while the root changes, so the same path must not find it in the
// cache under the new root.
TEST_F(ContentResourcesTest, RootIsSettable) {
  write("a.txt", "inside\n");
  fs::create_directories(outsideDir() / "other");
  std::ofstream(outsideDir() / "other" / "a.txt") << "other root\n";
  auto inside = Resources::Load<TextAsset>("a");
  Resources::setRoot(outsideDir() / "other");
  auto other = Resources::Load<TextAsset>("a");
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(inside->text, "inside");
  EXPECT_EQ(other->text, "other root");
}

TEST_F(ContentResourcesTest, TypedLoadOfAnotherTypeIsNull) {
  write("a.txt", "text\n");
  EXPECT_EQ(Resources::Load<content::Template>("a"), nullptr);
  // The file itself loads, so the null above comes from the type alone.
  EXPECT_NE(Resources::Load<TextAsset>("a"), nullptr);
}

TEST_F(ContentResourcesTest, BadPathsFailWithAReasonAndAreLogged) {
  write("a.txt", "text\n");
  write("broken.txt", "broken\n");
  // Needs a test program in which no loader for .wav is registered.
  write("sound.wav", "RIFF");
  // The file exists, so the "../" cases fail because of the path and not because nothing is there.
  // "a/../../secret" reduces to "../secret".
  std::ofstream(outsideDir() / "secret.txt") << "outside\n";
  struct Case {
    const char* path;
    const char* problem;
  };
  const Case cases[] = {
      {"", "empty content path"},
      {"/etc/passwd", "is absolute"},
      {"C:/games/a.txt", "is absolute"},
      {"../secret.txt", "leaves the content folder"},
      {"a/../../secret", "leaves the content folder"},
      {"..", "leaves the content folder"},
      {".", "names no file"},
      {"missing", "no file 'missing'"},
      {"sound.wav", "no loader for '.wav' files"},
      {"broken", "the text says it is broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared for each case, so that a message from an earlier path cannot satisfy the check.
    log.clear();
    std::string error;
    EXPECT_EQ(Resources::tryLoad(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(log.count(LogLevel::Error), 0);  // tryLoad leaves logging to the caller
    EXPECT_EQ(Resources::Load(c.path), nullptr);
    EXPECT_TRUE(log.contains(c.problem));
  }
}

// Loading a asks for b, which asks for a while it is still being loaded. That third request must
// be refused, or the loaders would call each other until the stack ran out.
TEST_F(ContentResourcesTest, AssetsThatReferToThemselvesFailInsteadOfRecursing) {
  // The loader of a.txt loads b.txt, whose loader loads a.txt again.
  Resources::registerLoader(".txt", [](const fs::path& file, std::string* error) -> std::shared_ptr<Object> {
    std::string other = file.stem() == "a" ? "b" : "a";
    std::string inner;
    // The inner reason is handed up through both loaders, so the outermost caller still reads
    // "refers to itself".
    auto nested = Resources::tryLoad(other, &inner);
    if (!nested) {
      *error = inner;
      return nullptr;
    }
    return std::make_shared<TextAsset>();
  });
  // The files may be empty but must exist, or the lookup would fail before a loader ran.
  write("a.txt", "");
  write("b.txt", "");
  std::string error;
  EXPECT_EQ(Resources::tryLoad("a", &error), nullptr);
  EXPECT_NE(error.find("refers to itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::content_test
