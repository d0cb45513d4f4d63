// A borderless form on the test's desktop for driving controls, and the check that making, painting and freeing
// them leaves no GDI object behind.
#pragma once

#include <functional>

#include "support/desktop.h"
#include "toolkit/form.h"

namespace quorvel {

struct TTestForm {
  TForm form{nullptr};

  explicit TTestForm(TColor color, int width = 400, int height = 240) {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, width, height);
    form.SetColor(color);
  }
  template <typename Control>
  Control& Add(TWinControl& parent, int left, int top, int width, int height) {
    auto& control = Make<Control>(form);
    control.SetParent(&parent);
    control.SetBounds(left, top, width, height);
    return control;
  }
  void Show() {
    form.Show();
    SetForegroundWindow(form.Handle());
    Settle();
  }
  // Moves the mouse off every control, into the form's bottom-right corner.
  void Away() { MoveMouseTo(ScreenPoint(form, form.Width() - 5, form.Height() - 5)); }
};

// How many more GDI objects there are after `round` ran 20 times than after it ran once.
inline int GdiObjectsLeftBy(const std::function<void()>& round) {
  round();
  const int before = CountGdiObjects();
  for (int i = 0; i < 20; ++i) round();
  return CountGdiObjects() - before;
}

}  // namespace quorvel
