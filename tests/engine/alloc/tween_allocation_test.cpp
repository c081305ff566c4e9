// Running tweens must not touch the heap frame after frame. The global operator new of this
// executable forwards to malloc, so malloc calls are counted: through the address sanitizer's
// allocator hooks when it is on, else by wrapping glibc's malloc.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace {
std::atomic<long> g_mallocs{0};
}

#if defined(__SANITIZE_ADDRESS__)
#define TWEEN_ALLOC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWEEN_ALLOC_ASAN 1
#endif
#endif

#ifdef TWEEN_ALLOC_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void countMalloc(const volatile void*, std::size_t) { g_mallocs.fetch_add(1, std::memory_order_relaxed); }
void ignoreFree(const volatile void*) {}
bool startCounting() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&countMalloc, &ignoreFree) != 0;
  return installed;
}
}  // namespace
#else
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
namespace {
bool startCounting() { return true; }
}  // namespace
#endif

namespace {

TEST(TweenAllocationTest, RunningTweensDoNotAllocatePerFrame) {
  ASSERT_TRUE(startCounting());
  engine::World world;
  float value = 0;
  float a = 0, b = 0;
  engine::Vector3 position;
  int updates = 0;
  engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 100.0f)
      ->SetEase(engine::Ease::InOutQuad)
      .OnUpdate([&] { ++updates; });
  // A looping sequence rewinds its tweens at every pass.
  auto sequence = engine::Tweens::Sequence();
  sequence->Append(engine::Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f))
      .AppendCallback([&] { ++updates; })
      .Append(engine::Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.1f));
  sequence->SetLoops(-1);
  engine::Tweens::Path([&] { return position; }, [&](const engine::Vector3& p) { position = p; },
                       {{1, 0, 0}, {1, 1, 0}, {0, 2, 0}}, 100.0f, engine::PathType::CatmullRom);
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);  // warm up: starts, first passes

  long before = g_mallocs.load();
  for (int i = 0; i < 100; ++i) world.step(1.0f / 60);
  EXPECT_EQ(g_mallocs.load() - before, 0);
  EXPECT_GT(value, 0.0f);
  EXPECT_GT(position.x, 0.0f);
  EXPECT_GT(updates, 100 + 10);  // the float tween's updates and the sequence's callbacks
}

}  // namespace
