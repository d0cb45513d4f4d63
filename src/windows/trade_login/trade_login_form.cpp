#include "windows/trade_login/trade_login_form.h"

#include "base/error.h"
#include "base/files.h"
#include "controls/markup.h"
#include "toolkit/bitmap.h"
#include "windows/required_inputs.h"

namespace quorvel {
namespace {

constexpr int kDesignWidth = 481;
constexpr int kDesignHeight = 274;
constexpr TColor kLabelGrey = 0x535353;
constexpr TColor kLinkColor = 0x86C2FF;
// The designed background: a navy band with the title over a pale body with a framed panel.
constexpr TColor kBandColor = 0x864F1B;
constexpr TColor kBodyColor = 0xFCF8F4;
constexpr TColor kPanelColor = 0xF3E9DF;
constexpr TColor kPanelFrame = 0xE3D4C5;

void StyleFont(TFont& font, const char* name, int pixels, TFontStyles style = 0, TColor color = clBlack) {
  font.SetName(name);
  font.SetHeight(-pixels);
  font.SetStyle(style);
  font.SetColor(color);
}

template <typename Control>
Control& Place(Control& control, TWinControl& parent, int left, int top, int width, int height) {
  control.SetParent(&parent);
  control.SetBounds(left, top, width, height);
  return control;
}

void ApplyBounds(TControl& control, const TLayoutElement& element) {
  control.SetBounds(element.Integer("Left"), element.Integer("Top"), element.Integer("Width"),
                    element.Integer("Height"));
}

// The edit and the combo box share their layout attributes.
template <typename Framed>
void ApplyFramedLayout(Framed& control, const TLayoutElement& element) {
  control.SetCaption(element.Text("Caption"));
  control.SetLabelVisible(element.Boolean("ShowCaption", "True"));
  control.SetVisible(element.Boolean("Visible", "True"));
  if (TFont* label_font = control.LabelFont()) element.Font("CaptionFont", *label_font);
  element.Font("Font", control.Font());
  ApplyBounds(control, element);
  if (const std::optional<TColor> color = element.Color("FrameColor")) control.SetFrameColor(*color);
}

// A bitmap of the image directory for a button's state, when the file is there.
void LoadButtonBitmap(const std::filesystem::path& image_path, const std::string& name,
                      const std::function<void(const TBitmap&)>& set) {
  if (name.empty()) return;
  const std::filesystem::path file = ImageFile(image_path, name);
  if (!FileExists(file)) return;
  TBitmap bitmap;
  bitmap.LoadFromFile(file);
  set(bitmap);
}

}  // namespace

Tfrm_TradeLogin::Tfrm_TradeLogin(TModuleContext& context, bool& auto_login_pending, TLoginWindowServices services)
    : TForm(nullptr),
      ImgBack(Make<TImage>(*this)),
      lb_Ver(Make<TW7HTMLLabel>(*this)),
      lb_Protocol(Make<TW7Label>(*this)),
      lb_Reg(Make<TW7Label>(*this)),
      cb_SaveID(Make<TCheckBox>(*this)),
      cb_Allow(Make<TCheckBox>(*this)),
      cb_HideID(Make<TCheckBox>(*this)),
      ed_UserID(Make<TW7Edit>(*this)),
      ed_PassWord(Make<TW7ButtonEdit>(*this)),
      ed_Check(Make<TW7Edit>(*this)),
      cmbWay(Make<TW7ComboBox>(*this)),
      pnlCheck(Make<TPanel>(*this)),
      bt_Login(Make<TW7PngBtn>(*this)),
      btnSpeed(Make<TW7PngBtn>(*this)),
      bt_Exit(Make<TW7PngBtn>(*this)),
      btnOffline(Make<TW7PngBtn>(*this)),
      btnMode0(Make<TBmpButton>(*this)),
      btnMode1(Make<TBmpButton>(*this)),
      btnMode2(Make<TBmpButton>(*this)),
      W7Key1(Make<TW7Key>(*this)),
      tm_Active(Make<TTimer>(*this)),
      context_(context),
      services_(std::move(services)),
      logic_(context, *this, auto_login_pending) {
  if (!services_.ModuleIniPath.empty()) logic_.ModuleIniPath = services_.ModuleIniPath;
  BeginLoading();
  BuildControls();
  EndLoading();
  // The labels of the fields size themselves to their captions, which they cannot while the window loads.
  const std::pair<TW7CustomEdit*, const char*> captions[] = {
      {&ed_UserID, "交易账号"}, {&ed_PassWord, "交易密码"}, {&ed_Check, "验 证 码"}};
  for (const auto& [edit, caption] : captions) edit->SetCaption(caption);
  cmbWay.SetCaption("线路选择");
  FormCreate();
}

Tfrm_TradeLogin::~Tfrm_TradeLogin() = default;

void Tfrm_TradeLogin::BuildControls() {
  SetName("frm_TradeLogin");
  SetCaption("登录");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  SetKeyPreview(true);
  SetTransparentColorValue(clFuchsia);
  StyleFont(Font(), "宋体", 12);
  SetColor(kBodyColor);
  SetClientSize(kDesignWidth, kDesignHeight);

  Place(ImgBack, *this, 0, 0, kDesignWidth, kDesignHeight).SetAlign(TAlign::alClient);
  ImgBack.SetStretch(true);
  ImgBack.OnMouseDown = [this](TComponent&, TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft) return;
    // A press anywhere on the background drags the window, as its caption would.
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, 0xF012, 0);
  };

  Place(lb_Ver, *this, 8, 249, 36, 12).SetAnchors(akLeft | akBottom);
  lb_Ver.SetCaption("lb_Ver");
  lb_Ver.Font().SetColor(kLabelGrey);
  lb_Ver.SetTransparent(true);

  const std::pair<TW7Label*, TColor> links[] = {{&lb_Protocol, 0x4080FF}, {&lb_Reg, clBlue}};
  for (const auto& [link, hot] : links) {
    link->SetHotLink(true);
    link->SetHotColor(hot);
    link->Font().SetColor(kLinkColor);
    link->SetCursor(crHandPoint);
    link->SetTransparent(true);
  }
  Place(lb_Protocol, *this, 390, 133, 48, 12).SetCaption("入市协议");
  lb_Protocol.Font().SetStyle(fsUnderline);
  lb_Protocol.OnClick = [this](TComponent&) { logic_.ProtocolClick(); };
  Place(lb_Reg, *this, 392, 103, 48, 12).SetCaption("注册账号");
  lb_Reg.OnClick = [this](TComponent&) { logic_.RegisterClick(); };

  struct TBoxDesign {
    TCheckBox* Box;
    const char* Caption;
    int Left, Top, Width, TabOrder;
  };
  // The id box ends short of the registration link beside it, which its blank right end would hide.
  const TBoxDesign boxes[] = {{&cb_SaveID, "保存账号", 318, 102, 72, 3},
                              {&cb_Allow, "同意", 318, 131, 60, 5},
                              {&cb_HideID, "隐藏账号", 318, 130, 80, 11}};
  for (const TBoxDesign& design : boxes) {
    Place(*design.Box, *this, design.Left, design.Top, design.Width, 16).SetCaption(design.Caption);
    design.Box->SetTabStop(false);
    design.Box->SetTabOrder(design.TabOrder);
    design.Box->SetColor(kPanelColor);
    StyleFont(design.Box->Font(), "宋体", 12);
  }
  cb_HideID.SetVisible(false);
  cb_HideID.OnClick = [this](TComponent&) { logic_.HideIDClick(); };

  struct TFieldDesign {
    TW7CustomEdit* Edit;
    int Top, MaxLength, TabOrder;
  };
  const TFieldDesign fields[] = {{&ed_UserID, 100, 16, 0}, {&ed_PassWord, 131, 15, 1}, {&ed_Check, 162, 4, 2}};
  for (const TFieldDesign& design : fields) {
    Place(*design.Edit, *this, 128, design.Top, 177, 20);
    design.Edit->SetAllowNull(false);
    design.Edit->SetMaxLength(design.MaxLength);
    design.Edit->SetFrameColor(clBlack);
    design.Edit->SetTabOrder(design.TabOrder);
    design.Edit->SetTabStop(true);
    design.Edit->SetTransparent(true);
    if (TFont* label_font = design.Edit->LabelFont()) StyleFont(*label_font, "宋体", 12);
  }
  ed_UserID.SetCharCase(TEditCharCase::ecUpperCase);
  ed_Check.SetCharCase(TEditCharCase::ecUpperCase);
  ed_PassWord.SetPasswordChar(L'*');
  ed_PassWord.SetButtonKind(TButtonKind::bkCustom);
  TBitmap keyboard;
  keyboard.LoadFromResourceName(L"KEYBOARD");
  ed_PassWord.SetButtonGlyph(keyboard);
  ed_PassWord.SetFlatButtonColor(clWindow);
  ed_PassWord.OnButtonClick = [this](TComponent&) { logic_.PasswordButtonClick(); };
  const auto code_keys = [](TComponent&, wchar_t& key) {
    if (!TTradeLoginLogic::IsCodeKey(key)) key = 0;
  };
  ed_UserID.OnKeyPress = code_keys;
  ed_Check.OnKeyPress = code_keys;
  ed_UserID.OnExit = [this](TComponent&) { logic_.UserIDExit(); };
  ed_Check.OnKeyDown = [this](TComponent&, WORD& key, TShiftState) {
    // The key stays for the keyboard navigation, which runs after this.
    if (key == VK_RETURN) bt_Login.Click();
  };

  Place(cmbWay, *this, 128, 193, 177, 20);
  cmbWay.SetStyle(TComboBoxStyle::csDropDownList);
  cmbWay.SetFrameColor(clBlack);
  cmbWay.SetTabOrder(4);
  cmbWay.SetTabStop(true);
  cmbWay.SetTransparent(true);
  if (TFont* label_font = cmbWay.LabelFont()) StyleFont(*label_font, "宋体", 12);
  cmbWay.SetItems({"自动选择"});

  Place(pnlCheck, *this, 317, 160, 55, 22);
  pnlCheck.SetCaption("0000");
  pnlCheck.SetBevelOuter(TBevelCut::bvNone);
  pnlCheck.SetColor(clWhite);
  StyleFont(pnlCheck.Font(), "Arial", 14, fsBold);
  pnlCheck.SetTabOrder(8);

  struct TButtonDesign {
    TW7PngBtn* Button;
    const char* Caption;
    int Left, Top;
    std::function<void()> Click;
  };
  const TButtonDesign buttons[] = {{&bt_Login, "登录", 126, 217, [this] { logic_.LoginClick(); }},
                                   {&btnSpeed, "测速", 199, 217, [this] { logic_.SpeedClick(); }},
                                   {&bt_Exit, "退出", 273, 216, [this] { logic_.ExitClick(); }},
                                   {&btnOffline, "离线", 346, 217, [this] { logic_.OfflineClick(); }}};
  for (const TButtonDesign& design : buttons) {
    Place(*design.Button, *this, design.Left, design.Top, 65, 25).SetCaption(design.Caption);
    StyleFont(design.Button->Font(), "Tahoma", 12);
    design.Button->Pictures().SetPictureSideWidth(5);
    design.Button->Pictures().SetBackgroundSideWidth(5);
    design.Button->OnClick = [click = design.Click](TComponent&) { click(); };
  }

  // Until a layout gives them pictures, the mode buttons say what they choose.
  const std::tuple<TBmpButton*, int, const char*> modes[] = {
      {&btnMode0, 72, "交易行情"}, {&btnMode1, 160, "仅交易"}, {&btnMode2, 248, "离线行情"}};
  int tag = 0;
  for (const auto& [button, left, caption] : modes) {
    Place(*button, *this, left, 64, 80, 24).SetCaption(caption);
    button->SetTag(tag);
    button->SetGroupIndex(2);
    button->Bitmaps().SetTransparentColor(0x008080);
    button->SetShowFocus(false);
    button->SetButtonSize(TBtnSize::bszStretchToButton);
    button->SetTabOrder(12 + tag);
    button->OnClick = [this, button](TComponent&) { logic_.ModeClick(static_cast<int>(button->Tag())); };
    ++tag;
  }
  btnMode0.SetDown(true);

  OnKeyDown = [this](TComponent&, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnShow = [this](TComponent&) { logic_.FormShow(); };
  OnActivate = [this](TComponent&) { logic_.FormActivate(); };
  OnHide = [this](TComponent&) { tm_Active.SetEnabled(true); };
  tm_Active.SetEnabled(false);
  tm_Active.SetInterval(500);
  tm_Active.OnTimer = [this](TComponent&) {
    if (!Showing()) return;
    tm_Active.SetEnabled(false);
    BringToFront();
    if (HandleAllocated()) SetForegroundWindow(Handle());
  };
  // After the form's own key handlers, which it calls first.
  W7Key1.SetActive(true);
}

