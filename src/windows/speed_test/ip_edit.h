// The address box of the proxy page: the system's IPv4 address control, with the four numbers cached so that they
// can be set before the window exists, the address as one number and as dotted text, and the keys Tab, Enter, the
// arrows and Esc routed as in the other edits of a form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/reflected_messages.h"
#include "toolkit/win_control.h"

namespace quorvel {

// The field that the trader changed (0 to 3) and its new number.
using TFieldChangeEvent = std::function<void(TComponent& sender, uint8_t field, uint8_t value)>;

class TIPEdit : public TWinControl {
  QUORVEL_CLASS(TIPEdit, TWinControl)

 public:
  explicit TIPEdit(TComponent* owner);
  ~TIPEdit() override;

  // The four parts, most significant first; any other index reads 0.
  uint8_t GetField(int index) const;
  void SetField(int index, uint8_t value);
  // What the control shows now, typing included: GetField(0) in the top byte.
  uint32_t IP();
  void SetIP(uint32_t address);
  // The control holds no address at all.
  bool Blank();
  // The cached fields as four decimal numbers joined by ".".
  std::string GetAddressText() const;
  // Four integers separated by "."; each keeps its low 8 bits. A part that is not an integer throws, and the parts
  // before it keep their new values.
  void SetAddressText(const std::string& text);

  TNotifyEvent OnChange;
  TFieldChangeEvent OnFieldChange;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // OnEnter and OnExit follow the control's own notices, which come once as the focus enters or leaves its fields.
  void DoEnter() override {}
  void DoExit() override {}

 private:
  void UpdateAddress();
  LRESULT FieldMessage(HWND field, UINT message, WPARAM wparam, LPARAM lparam);
  // A key that reaches a field shows the form's focus cues (the keys that move the focus) or its accelerator cues
  // (Alt) when they are hidden.
  void UpdateCues(WORD key);
  // Tab, the arrows and Esc go to the form as dialog keys when the control does not want them; Enter moves on as
  // Tab does. True when the key was used up.
  bool RouteKey(WORD key);

  std::array<uint8_t, 4> fields_{};
  uint32_t sent_address_ = 0;
  bool creating_ = false;
  bool refocusing_ = false;
  std::array<ChildWindowHook, 4> field_hooks_;
};

}  // namespace quorvel
