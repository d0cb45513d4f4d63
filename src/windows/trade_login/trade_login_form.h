// The trade login window: borderless, dragged by its background, restyled by "LoginUI.xml", with the trader id,
// password and check code, the line choice, the agreement, the login modes and the exit. What its buttons do is in
// trade_login_logic.h; this file builds the controls and hands them to those steps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/bitmap_button.h"
#include "controls/button_edit.h"
#include "controls/flat_combo_box.h"
#include "controls/flat_edit.h"
#include "controls/key_navigation.h"
#include "controls/link_label.h"
#include "controls/markup_label.h"
#include "controls/picture_button.h"
#include "core/login_window.h"
#include "toolkit/check_box.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/panel.h"
#include "toolkit/timer_component.h"
#include "windows/check_code/validate_image.h"
#include "windows/trade_login/login_layout.h"
#include "windows/trade_login/trade_login_logic.h"

namespace quorvel {

// The windows that the login window opens, which other parts of the module supply.
struct TLoginWindowServices {
  // True when the trader agreed; the caption is the agreement link's.
  std::function<bool(const std::string& caption)> ShowAgreement;
  std::function<void(TWinControl& field)> ShowSoftKeyboard;
  std::function<void()> ShowSpeedTest;
  // The module's own settings file; the library's name with ".ini" when empty.
  std::filesystem::path ModuleIniPath;
};

class Tfrm_TradeLogin final : public TForm, private ITradeLoginView, private ILoginLayoutTarget {
  QUORVEL_CLASS(Tfrm_TradeLogin, TForm)

 public:
  Tfrm_TradeLogin(TModuleContext& context, bool& auto_login_pending, TLoginWindowServices services);
  ~Tfrm_TradeLogin() override;

  TTradeLoginLogic& Logic() { return logic_; }

  // The controls, by their design names.
  TImage& ImgBack;
  TW7HTMLLabel& lb_Ver;
  TW7Label& lb_Protocol;
  TW7Label& lb_Reg;
  TCheckBox& cb_SaveID;
  TCheckBox& cb_Allow;
  TCheckBox& cb_HideID;
  TW7Edit& ed_UserID;
  TW7ButtonEdit& ed_PassWord;
  TW7Edit& ed_Check;
  TW7ComboBox& cmbWay;
  TPanel& pnlCheck;
  TW7PngBtn& bt_Login;
  TW7PngBtn& btnSpeed;
  TW7PngBtn& bt_Exit;
  TW7PngBtn& btnOffline;
  TBmpButton& btnMode0;
  TBmpButton& btnMode1;
  TBmpButton& btnMode2;
  TW7Key& W7Key1;
  TTimer& tm_Active;
  TValidateImage* CheckImage = nullptr;

  // What the layout stored: the registration address and the third mode button's "Click".
  const std::string& RegisterURL() const { return register_url_; }
  const std::string& Mode2Click() const { return mode2_click_; }

 private:
  void BuildControls();
  void FormCreate();
  void DrawDesignedBackground();
  void FormKeyDown(WORD& key, TShiftState shift);

  // ITradeLoginView
  std::string FieldText(TLoginField field) const override;
  void SetFieldText(TLoginField field, const std::string& text) override;
  void FocusField(TLoginField field) override;
  void SelectCheckText() override { ed_Check.SelectAll(); }
  void SetFieldsEnabled(bool enabled) override;
  bool CheckRequiredInputs() override;
  void SetUserIDMasked(bool masked) override { ed_UserID.SetPasswordChar(masked ? L'*' : L'\0'); }
  void SetVersionText(const std::string& text) override { lb_Ver.SetCaption(text); }
  std::string CheckCode() const override { return CheckImage->Value(); }
  void NewCheckCode() override { CheckImage->Generate(); }
  void SetCheckCodeDigitsOnly(bool digits_only) override { CheckImage->OnlyNumber = digits_only; }
  bool SaveIDChecked() const override { return cb_SaveID.Checked(); }
  void SetSaveIDChecked(bool checked) override { cb_SaveID.SetChecked(checked); }
  bool AllowChecked() const override { return cb_Allow.Checked(); }
  void SetAllowChecked(bool checked) override { cb_Allow.SetChecked(checked); }
  bool AllowVisible() const override { return cb_Allow.Visible(); }
  void SetAllowVisible(bool visible) override { cb_Allow.SetVisible(visible); }
  void SetProtocolVisible(bool visible) override { lb_Protocol.SetVisible(visible); }
  std::string ProtocolCaption() const override { return lb_Protocol.Caption(); }
  bool HideIDVisible() const override { return cb_HideID.Visible(); }
  bool HideIDChecked() const override { return cb_HideID.Checked(); }
  bool OfflineVisible() const override { return btnOffline.Visible(); }
  void SetOfflineVisible(bool visible) override { btnOffline.SetVisible(visible); }
  void SetModeButtonsVisible(bool visible) override;
  bool OfflineModeDown() const override { return btnMode2.Visible() && btnMode2.Down(); }
  std::string OfflineModeClick() const override { return mode2_click_; }
  std::string RegisterAddress() const override { return register_url_; }
  void SetLines(const TStringList& items, int selected) override;
  int LineIndex() const override { return cmbWay.ItemIndex(); }
  std::string LineText() const override { return cmbWay.Text(); }
  void HideWindow() override { Hide(); }
  void CloseWithResult(int32_t result) override;
  bool ShowAgreement(const std::string& caption) override;
  void ShowSoftKeyboard() override;
  void ShowSpeedTest() override;

  // ILoginLayoutTarget
  void SetLoginMode(int mode) override { logic_.SetLoginMode(mode); }
  void SetTransparent(bool transparent) override { SetTransparentColor(transparent); }
  void SetKeyColor(TColor color) override { SetTransparentColorValue(color); }
  void LoadBackground(const std::filesystem::path& picture) override;
  void ApplyControl(const TLayoutRow& row, const TLayoutElement& element) override;

  // The per-control routines of the layout file.
  void ApplyEditLayout(TW7CustomEdit& edit, const TLayoutElement& element);
  void ApplyComboLayout(TW7CustomComboBox& combo, const TLayoutElement& element);
  void ApplyCheckBoxLayout(TCheckBox& box, const TLayoutElement& element, std::string_view default_visible);
  void ApplyLinkLabelLayout(TW7Label& label, const TLayoutElement& element);
  void ApplyVersionLayout(const TLayoutElement& element);
  void ApplyVerifyLayout(const TLayoutElement& element);
  void ApplyModeButtonLayout(TBmpButton& button, const TLayoutElement& element);
  void ApplyPngButtonLayout(TW7PngBtn& button, const TLayoutElement& element);

  TModuleContext& context_;
  TLoginWindowServices services_;
  TTradeLoginLogic logic_;
  std::string register_url_;
  std::string mode2_click_;
  bool background_loaded_ = false;
};

// The module's one login window as the login steps see it.
class TTradeLoginWindow final : public ILoginWindow {
 public:
  TTradeLoginWindow(TModuleContext& context, bool& auto_login_pending, TLoginWindowServices services)
      : form_(std::make_unique<Tfrm_TradeLogin>(context, auto_login_pending, std::move(services))) {}

  int32_t ShowModal() override { return form_->ShowModal(); }
  void SetModalResult(int32_t result) override { form_->SetModalResult(result); }
  Tfrm_TradeLogin& Form() { return *form_; }

 private:
  std::unique_ptr<Tfrm_TradeLogin> form_;
};

}  // namespace quorvel