void Tfrm_TradeLogin::FormCreate() {
  logic_.BeforeLayout();
  CheckImage = &Make<TValidateImage>(*this);
  CheckImage->SetParent(&pnlCheck);
  CheckImage->SetNoiseCount(200);
  CheckImage->SetFixStyle(false);
  CheckImage->SetFixPosition(false);
  CheckImage->SetFixColor(false);
  CheckImage->SetBounds(0, 0, CheckImage->Width(), CheckImage->Height());
  try {
    LoadLoginLayout(context_.Host->GetAppPath(), context_.Host->GetImagePath(), context_.Settings.XmlKey, *this);
  } catch (const std::exception& error) {
    // The window stays usable: what came before the error stays applied, and the steps below still run.
    ShowHostError(*context_.Host, error.what());
  }
  if (!background_loaded_) DrawDesignedBackground();
  logic_.AfterLayout();
  const int mode = logic_.LoginMode();
  if (mode >= 0 && mode <= 2) (mode == 0 ? btnMode0 : mode == 1 ? btnMode1 : btnMode2).SetDown(true);
}

void Tfrm_TradeLogin::DrawDesignedBackground() {
  auto bitmap = std::make_unique<TBitmap>(ClientWidth(), ClientHeight(), TPixelFormat::pf24bit);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().SetColor(kBodyColor);
  canvas.FillRect({0, 0, bitmap->Width(), bitmap->Height()});
  canvas.Brush().SetColor(kBandColor);
  canvas.FillRect({0, 0, bitmap->Width(), 56});
  canvas.Brush().SetColor(kPanelColor);
  canvas.Pen().SetColor(kPanelFrame);
  canvas.Rectangle({60, 92, bitmap->Width() - 28, bitmap->Height() - 25});
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  StyleFont(canvas.Font(), "宋体", 20, 0, clWhite);
  canvas.TextOut(20, 17, "交易登录");
  canvas.Pen().SetColor(kBandColor);
  canvas.FrameRect({0, 0, bitmap->Width(), bitmap->Height()});
  // The buttons draw only their captions until a layout gives them pictures: the faces are part of the design.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(0xF7F1EB);
  canvas.Pen().SetColor(0xC2A58A);
  canvas.RequirePen();
  canvas.RequireBrush();
  for (const TControl* button : std::initializer_list<const TControl*>{&bt_Login, &btnSpeed, &bt_Exit, &btnOffline,
                                                                       &btnMode0, &btnMode1, &btnMode2}) {
    const TRect face = button->BoundsRect();
    RoundRect(canvas.Handle(), face.Left, face.Top, face.Right, face.Bottom, 6, 6);
  }
  ImgBack.Picture().SetGraphic(std::move(bitmap));
}

