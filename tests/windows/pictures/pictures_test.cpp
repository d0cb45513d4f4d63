#include <gtest/gtest.h>

#include "platform/this_module.h"
#include "toolkit/bitmap.h"
#include "toolkit/icon.h"
#include "windows/pictures/pictures.h"

namespace quorvel {
namespace {

TEST(Pictures, EveryPictureOfTheSetIsLinkedInAtItsSize) {
  struct Case {
    const wchar_t* name;
    int size;
  };
  std::vector<Case> cases;
  for (const auto& states : {pictures::kTitleHelp, pictures::kTitleMin, pictures::kTitleMax, pictures::kTitleRestore,
                             pictures::kTitleClose}) {
    for (const wchar_t* name : {states.Up, states.Hot, states.Down}) cases.push_back({name, 18});
  }
  for (const wchar_t* name : {pictures::kKeyboard, pictures::kButtonOk, pictures::kButtonCancel}) {
    cases.push_back({name, 16});
  }
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(c.name);
    EXPECT_EQ(bitmap.Width(), c.size);
    EXPECT_EQ(bitmap.Height(), c.size);
    // The corner is the see-through colour, so the pictures sit on any title bar.
    EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);
  }
  for (const int size : {16, 32}) {
    TIcon icon(static_cast<HICON>(LoadImageW(ModuleInstance(), pictures::kApplicationIcon, IMAGE_ICON, size, size, 0)));
    EXPECT_EQ(icon.Width(), size);
    EXPECT_EQ(icon.Height(), size);
  }
}

}  // namespace
}  // namespace quorvel
