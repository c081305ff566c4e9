#pragma once
// An event of the UI components (a button's click, a toggle's value change, a scroll view's
// move): listeners run in the order added. A listener added from a script is kept with its
// handler so that RemoveListener(fn) finds it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/meta/value.h"

namespace engine {

template <class... A>
class UIEvent {
 public:
  using Fn = std::function<void(A...)>;

  // Returns an id for RemoveListener(int).
  int AddListener(Fn fn, std::shared_ptr<meta::HandlerAccess> handle = nullptr) {
    if (!fn) return 0;
    listeners_.push_back({std::move(fn), std::move(handle), ++nextId_});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }
  // The last subscription of that handler goes first.
  void RemoveListener(const std::shared_ptr<meta::HandlerAccess>& handle) {
    if (!handle) return;
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
      if (it->handle && (it->handle == handle || it->handle->same(*handle))) {
        listeners_.erase(std::next(it).base());
        return;
      }
    }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(A... args) const {
    // A copy: listeners may add or remove listeners while the event runs.
    const auto listeners = listeners_;
    for (const auto& l : listeners) {
      if (l.handle && !l.handle->alive()) continue;
      l.fn(args...);
    }
  }

 private:
  struct Listener {
    Fn fn;
    std::shared_ptr<meta::HandlerAccess> handle;
    int id;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