void Tfrm_TradeLogin::FormKeyDown(WORD& key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    bt_Exit.Click();
  } else if (key == VK_F4 && (shift & ssAlt) != 0) {
    key = 0;
  }
}

std::string Tfrm_TradeLogin::FieldText(TLoginField field) const {
  switch (field) {
    case TLoginField::UserID:
      return ed_UserID.Text();
    case TLoginField::Password:
      return ed_PassWord.Text();
    case TLoginField::CheckCode:
      return ed_Check.Text();
  }
  return {};
}

void Tfrm_TradeLogin::SetFieldText(TLoginField field, const std::string& text) {
  switch (field) {
    case TLoginField::UserID:
      ed_UserID.SetText(text);
      break;
    case TLoginField::Password:
      ed_PassWord.SetText(text);
      break;
    case TLoginField::CheckCode:
      ed_Check.SetText(text);
      break;
  }
}

void Tfrm_TradeLogin::FocusField(TLoginField field) {
  TWinControl& control = field == TLoginField::UserID     ? static_cast<TWinControl&>(ed_UserID)
                         : field == TLoginField::Password ? static_cast<TWinControl&>(ed_PassWord)
                                                          : static_cast<TWinControl&>(ed_Check);
  if (control.CanFocus()) SetActiveControl(&control);
}

