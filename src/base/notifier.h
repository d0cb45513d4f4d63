// Tells whoever listens that something happened. A listener is taken off when its handle goes, also when the
// notifier went first, so that an object that listens for less than the notifier's life needs no other care.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quorvel {

class TNotifier {
  using TListeners = std::map<uint64_t, std::function<void()>>;

 public:
  // Listens while it lives; move-only.
  class TListening {
   public:
    TListening() = default;
    TListening(TListening&& other) noexcept = default;
    TListening& operator=(TListening&& other) noexcept {
      Stop();
      listeners_ = std::move(other.listeners_);
      id_ = other.id_;
      return *this;
    }
    ~TListening() { Stop(); }

    void Stop() noexcept {
      if (const auto listeners = listeners_.lock()) listeners->erase(id_);
      listeners_.reset();
    }

   private:
    friend class TNotifier;
    TListening(std::weak_ptr<TListeners> listeners, uint64_t id) : listeners_(std::move(listeners)), id_(id) {}
    std::weak_ptr<TListeners> listeners_;
    uint64_t id_ = 0;
  };

  [[nodiscard]] TListening Listen(std::function<void()> listener) {
    const uint64_t id = ++last_id_;
    listeners_->emplace(id, std::move(listener));
    return TListening(listeners_, id);
  }

  // Calls the listeners in the order they came. One that a listener takes off before its turn is not called.
  void Notify() const {
    std::vector<uint64_t> ids;
    for (const auto& entry : *listeners_) ids.push_back(entry.first);
    const std::shared_ptr<TListeners> alive = listeners_;
    for (const uint64_t id : ids) {
      const auto found = alive->find(id);
      if (found == alive->end()) continue;
      const std::function<void()> listener = found->second;
      listener();
    }
  }

 private:
  std::shared_ptr<TListeners> listeners_ = std::make_shared<TListeners>();
  uint64_t last_id_ = 0;
};

}  // namespace quorvel
