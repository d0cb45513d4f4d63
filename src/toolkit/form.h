// The form: a top-level window (or one embedded in another) with its modal loop and result, activation, focus and
// tab order, key preview, dialog keys, closing with deferred freeing, and colour-key transparency.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/win_control.h"

namespace quorvel {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;
enum class TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum class TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poOwnerFormCenter };
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

class TForm : public TWinControl {
  QUORVEL_CLASS(TForm, TWinControl)

 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormStyle FormStyle() const { return form_style_; }
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool preview) { key_preview_ = preview; }
  // Whether showing the form activates it; one that does not leaves the keyboard where it is until it is clicked.
  bool ActivatesOnShow() const { return activates_on_show_; }
  void SetActivatesOnShow(bool activates) { activates_on_show_ = activates; }
  // The window that a top-level form stays in front of; none by default.
  HWND PopupParent() const { return popup_parent_; }
  void SetPopupParent(HWND window);
  // The icon of the window's caption; the caller keeps it.
  HICON Icon() const { return icon_; }
  void SetIcon(HICON icon);

  // Pixels of this colour show what lies behind the window.
  bool TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(bool transparent);
  TColor TransparentColorValue() const { return transparent_color_value_; }
  void SetTransparentColorValue(TColor color);

  TWinControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TWinControl* control);
  bool Active() const { return active_; }
  bool Modal() const { return modal_; }

  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  // Shows the form and runs messages until a modal result is set or the application terminates; the other windows
  // of the thread are disabled meanwhile, but for the time that the form hides itself without ending its loop (as the
  // login window does while a login runs): a program whose only modal window is hidden could not even be closed. A
  // handler may free the form: the result is then mrCancel.
  TModalResult ShowModal();
  // Asks OnCloseQuery, then OnClose decides: hide, free (deferred), or nothing. A modal form ends with mrCancel.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages already queued have run, so that a handler of the form may call it.
  void Release();
  void BringToFront();

  bool Showing() const override;
  void SetVisible(bool visible) override;
  void WndProc(TMessage& message) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  std::function<void(TComponent& sender, TCloseAction& action)> OnClose;
  std::function<void(TComponent& sender, bool& can_close)> OnCloseQuery;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool DialogKey(WORD key, TShiftState shift) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);

  static std::span<const TPropertyInfo> Properties();

 private:
  friend class TWinControl;
  void FocusControl(TWinControl* control);
  void FocusChanged(TWinControl* control);
  void ControlDestroyed(TWinControl* control);
  void ApplyTransparency();
  void PlaceOnScreen();
  void FocusFirst();

  TFormBorderStyle border_style_ = TFormBorderStyle::bsSizeable;
  TBorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle form_style_ = TFormStyle::fsNormal;
  bool activates_on_show_ = true;
  TPosition position_ = TPosition::poDesigned;
  bool key_preview_ = false;
  HWND popup_parent_ = nullptr;
  HICON icon_ = nullptr;
  bool transparent_color_ = false;
  TColor transparent_color_value_ = 0;
  TWinControl* active_control_ = nullptr;
  TWinControl* focused_control_ = nullptr;
  bool active_ = false;
  bool modal_ = false;
  bool placed_ = false;
  TModalResult modal_result_ = mrNone;
  // While the modal loop runs: the windows that it disabled.
  const std::vector<HWND>* modal_disabled_ = nullptr;
};

}  // namespace quorvel