void Tfrm_TradeLogin::SetFieldsEnabled(bool enabled) {
  for (TW7CustomEdit* edit : {static_cast<TW7CustomEdit*>(&ed_UserID), static_cast<TW7CustomEdit*>(&ed_PassWord),
                              static_cast<TW7CustomEdit*>(&ed_Check)}) {
    edit->SetEnabled(enabled);
  }
}

bool Tfrm_TradeLogin::CheckRequiredInputs() {
  return quorvel::CheckRequiredInputs(*this, *context_.Host, context_.Texts);
}

void Tfrm_TradeLogin::SetModeButtonsVisible(bool visible) {
  for (TBmpButton* button : {&btnMode0, &btnMode1, &btnMode2}) button->SetVisible(visible);
}

void Tfrm_TradeLogin::SetLines(const TStringList& items, int selected) {
  cmbWay.SetItems(items);
  cmbWay.SetItemIndex(selected);
}

void Tfrm_TradeLogin::CloseWithResult(int32_t result) {
  Close();
  SetModalResult(result);
}

bool Tfrm_TradeLogin::ShowAgreement(const std::string& caption) {
  // Without an agreement window there is nothing to agree to.
  return services_.ShowAgreement ? services_.ShowAgreement(caption) : true;
}

void Tfrm_TradeLogin::ShowSoftKeyboard() {
  if (services_.ShowSoftKeyboard) services_.ShowSoftKeyboard(ed_PassWord);
}

