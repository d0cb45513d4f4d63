// `TW7MovePanel`: a borderless caption bar that fills its parent; pressing the left button on it lets the window
// manager drag the owner window.
#pragma once

#include "toolkit/panel.h"

namespace quorvel {

class TW7MovePanel : public TPanel {
  QUORVEL_CLASS(TW7MovePanel, TPanel)

 public:
  // The owner is the window that moves: it must be a windowed control.
  explicit TW7MovePanel(TComponent* owner);

  void WndProc(TMessage& message) override;
};

}  // namespace quorvel
