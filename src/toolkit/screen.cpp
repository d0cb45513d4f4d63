/*
 * Gives access to the current screen object through one function-local static holder, built on
 * first use.
 */
#include "toolkit/screen.h"

#include "toolkit/shared_object.h"

namespace quorvel {
namespace {

TSharedObject<TScreen>& Shared() {
  static TSharedObject<TScreen> screen;
  return screen;
}

}  // namespace

TScreen& Screen() {
  return Shared().Current();
}

void SetScreen(TScreen& screen) {
  Shared().SetCurrent(screen);
}

}  // namespace quorvel