void Tfrm_TradeLogin::ShowSpeedTest() {
  if (services_.ShowSpeedTest) services_.ShowSpeedTest();
}

void Tfrm_TradeLogin::LoadBackground(const std::filesystem::path& picture) {
  ImgBack.Picture().LoadFromFile(picture);
  background_loaded_ = true;
  if (!ImgBack.Picture().Empty()) SetClientSize(ImgBack.Picture().Width(), ImgBack.Picture().Height());
}

void Tfrm_TradeLogin::ApplyControl(const TLayoutRow& row, const TLayoutElement& element) {
  using enum TLoginControl;
  switch (row.Control) {
    case UserID:
      return ApplyEditLayout(ed_UserID, element);
    case Password:
      return ApplyEditLayout(ed_PassWord, element);
    case VerifyCode:
      return ApplyEditLayout(ed_Check, element);
    case LineChoose:
      return ApplyComboLayout(cmbWay, element);
    case SaveID:
      return ApplyCheckBoxLayout(cb_SaveID, element, row.DefaultVisible);
    case HideID:
      return ApplyCheckBoxLayout(cb_HideID, element, row.DefaultVisible);
    case Agree:
      return ApplyCheckBoxLayout(cb_Allow, element, row.DefaultVisible);
    case Register:
      ApplyLinkLabelLayout(lb_Reg, element);
      register_url_ = element.Text("URL");
      return;
    case Agreement:
      return ApplyLinkLabelLayout(lb_Protocol, element);
    case Version:
      return ApplyVersionLayout(element);
    case Verify:
      return ApplyVerifyLayout(element);
    case Mode0:
      return ApplyModeButtonLayout(btnMode0, element);
    case Mode1:
      return ApplyModeButtonLayout(btnMode1, element);
    case Mode2:
      ApplyModeButtonLayout(btnMode2, element);
      mode2_click_ = element.Text("Click");
      return;
    case Login:
      return ApplyPngButtonLayout(bt_Login, element);
    case Test:
      return ApplyPngButtonLayout(btnSpeed, element);
    case Exit:
      return ApplyPngButtonLayout(bt_Exit, element);
    case OffLine:
      ApplyPngButtonLayout(btnOffline, element);
      btnOffline.SetVisible(logic_.LoginMode() != 1);
      return;
  }
}

