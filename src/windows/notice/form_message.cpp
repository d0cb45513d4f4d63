#include "windows/notice/form_message.h"

#include <utility>

#include "base/encoding.h"
#include "base/text.h"
#include "controls/markup_label.h"
#include "core/host_records.h"
#include "toolkit/bitmap.h"
#include "toolkit/label.h"
#include "windows/notice/notice_logic.h"
#include "windows/pictures/pictures.h"

namespace quorvel {

namespace {

constexpr TColor kEdgeColor = 0xFFC663;
constexpr int kTitleStripHeight = 16;
constexpr int kBannerHeight = 30;

void LoadPicture(TImage& image, const wchar_t* resource) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(resource);
  image.Picture().SetGraphic(std::move(bitmap));
}

void ApplyFont(TControl& control, const char* name, int pixels, TFontStyles style, TColor color) {
  TFont font;
  font.SetName(name);
  font.SetHeight(-pixels);
  font.SetStyle(style);
  font.SetColor(color);
  control.SetFont(font);
}

}  // namespace

TfrmMessage::TfrmMessage(TComponent* owner, IModuleHost& host, const std::filesystem::path& message_texts,
                         std::function<void()> on_link_form)
    : TForm(owner), host_(host), MessageTexts_(message_texts), on_link_form_(std::move(on_link_form)) {
  BuildComponents();
}

void TfrmMessage::BuildComponents() {
  BeginLoading();
  SetText("消息提示");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetFormStyle(TFormStyle::fsStayOnTop);
  // A notice arrives while the trader works in another window, where an order may be half typed or Alt+F4 meant for
  // the main window: it takes the keyboard only when it is clicked.
  SetActivatesOnShow(false);
  SetPosition(TPosition::poDesigned);
  SetColor(clWhite);
  ApplyFont(*this, "MS Sans Serif", 11, 0, clBlack);
  SetClientSize(kWidth, kHeight);

  // The background with its frame; everything else lies on it.
  auto* background = new TPaintBox(this);
  background->SetParent(this);
  background->SetAlign(TAlign::alClient);
  background->OnPaint = [background](TComponent&) {
    TCanvas& canvas = background->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, background->Width(), background->Height()});
    canvas.Brush().SetColor(kEdgeColor);
    canvas.FrameRect({0, 0, background->Width(), background->Height()});
  };

  const auto drag = [this](TComponent&, TMouseButton button, TShiftState, int, int) {
    if (button == TMouseButton::mbLeft) DragByCaption();
  };
  Image1_ = new TImage(this);
  Image1_->SetParent(this);
  Image1_->SetBounds(1, 1, kWidth - 2, kTitleStripHeight);
  Image1_->SetStretch(true);
  LoadPicture(*Image1_, pictures::kNoticeTitle);
  Image1_->OnMouseDown = drag;

  imgClose_ = new TImage(this);
  imgClose_->SetParent(this);
  imgClose_->SetBounds(1 + 315, 1 + 1, 14, 15);
  imgClose_->SetTransparent(true);
  imgClose_->SetCursor(crHandPoint);
  LoadPicture(*imgClose_, pictures::kNoticeClose);
  imgClose_->OnClick = [this](TComponent&) { Close(); };

  Image2_ = new TImage(this);
  Image2_->SetParent(this);
  Image2_->SetBounds(1, 1 + kTitleStripHeight, kWidth - 2, kBannerHeight);
  Image2_->SetStretch(true);
  LoadPicture(*Image2_, pictures::kNoticeBanner);

  ImgInfo_ = new TImage(this);
  ImgInfo_->SetParent(this);
  // Inside the frame line.
  ImgInfo_->SetBounds(1, 25, 108, 91);
  ImgInfo_->SetStretch(true);
  LoadPicture(*ImgInfo_, pictures::kNoticePicture);

  lblTitle_ = new TLabel(this);
  lblTitle_->SetParent(this);
  lblTitle_->SetAutoSize(false);
  lblTitle_->SetBounds(105, 34, 242, 18);
  lblTitle_->SetTransparent(true);
  lblTitle_->SetWordWrap(true);
  lblTitle_->SetShowAccelChar(false);
  ApplyFont(*lblTitle_, "宋体", 14, fsBold, clBlack);
  lblTitle_->SetCursor(crHandPoint);
  // The title turns blue while the mouse is over it.
  lblTitle_->OnMouseEnter = [this](TComponent&) { lblTitle_->Font().SetColor(clBlue); };
  lblTitle_->OnMouseLeave = [this](TComponent&) { lblTitle_->Font().SetColor(clBlack); };
  lblTitle_->SetCaption("系统提示");

  lblHint_ = new TW7HTMLLabel(this);
  lblHint_->SetParent(this);
  lblHint_->SetAutoSize(false);
  lblHint_->SetBounds(108, 56, 216, 114);
  lblHint_->SetTransparent(true);
  lblHint_->SetWordWrap(true);
  ApplyFont(*lblHint_, "宋体", 14, 0, clBlack);

  lblMore_ = new TLabel(this);
  lblMore_->SetParent(this);
  lblMore_->SetAutoSize(false);
  // Wide enough for the link in any of the fonts that stand in for the designed one; its right edge stays.
  lblMore_->SetBounds(234, 178, 80, 18);
  lblMore_->SetAlignment(TAlignment::taRightJustify);
  lblMore_->SetTransparent(true);
  ApplyFont(*lblMore_, "宋体", 16, fsBold | fsUnderline, clBlue);
  lblMore_->SetCursor(crHandPoint);
  lblMore_->SetCaption("详细>>");
  lblMore_->SetVisible(false);
  lblMore_->OnClick = [this](TComponent&) { MoreClick(); };

  pnlTitle_ = new TLabel(this);
  pnlTitle_->SetParent(this);
  pnlTitle_->SetAutoSize(false);
  pnlTitle_->SetBounds(220, 19, 106, 16);
  pnlTitle_->SetAlignment(TAlignment::taRightJustify);
  pnlTitle_->SetLayout(TTextLayout::tlCenter);
  pnlTitle_->SetTransparent(true);
  pnlTitle_->SetShowAccelChar(false);
  ApplyFont(*pnlTitle_, "MS Sans Serif", 11, 0, clGray);
  pnlTitle_->OnMouseDown = drag;
  pnlTitle_->SetCaption(host_.GetString(std::string(host_value::kTraderID)));

  TimerShow_ = new TTimer(this);
  TimerShow_->SetEnabled(false);
  TimerShow_->SetInterval(kShowTime);
  TimerShow_->OnTimer = [this](TComponent&) { Close(); };
  EndLoading();
}

