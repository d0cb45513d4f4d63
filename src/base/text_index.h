// An index from texts to the positions of the list that holds them. It keeps a hash and a position for each text,
// side by side in one flat array, so that a look-up in a long list touches little memory; the texts stay in the
// list, and the caller says how to read the text at a position.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

class TTextIndex {
 public:
  // The position whose text reads exactly as `text`; `text_at(position)` gives the list's text at a position.
  template <typename TextAt>
  std::optional<size_t> Find(std::string_view text, const TextAt& text_at) const {
    if (slots_.empty()) return std::nullopt;
    const uint32_t hash = HashOf(text);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.Position == kEmpty) return std::nullopt;
      if (slot.Hash == hash && std::string_view(text_at(slot.Position)) == text) return slot.Position;
    }
  }

  // Files `position` under `text`, which the index must not hold yet.
  void Insert(std::string_view text, size_t position) {
    Reserve(count_ + 1);
    Place({HashOf(text), static_cast<uint32_t>(position)});
    ++count_;
  }

  // Makes room for so many texts in all.
  void Reserve(size_t count) {
    if (count * 10 <= slots_.size() * 7) return;
    size_t size = 16;
    while (count * 10 > size * 7) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.Position != kEmpty) Place(slot);
    }
  }

  // Forgets every text, and keeps the room.
  void Clear() {
    slots_.assign(slots_.size(), Slot{});
    count_ = 0;
  }

  size_t Size() const { return count_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t Hash = 0;
    uint32_t Position = kEmpty;
  };

  static uint32_t HashOf(std::string_view text) { return static_cast<uint32_t>(std::hash<std::string_view>{}(text)); }
  size_t Mask() const { return slots_.size() - 1; }

  // Open addressing: a slot goes to the first free place from its hash on. The array is never more than 70% full.
  void Place(const Slot& slot) {
    size_t i = slot.Hash & Mask();
    while (slots_[i].Position != kEmpty) i = (i + 1) & Mask();
    slots_[i] = slot;
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace quorvel
