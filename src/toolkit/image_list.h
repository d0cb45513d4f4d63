// A list of same-sized pictures with a transparent colour each, drawn normally or greyed, that tells the
// controls linked to it when it changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/component.h"

namespace quorvel {

class TImageList;

// What a control holds to hear about a list's changes; it leaves the list when it goes.
class TChangeLink {
 public:
  TChangeLink() = default;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  ~TChangeLink();
  TImageList* Sender() const { return sender_; }
  std::function<void(TImageList& sender)> OnChange;

 private:
  friend class TImageList;
  TImageList* sender_ = nullptr;
};

class TImageList : public TComponent {
  QUORVEL_CLASS(TImageList, TComponent)

 public:
  TImageList(TComponent* owner, int width = 16, int height = 16);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Cuts a strip into pictures of the list's size; pixels of `transparent` are not drawn.
  void AddMasked(TBitmap& strip, TColor transparent);
  void Clear();
  // Greyed when not enabled. An index outside the list draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

 private:
  void Changed();

  struct Image {
    std::unique_ptr<TBitmap> Picture;
    TColor Transparent;
  };
  int width_;
  int height_;
  std::vector<Image> images_;
  std::vector<TChangeLink*> links_;
};

}  // namespace quorvel
