#include "windows/browse_form/browse_form.h"

#include <utility>

#include "base/text.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

// The frame's client panel: a plain window that the embedded one becomes a child of.
class TBrowseContainer : public TCustomControl {
  QUORVEL_CLASS(TBrowseContainer, TCustomControl)

 public:
  explicit TBrowseContainer(TComponent* owner) : TCustomControl(owner) {}

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
  }
};

}  // namespace

TfrmBrowseForm::TfrmBrowseForm(TComponent* owner, IModuleHost& host) : TForm(owner), host_(host) {
  BeginLoading();
  SetText("   浏览窗口");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(kWidth, kHeight);
  SetKeyPreview(true);
  auto* container = new TBrowseContainer(this);
  container->SetParent(this);
  container->SetAlign(TAlign::alClient);
  pl_Container_ = container;
  EndLoading();
}

TfrmBrowseForm::~TfrmBrowseForm() {
  // The embedded window goes before the frame's own windows.
  EmbeddedForm_.reset();
}

void TfrmBrowseForm::EmbedForm(const std::string& name) {
  const TFormClass make = host_.FindFormClass(name);
  if (!make) return;
  try {
    EmbeddedForm_ = make();
  } catch (const std::exception&) {
    EmbeddedForm_.reset();
  }
  FitEmbedded();
}

void TfrmBrowseForm::FitEmbedded() {
  if (!EmbeddedForm_) return;
  try {
    const HWND window = EmbeddedForm_->Handle();
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
    if (GetParent(window) != pl_Container_->Handle()) ::SetParent(window, pl_Container_->Handle());
    ShowWindow(window, SW_SHOWMAXIMIZED);
    // A maximized child fills its parent; the size is set as well, so that the window's own layout follows.
    RECT client{};
    GetClientRect(pl_Container_->Handle(), &client);
    EmbeddedForm_->SetBounds(0, 0, client.right, client.bottom);
  } catch (const std::exception&) {
    // A window that refuses to be framed is shown as it is.
  }
  EmbeddedForm_->SetVisible(true);
}

void TfrmBrowseForm::Resize() {
  TForm::Resize();
  FitEmbedded();
}

void TfrmBrowseForm::SetTitleCaption(const std::string& caption) {
  SetText(IsBlankText(caption) ? Application().Title() : "   " + caption);
}

bool TfrmBrowseForm::DialogKey(WORD key, TShiftState shift) {
  if (key == VK_ESCAPE && shift == 0) {
    Close();
    return true;
  }
  return TForm::DialogKey(key, shift);
}

void ShowModuleForm(IModuleHost& host, const std::string& name, const std::string& caption, int height, int width,
                    bool no_border_icons) {
  if (!host.FindFormClass(name)) return;
  const auto frame = std::make_unique<TfrmBrowseForm>(nullptr, host);
  frame->EmbedForm(name);
  frame->SetTitleCaption(caption);
  if (height != 0) frame->SetHeight(height);
  if (width != 0) frame->SetWidth(width);
  if (no_border_icons) {
    frame->SetBorderIcons(0);
    frame->SetBorderStyle(TFormBorderStyle::bsSingle);
  }
  frame->ShowModal();
}

}  // namespace quorvel
