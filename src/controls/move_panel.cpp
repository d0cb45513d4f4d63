#include "controls/move_panel.h"

namespace quorvel {
namespace {

// The system command that moves a window as its caption does.
constexpr WPARAM kMoveByCaption = 0xF012;

}  // namespace

TW7MovePanel::TW7MovePanel(TComponent* owner) : TPanel(owner) {
  SetTag(99);
  SetAlign(TAlign::alClient);
  SetAlignment(TAlignment::taLeftJustify);
  Font().SetColor(0x00FFFFFF);
  SetBevelOuter(TBevelCut::bvNone);
  SetBorderStyle(TBorderStyle::bsNone);
}

void TW7MovePanel::WndProc(TMessage& message) {
  if (message.Msg == WM_LBUTTONDOWN) {
    // The panel's own press handling and OnMouseDown do not run: the drag is the window manager's.
    auto* window = dynamic_cast<TWinControl*>(Owner());
    if (window) {
      ReleaseCapture();
      SendMessageW(window->Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
    }
    message.Result = 0;
    return;
  }
  TPanel::WndProc(message);
}

}  // namespace quorvel
