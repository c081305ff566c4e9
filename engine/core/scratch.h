#pragma once
// Scratch buffers for per-frame work: a scope borrows an empty buffer (a vector, or any type with
// clear() or Clear()) that keeps the capacity it grew to in earlier frames, so that steady frames
// do not allocate. Scopes nest (a draw that starts another draw gets a buffer of its own); the
// pool is per thread.
//
//   ScratchVector<Item> items;   // empty, with last time's capacity
//   items->push_back(...);
#include <memory>
#include <vector>

namespace engine {

template <class T>
class Scratch {
 public:
  Scratch() {
    Pool& pool = this->pool();
    if (pool.depth == pool.buffers.size()) pool.buffers.push_back(std::make_unique<T>());
    buffer_ = pool.buffers[pool.depth++].get();
    empty(*buffer_);
  }
  ~Scratch() {
    empty(*buffer_);  // nothing borrowed outlives the scope
    --pool().depth;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  T& operator*() const { return *buffer_; }
  T* operator->() const { return buffer_; }

 private:
  struct Pool {
    std::vector<std::unique_ptr<T>> buffers;
    size_t depth = 0;
  };
  static Pool& pool() {
    thread_local Pool p;
    return p;
  }
  static void empty(T& t) {
    if constexpr (requires { t.clear(); }) {
      t.clear();
    } else {
      t.Clear();
    }
  }
  T* buffer_;
};

template <class T>
using ScratchVector = Scratch<std::vector<T>>;

}  // namespace engine