TControl& TfrmMessage::MoreLink() const {
  return *lblMore_;
}
TControl& TfrmMessage::TitleLabel() const {
  return *lblTitle_;
}
std::string TfrmMessage::TitleText() const {
  return lblTitle_->Caption();
}
std::string TfrmMessage::HintText() const {
  return lblHint_->Caption();
}
std::string TfrmMessage::TraderId() const {
  return pnlTitle_->Caption();
}

void TfrmMessage::SetTitle(const std::string& title) {
  const std::string trimmed = Trim(title);
  if (!trimmed.empty()) {
    lblTitle_->SetCaption(NoticeLine(TranslateWord(host_.GetSystemParams().Dictionary, trimmed)));
  }
  // Plain mode shows no title at all, also the one that a blank title keeps.
  if (host_.IsPlainMode()) lblTitle_->SetCaption("");
}

void TfrmMessage::SetOnMore(std::function<void()> callback) {
  OnMore_ = std::move(callback);
  lblMore_->SetVisible(static_cast<bool>(OnMore_));
}

void TfrmMessage::SetMessageText(const std::string& text) {
  const TNoticeContent content = ReadNoticeText(text, MessageTexts_, lblTitle_->Caption());
  if (content.Title) {
    SetTitle(*content.Title);
    if (!content.Picture.empty()) {
      const std::filesystem::path picture = host_.GetImagePath().native() + ToWide(content.Picture);
      std::error_code error;
      if (std::filesystem::is_regular_file(picture, error)) {
        try {
          ImgInfo_->Picture().LoadFromFile(picture);
        } catch (const std::exception&) {
          // A picture that cannot be read leaves the notice's own.
        }
      }
    }
  }
  if (content.MoreLink) SetOnMore(on_link_form_);
  // Lines of a text that came with line breaks stay lines; no control character is drawn as a box.
  lblHint_->SetCaption(NoticeMarkup(content.Text));
}

void TfrmMessage::Popup(const TRect& corner, const TRect& place) {
  SetBounds(corner.Left, corner.Top, Width(), Height());
  AnimateWindow(Handle(), kSlideTime, AW_SLIDE | AW_VER_NEGATIVE);
  SetVisible(true);
  SetBounds(place.Left, place.Top, Width(), Height());
}

void TfrmMessage::DoClose(TCloseAction& action) {
  // A second close of the same notice does nothing: it is counted and hidden once.
  if (closed_) {
    action = TCloseAction::caNone;
    return;
  }
  closed_ = true;
  TimerShow_->SetEnabled(false);
  if (OnClosed) OnClosed();
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    AnimateWindow(Handle(), kSlideTime, AW_HIDE | AW_VER_POSITIVE);
  }
  TForm::DoClose(action);
  action = in_link_ ? TCloseAction::caHide : TCloseAction::caFree;
}

void TfrmMessage::WndProc(TMessage& message) {
  const bool work_area =
      message.Msg == WM_DISPLAYCHANGE || (message.Msg == WM_SETTINGCHANGE && message.WParam == SPI_SETWORKAREA);
  if (work_area && OnWorkAreaChanged) OnWorkAreaChanged();
  TForm::WndProc(message);
}

void TfrmMessage::DragByCaption() {
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void TfrmMessage::MoreClick() {
  // The notice stays in memory until the callback has returned, also when it runs a modal window of its own.
  const std::function<void()> callback = OnMore_;
  const TAliveGuard alive(*this);
  in_link_ = true;
  Close();
  if (alive && callback) callback();
  if (alive) Release();
}

}  // namespace quorvel
