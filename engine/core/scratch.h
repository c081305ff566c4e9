#pragma once
// Scratch vectors for per-frame work: a scope borrows an empty vector that keeps the capacity it
// grew to in earlier frames, so that steady frames do not allocate. Scopes nest (a draw that
// starts another draw gets a vector of its own); the pool is per thread.
//
//   ScratchVector<Item> items;   // empty, with last time's capacity
//   items->push_back(...);
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ScratchVector {
 public:
  ScratchVector() {
    Pool& pool = this->pool();
    if (pool.depth == pool.vectors.size()) pool.vectors.push_back(std::make_unique<std::vector<T>>());
    v_ = pool.vectors[pool.depth++].get();
    v_->clear();
  }
  ~ScratchVector() {
    v_->clear();
    --pool().depth;
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() const { return *v_; }
  std::vector<T>* operator->() const { return v_; }

 private:
  struct Pool {
    std::vector<std::unique_ptr<std::vector<T>>> vectors;
    size_t depth = 0;
  };
  static Pool& pool() {
    thread_local Pool p;
    return p;
  }
  std::vector<T>* v_;
};

}  // namespace engine
