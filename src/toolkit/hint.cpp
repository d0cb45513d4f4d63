#include "toolkit/hint.h"

#include <memory>

#include "platform/timer.h"
#include "toolkit/win_control.h"

namespace quorvel {
namespace {

constexpr uint32_t kPauseMs = 500;
constexpr uint32_t kShownMs = 5000;

class THintWindow : public TCustomControl {
 public:
  THintWindow() : TCustomControl(nullptr) {
    SetColor(clInfoBk);
    SetVisible(false);
  }

  void ShowText(const std::string& text, TPoint at) {
    SetText(text);
    TRect measure{0, 0, 300, 0};
    {
      TWindowCanvas canvas(Handle());
      canvas.Font().Assign(Font());
      canvas.DrawText(text, measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    SetBounds(at.X, at.Y, measure.Width() + 8, measure.Height() + 6);
    SetWindowPos(Handle(), HWND_TOPMOST, at.X, at.Y, Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
  }

  void HideNow() {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
  void Paint() override {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
    Canvas().Font().SetColor(clWindowText);
    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    TRect text = ClientRect().Inflated(-3, -2);
    Canvas().DrawText(Text(), text, DT_WORDBREAK | DT_NOPREFIX);
  }
};

struct HintState {
  std::unique_ptr<THintWindow> window;
  std::unique_ptr<Timer> timer;
  TControl* pending = nullptr;
  TControl* shown = nullptr;
  bool showing = false;
};

HintState& State() {
  static HintState state;
  return state;
}

void Tick() {
  HintState& state = State();
  if (state.showing) {
    HideHintFor(nullptr);
    return;
  }
  TControl* control = state.pending;
  state.pending = nullptr;
  if (!control || control != MouseControl()) {
    state.timer->Stop();
    return;
  }
  if (!state.window) state.window = std::make_unique<THintWindow>();
  POINT cursor{};
  GetCursorPos(&cursor);
  state.window->ShowText(control->Hint(), {cursor.x, cursor.y + 20});
  state.shown = control;
  state.showing = true;
  state.timer->Start(kShownMs);
}

}  // namespace

bool HintAllowed(const TControl& control) {
  const TControl* c = &control;
  while (c->ParentShowHint() && c->Parent()) c = c->Parent();
  return c->ShowHint();
}

TControl* HintControl() {
  return State().showing ? State().shown : nullptr;
}

void ShowHintFor(TControl* control) {
  if (!control || control->Hint().empty() || !HintAllowed(*control)) return;
  HintState& state = State();
  if (!state.timer) state.timer = std::make_unique<Timer>(&Tick);
  HideHintFor(nullptr);
  state.pending = control;
  state.timer->Start(kPauseMs);
}

void HideHintFor(TControl* control) {
  HintState& state = State();
  if (control && state.pending == control) state.pending = nullptr;
  if (!control || state.shown == control) {
    if (state.window) state.window->HideNow();
    state.shown = nullptr;
    state.showing = false;
    if (state.timer && !state.pending) state.timer->Stop();
  }
}

}  // namespace quorvel
