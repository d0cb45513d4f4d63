#include "windows/browse_form/browse_form.h"

#include <map>
#include <utility>

#include "base/scope_exit.h"
#include "base/text.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

// The frames that are open, by the name of the window they show: the link of a notice that came after a frame
// opened would otherwise open another frame over it at every click.
std::map<std::string, TfrmBrowseForm*>& OpenFrames() {
  static std::map<std::string, TfrmBrowseForm*> frames;
  return frames;
}

}  // namespace

TfrmBrowseForm::TfrmBrowseForm(TComponent* owner, IModuleHost& host) : Tfrm_ModuleFormBase(owner), host_(host) {
  BeginLoading();
  SetName("frmBrowseForm");
  SetText("浏览窗口");
  SetClientSize(kWidth, kHeight);
  pl_Title->SetCaption("   浏览窗口");
  SetPosition(TPosition::poScreenCenter);
  EndLoading();
}

void TfrmBrowseForm::WindowDestroying() {
  EmbeddedForm_.reset();
  Tfrm_ModuleFormBase::WindowDestroying();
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
    if (GetParent(window) != pl_Container->Handle()) ::SetParent(window, pl_Container->Handle());
    ShowWindow(window, SW_SHOWMAXIMIZED);
    // A maximized child fills its parent; the size is set as well, so that the window's own layout follows.
    RECT client{};
    GetClientRect(pl_Container->Handle(), &client);
    EmbeddedForm_->SetBounds(0, 0, client.right, client.bottom);
  } catch (const std::exception&) {
    // A window that refuses to be framed is shown as it is.
  }
  EmbeddedForm_->SetVisible(true);
}

void TfrmBrowseForm::Resize() {
  Tfrm_ModuleFormBase::Resize();
  FitEmbedded();
}

void ShowModuleForm(IModuleHost& host, const std::string& name, const std::string& caption, int height, int width,
                    bool no_border_icons) {
  if (!host.FindFormClass(name)) return;
  const std::string key = LowerCase(name);
  if (const auto open = OpenFrames().find(key); open != OpenFrames().end()) {
    // The frame that shows it already comes to the front.
    SetForegroundWindow(open->second->Handle());
    return;
  }
  const auto frame = MakeModuleForm<TfrmBrowseForm>(host);
  OpenFrames()[key] = frame.get();
  const ScopeExit forget([&key] { OpenFrames().erase(key); });
  frame->EmbedForm(name);
  frame->SetTitleCaption(caption);
  if (height != 0) frame->SetHeight(height);
  if (width != 0) frame->SetWidth(width);
  if (no_border_icons) {
    frame->SetBorderIcons(0);
    frame->bt_Max->SetVisible(false);
    frame->bt_Max2->SetVisible(false);
  }
  frame->ShowModal();
}

}  // namespace quorvel
