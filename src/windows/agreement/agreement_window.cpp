/*
 * Builds the agreement form in code and turns its modal result into a yes or no. ShowAgreement
 * makes the form, replaces the constructor's default title with the caller's caption and blocks
 * until a button closes it. Between the two, WindowCreated chooses the page that the view loads.
 */
#include "windows/agreement/agreement_window.h"

#include <filesystem>

#include "base/encoding.h"
#include "base/text.h"
#include "windows/pictures/pictures.h"

namespace quorvel {

Tfrm_InMarketProtocol::Tfrm_InMarketProtocol(TComponent* owner, IModuleHost& host)
    : Tfrm_ModuleFormBase(owner), host_(host) {
  BeginLoading();
  SetName("frm_InMarketProtocol");
  SetClientSize(777, 525);
  SetTitleText("   入市协议");

  img_Button = &Make<TImageList>(*this, 16, 16);
  img_Button->SetName("img_Button");
  // The order here fixes the image indices: the OK picture becomes 0 and the cancel picture 1,
  // which the last column of the button table below refers to.
  for (const wchar_t* picture : {pictures::kButtonOk, pictures::kButtonCancel}) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(picture);
    img_Button->AddMasked(bitmap, clFuchsia);
  }

  UiPanel1 = &Make<TW7Panel>(*this);
  UiPanel1->SetName("UiPanel1");
  UiPanel1->SetParent(pl_Container);
  UiPanel1->SetHeight(37);
  UiPanel1->SetAlign(TAlign::alBottom);
  UiPanel1->SetBevelOuter(TBevelCut::bvNone);
  UiPanel1->SetFlated(true);
  UiPanel1->SetBorderSides(sdTop);
  UiPanel1->SetBorderColor(0xC8C8C8);
  UiPanel1->SetColor(clWhite);

  W7Container1 = &Make<TW7Container>(*this);
  W7Container1->SetName("W7Container1");
  W7Container1->SetParent(pl_Container);
  W7Container1->SetAlign(TAlign::alClient);
  W7Container1->SetFrameWidth(2);
  W7Container1->SetColor(clWhite);

  wb1 = &Make<TWebView>(*this);
  wb1->SetName("wb1");
  wb1->SetParent(W7Container1);
  wb1->SetAlign(TAlign::alClient);

  const struct {
    TW7BitBtn** button;
    const char* name;
    int left;
    const char* caption;
    TModalResult result;
    int picture;
  } buttons[] = {
      {&bt_OK, "bt_OK", 546, "同意(&X)", mrOk, 0},
      {&bt_Cancel, "bt_Cancel", 639, "取消 Esc", mrCancel, 1},
  };
  // Each pass also stores the new button in its member through the pointer in the table, so bt_OK
  // and bt_Cancel are null until this loop has run.
  for (const auto& spec : buttons) {
    TW7BitBtn& button = Make<TW7BitBtn>(*this);
    *spec.button = &button;
    button.SetName(spec.name);
    button.SetParent(UiPanel1);
    button.SetBounds(spec.left, 7, 80, 25);
    button.SetAnchors(akTop | akRight);
    button.SetCaption(spec.caption);
    button.SetModalResult(spec.result);
    button.SetFrameColor(0x636363);
    button.SetFrameHotColor(0xFFB417);
    button.SetColor(clWindow);
    button.SetImages(img_Button);
    button.SetImageIndex(spec.picture);
    button.SetTabStop(true);
  }
  bt_OK->SetDefault(true);
  bt_Cancel->SetCancel(true);
  SetActiveControl(wb1);
  EndLoading();
}

// The blank page comes first, so the view has a document even when neither source below yields
// one. A configured address wins and the local file is then not looked at. The error_code overload
// of exists makes a failed look-up count as a missing file instead of throwing.
void Tfrm_InMarketProtocol::WindowCreated() {
  wb1->Navigate("about:blank");
  const std::string address = host_.GetSystemParams().AgreementURL;
  if (!IsBlankText(address)) {
    wb1->Navigate(address);
    return;
  }
  const std::filesystem::path page = host_.GetAppPath() / "Agreement.html";
  std::error_code error;
  if (std::filesystem::exists(page, error)) wb1->Navigate(PathToText(page));
}

bool ShowAgreement(IModuleHost& host, const std::string& caption) {
  auto form = MakeModuleForm<Tfrm_InMarketProtocol>(host);
  form->SetCaption(caption);
  form->SetTitleText("   " + caption);
  // A result other than mrOk, such as that of the cancel button, counts as a refusal.
  return form->ShowModal() == mrOk;
}

}  // namespace quorvel