void Tfrm_TradeLogin::ApplyEditLayout(TW7CustomEdit& edit, const TLayoutElement& element) {
  ApplyFramedLayout(edit, element);
}

void Tfrm_TradeLogin::ApplyComboLayout(TW7CustomComboBox& combo, const TLayoutElement& element) {
  ApplyFramedLayout(combo, element);
}

void Tfrm_TradeLogin::ApplyCheckBoxLayout(TCheckBox& box, const TLayoutElement& element,
                                          std::string_view default_visible) {
  box.SetCaption(element.Text("Caption"));
  element.Font("CaptionFont", box.Font());
  ApplyBounds(box, element);
  box.SetVisible(element.Visible("Visible", default_visible));
}

void Tfrm_TradeLogin::ApplyLinkLabelLayout(TW7Label& label, const TLayoutElement& element) {
  label.SetCaption(element.Text("Caption"));
  element.Font("CaptionFont", label.Font());
  ApplyBounds(label, element);
  label.SetVisible(element.Visible("Visible", "True"));
  label.SetHotLink(element.Boolean("HotLink", "False"));
  if (const std::optional<TColor> color = element.Color("HotColor")) label.SetHotColor(*color);
}

void Tfrm_TradeLogin::ApplyVersionLayout(const TLayoutElement& element) {
  element.Font("CaptionFont", lb_Ver.Font());
  ApplyBounds(lb_Ver, element);
  lb_Ver.SetVisible(element.Visible("Visible", "True"));
}

void Tfrm_TradeLogin::ApplyVerifyLayout(const TLayoutElement& element) {
  ApplyBounds(pnlCheck, element);
}

void Tfrm_TradeLogin::ApplyModeButtonLayout(TBmpButton& button, const TLayoutElement& element) {
  const std::filesystem::path images = context_.Host->GetImagePath();
  TButtonBitmaps& bitmaps = button.Bitmaps();
  LoadButtonBitmap(images, element.TrimmedText("UpBMP"), [&](const TBitmap& bitmap) { bitmaps.SetUp(bitmap); });
  LoadButtonBitmap(images, element.TrimmedText("DownBMP"), [&](const TBitmap& bitmap) { bitmaps.SetDown(bitmap); });
  LoadButtonBitmap(images, element.TrimmedText("HotBMP"), [&](const TBitmap& bitmap) { bitmaps.SetHot(bitmap); });
  button.SetCaption(element.Text("Caption"));
  element.Font("CaptionFont", button.Font());
  ApplyBounds(button, element);
  button.SetVisible(element.Visible("Visible", "True"));
  if (const std::optional<TColor> color = element.Color("HotFontColor")) button.SetHotFontColor(*color);
  button.Invalidate();
}

void Tfrm_TradeLogin::ApplyPngButtonLayout(TW7PngBtn& button, const TLayoutElement& element) {
  button.SetCaption(element.Text("Caption"));
  element.Font("CaptionFont", button.Font());
  ApplyBounds(button, element);
  button.SetVisible(element.Visible("Visible", "True"));
  struct TStateColor {
    std::string_view Attribute;
    TColor TW7PngBtn::*Field;
  };
  static constexpr TStateColor kStateColors[] = {{"NormalFontColor", &TW7PngBtn::NormalFontColor},
                                                 {"HotFontColor", &TW7PngBtn::HotFontColor},
                                                 {"DownFontColor", &TW7PngBtn::DownFontColor},
                                                 {"DisabledFontColor", &TW7PngBtn::DisabledFontColor}};
  for (const TStateColor& state : kStateColors) {
    if (const std::optional<TColor> color = element.Color(state.Attribute)) button.*state.Field = *color;
  }
  const std::string image = element.TrimmedText("Image");
  if (!image.empty()) button.LoadPictures({}, ImageFile(context_.Host->GetImagePath(), image), {});
  button.Invalidate();
}

}  // namespace quorvel
