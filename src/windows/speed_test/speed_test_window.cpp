/*
 * Builds and runs the speed-test form. The constructor makes the controls, WindowCreated fills the
 * grids from the host's lists and the proxy page from its file, and WindowShowing makes the
 * checker. A click on the test button stores the proxy page, hands the active page's servers to
 * the checker and starts the timer, whose ticks copy the results into the tested grid until the
 * scan ends. The proxy page is stored again on closing, or in WindowDestroying when no close came
 * first. The checker belongs to the form and is freed before the base class takes the window down.
 */
#include "windows/speed_test/speed_test_window.h"

#include <commctrl.h>

#include <algorithm>

#include "base/text.h"
#include "controls/panel.h"
#include "core/module_context.h"
#include "platform/proxy_settings.h"
#include "platform/system_error.h"
#include "toolkit/image.h"
#include "toolkit/message_loop.h"
#include "windows/button_panel.h"
#include "windows/pictures/pictures.h"
#include "windows/speed_test/raised_label.h"

namespace quorvel {
namespace {

using namespace speed_test;

constexpr TColor kPageHeaderColor = 0xE7E7E7;
constexpr TColor kFixedColor = 0xA29584;
constexpr TColor kGroupColor = 0x646264;
constexpr TColor kTitleGreen = 0x008000;

template <typename Control>
Control& Place(TComponent& owner, TWinControl& parent, const char* name, int left, int top, int width, int height) {
  auto& control = Make<Control>(owner);
  control.SetName(name);
  control.SetParent(&parent);
  control.SetBounds(left, top, width, height);
  return control;
}

std::unique_ptr<TBitmap> ResourcePicture(const wchar_t* name) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(name);
  return bitmap;
}

// A page's heading: a grey strip with a bullet and a caption, a line under it.
TW7Panel& PageHeader(TComponent& owner, TWinControl& parent, const std::string& name, const std::string& image,
                     const char* caption) {
  auto& header = Place<TW7Panel>(owner, parent, name.c_str(), 8, 5, 457, 20);
  header.SetFlated(true);
  header.SetBorderSides(sdBottom);
  header.SetBorderColor(0xC8C8C8);
  header.SetBevelOuter(TBevelCut::bvNone);
  header.SetColor(kPageHeaderColor);
  header.SetAlignment(TAlignment::taLeftJustify);
  // The caption's own blank and ideographic space leave the room for the bullet.
  header.SetCaption(caption);
  auto& bullet = Place<TImage>(owner, header, image.c_str(), 5, 7, 7, 7);
  bullet.Picture().SetGraphic(ResourcePicture(pictures::kBullet));
  return header;
}

}  // namespace

TfrmTestSpeed::TfrmTestSpeed(TComponent* owner, IModuleHost& host) : Tfrm_ModuleFormBase(owner), host_(host) {
  BeginLoading();
  SetName("frmTestSpeed");
  SetCaption("测速");
  SetBorderIcons(0);
  SetClientSize(525, 312);
  pl_Title->SetCaption("   测速");
  TWinControl& client = *pl_Container;
  BuildTop(client);
  BuildButtons(client);
  PageControl = &Place<TPageControl>(*this, client, "PageControl", 0, 0, 525, 200);
  PageControl->SetAlign(TAlign::alClient);
  PageControl->SetTabWidth(78);
  PageControl->OnChange = [this](TComponent&) { PageControlChange(); };
  // The sheets are made in the order of kServerPages with the proxy sheet last, so a page's index
  // is also its place in Grids, and the proxy page's index is kProxyPage. The handlers rely on
  // this.
  for (int page = 0; page < static_cast<int>(kServerPages.size()); ++page) BuildServerPage(page);
  BuildProxyPage();
  Timer = &Make<TTimer>(*this);
  Timer->SetName("Timer");
  Timer->SetEnabled(false);
  Timer->SetInterval(kRefreshMs);
  Timer->OnTimer = [this](TComponent&) { TimerTimer(); };
  EndLoading();
}

TfrmTestSpeed::~TfrmTestSpeed() = default;

void TfrmTestSpeed::BuildTop(TWinControl& parent) {
  auto& top = Place<TPanel>(*this, parent, "PnlTop", 0, 0, 525, 46);
  top.SetAlign(TAlign::alTop);
  top.SetBevelOuter(TBevelCut::bvNone);
  top.SetColor(clWhite);
  // The groove under the banner: a shadow line over a light one.
  for (const TColor color : {clBtnHighlight, clBtnShadow}) {
    auto& line = Place<TPanel>(*this, top, "", 0, 45, 525, 1);
    line.SetBevelOuter(TBevelCut::bvNone);
    line.SetColor(color);
    line.SetAlign(TAlign::alBottom);
  }
  auto& logo = Place<TImage>(*this, top, "ImgLogo", 0, 0, 525, 46);
  logo.SetAlign(TAlign::alClient);
  logo.SetStretch(true);
  logo.Picture().SetGraphic(ResourcePicture(pictures::kSpeedBanner));
  auto& kind = Place<TRaisedLabel>(*this, top, "lblFormKind", 15, 9, 200, 22);
  kind.SetTransparent(true);
  kind.Font().SetName("宋体");
  kind.Font().SetHeight(-19);
  kind.Font().SetStyle(fsBold);
  kind.Font().SetColor(kTitleGreen);
  kind.SetCaption("服务器速度测试");
  auto& sub = Place<TLabel>(*this, top, "lblFormSubKind", 15, 30, 480, 14);
  sub.SetTransparent(true);
  sub.SetCaption("(多个服务器地址时，登录时会在两个速度相近的当中随机选择一个)");
  sub.SetVisible(false);
}

void TfrmTestSpeed::BuildButtons(TWinControl& parent) {
  TW7Panel& bottom = MakeButtonPanel(*this, parent, 525);
  // The two buttons stand 86 apart and are 76 wide, which leaves a gap of 10: this one starts at
  // 525 - 172 - 6 = 347, the other at 433.
  bt_OK = &MakeStripButton(*this, bottom, "bt_OK", "测速(&X)", 525 - 2 * 86 - 6, 6, 76);
  bt_Cancel = &MakeStripButton(*this, bottom, "bt_Cancel", "返回Esc", 525 - 86 - 6, 6, 76);
  bt_OK->OnClick = [this](TComponent&) { bt_OKClick(); };
  bt_Cancel->SetCancel(true);
  // The modal result ends ShowModal, so this button needs no click handler.
  bt_Cancel->SetModalResult(mrCancel);
}

void TfrmTestSpeed::BuildServerPage(int index) {
  const TServerPage& page = kServerPages[index];
  auto& sheet = Make<TTabSheet>(*this);
  // Sheet names count from 1 and heading names from 2: index 0 gives "TabSheet1" and "UiPanel2".
  // The proxy page goes on with "TabSheet6" and "UiPanel7".
  sheet.SetName("TabSheet" + std::to_string(index + 1));
  sheet.SetCaption(page.TabCaption);
  sheet.SetPageControl(PageControl);
  PageHeader(*this, sheet, "UiPanel" + std::to_string(index + 2), page.ImageName, page.HeaderCaption);
  auto& grid = Place<TStringGrid>(*this, sheet, page.GridName, 8, 26, 456, 170);
  grid.SetColor(clWhite);
  grid.SetFixedColor(kFixedColor);
  grid.SetFixedCols(0);
  grid.SetFixedRows(1);
  grid.SetRowCount(kLeastRows);
  // With default drawing off, DrawServerCell has to paint each cell's background as well as its
  // text.
  grid.SetDefaultDrawing(false);
  grid.OnDrawCell = [this, &grid](TComponent&, int col, int row, const TRect& rect, TGridDrawState state) {
    DrawServerCell(grid, col, row, rect, state);
  };
  Grids[index] = &grid;
}

void TfrmTestSpeed::BuildProxyPage() {
  auto& sheet = Make<TTabSheet>(*this);
  sheet.SetName("TabSheet6");
  sheet.SetCaption("代理设置 ");
  sheet.SetPageControl(PageControl);
  TW7Panel& header = PageHeader(*this, sheet, "UiPanel7", "Image6", "");
  header.SetCaption(" 　");
  // The check box stands in for this heading's caption. It starts at 22, clear of the bullet,
  // which ends at 5 + 7 = 12.
  ChkProxy = &Place<TCheckBox>(*this, header, "ChkProxy", 22, 2, 220, 16);
  ChkProxy->SetColor(kPageHeaderColor);
  ChkProxy->SetCaption("通过以下代理服务器访问");
  ChkProxy->OnClick = [this](TComponent&) { ChkProxyClick(); };

  // As high as the page leaves room for below the heading, so that its bottom edge shows.
  GroupBox = &Place<TGroupBox>(*this, sheet, "GroupBox", 8, 30, 426, 164);
  GroupBox->SetFrameColor(kGroupColor);
  GroupBox->SetColor(clWhite);
  TGroupBox& group = *GroupBox;
  auto label = [&](const char* name, int left, int top, int width, const char* caption) {
    TLabel& made = Place<TLabel>(*this, group, name, left, top, width, 14);
    made.SetTransparent(true);
    made.SetCaption(caption);
  };
  label("lblSocksHost", 16, 28, 80, "服务器地址：");
  txtServerIP = &Place<TIPEdit>(*this, group, "txtServerIP", 100, 23, 152, 22);
  txtServerIP->OnChange = [this](TComponent&) { address_edited_ = true; };
  label("lblSocksPort", 268, 28, 40, "端口：");
  txtServerPort = &Place<TSpinEdit>(*this, group, "txtServerPort", 310, 23, 90, 22);
  txtServerPort->SetMinValue(kLowestPort);
  txtServerPort->SetMaxValue(kHighestPort);
  // A kind's position here is the SocksType that is read and stored, so reordering the list would
  // change what existing settings mean.
  static constexpr const char* kKinds[] = {"SOCK4", "SOCK4A", "SOCK5", "HTTP 1.1"};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "RadSock" + std::to_string(i + 1);
    RadSock[i] = &Place<TRadioButton>(*this, group, name.c_str(), 16 + i * 96, 60, 90, 18);
    RadSock[i]->SetCaption(kKinds[i]);
  }
  // This choice stands when the loaded type lies outside 0 to 3, since LoadProxyPage then checks
  // no button.
  RadSock[2]->SetChecked(true);
  ChkID = &Place<TCheckBox>(*this, group, "ChkID", 16, 92, 150, 18);
  ChkID->SetCaption("需要身份验证");
  ChkID->OnClick = [this](TComponent&) { ChkIDClick(); };
  label("lblSocksUsername", 16, 128, 80, "用户名：");
  txtUser = &Place<TSystemEdit>(*this, group, "txtUser", 100, 123, 120, 22);
  label("lblSocksPassword", 236, 128, 50, "密码：");
  txtPass = &Place<TSystemEdit>(*this, group, "txtPass", 280, 123, 120, 22);
  txtPass->SetPasswordChar(L'*');
  GroupBox->SetEnabled(false);
}

void TfrmTestSpeed::WindowCreated() {
  Tfrm_ModuleFormBase::WindowCreated();
  // The columns have to be set up before the lists are loaded, because clearing goes by the grid's
  // column count and filling writes up to column 4.
  for (TStringGrid* grid : Grids) SetupGrid(*grid);
  for (int page = 0; page < static_cast<int>(Grids.size()); ++page) LoadServerList(page);
  PageControl->SetActivePageIndex(0);
  LoadProxyPage();
  // The headings and grids take the width that the pages have right of the tabs.
  for (int page = 0; page < PageControl->PageCount(); ++page) {
    TTabSheet& sheet = *PageControl->Pages(page);
    for (int i = 0; i < sheet.ControlCount(); ++i) {
      TControl& control = *sheet.Controls(i);
      if (control.Is<TStringGrid>() || control.Is<TW7Panel>()) {
        // Taking the left margin off twice leaves an equal one on the right: with Left at 8, a
        // sheet 473 wide gives a control 457 wide. The anchors then keep both margins when the
        // sheet is resized. The proxy page's group box is neither type and keeps its own width.
        control.SetWidth(sheet.ClientWidth() - 2 * control.Left());
        control.SetAnchors(akLeft | akTop | akRight);
      }
    }
  }
}

void TfrmTestSpeed::WindowShowing() {
  Tfrm_ModuleFormBase::WindowShowing();
  // Each showing replaces whatever checker was there. The checker is given the window's handle, so
  // the window must exist by now.
  checker_ = std::make_unique<THostRespondCheck>();
  checker_->SetOwnerWindow(Handle());
}

void TfrmTestSpeed::SetChecker(std::unique_ptr<THostRespondCheck> checker) {
  // The checker must not be null, as it is used at once. Call this after the window is shown, or
  // WindowShowing puts its own checker in its place.
  checker_ = std::move(checker);
  checker_->SetOwnerWindow(Handle());
}

void TfrmTestSpeed::WindowClosing() {
  Tfrm_ModuleFormBase::WindowClosing();
  StoreProxySettings();
  // Reached whether the file was written or the failure was told, so WindowDestroying does not
  // store the same page a second time.
  stored_on_close_ = true;
}

void TfrmTestSpeed::WindowDestroying() {
  // Under the form's deleter: what fails here is told, or at worst dropped, and never thrown.
  try {
    // The page is read from its controls, so it has to be stored before the base class takes the
    // window down.
    if (!stored_on_close_) StoreProxySettings();
  } catch (...) {
  }
  // The timer stops before the checker goes, as its ticks poll the checker.
  Timer->SetEnabled(false);
  // Freeing the checker cuts the running checks short; it waits only briefly for their threads.
  checker_.reset();
  Tfrm_ModuleFormBase::WindowDestroying();
}

TStringGrid* TfrmTestSpeed::ActiveGrid() const {
  const int page = PageControl->ActivePageIndex();
  return page >= 0 && page < static_cast<int>(Grids.size()) ? Grids[page] : nullptr;
}

void TfrmTestSpeed::SetupGrid(TStringGrid& grid) {
  // The qualified name is needed: inside the class, a plain SetupGrid finds this member and hides
  // the free function.
  quorvel::SetupGrid(grid, host_.GetSystemParams().Dictionary);
}

void TfrmTestSpeed::ClearGrid(TStringGrid& grid, bool all) {
  // The page is recovered from the grid's place in Grids. A grid that is not among them yields 5,
  // which has no list and counts as 0 servers.
  const auto page = std::find(Grids.begin(), Grids.end(), &grid) - Grids.begin();
  const TServerList* list = GetServerList(host_, static_cast<int>(page));
  quorvel::ClearGrid(grid, all, list ? static_cast<int>(list->size()) : 0);
}

void TfrmTestSpeed::LoadServerList(int page) {
  ClearGrid(*Grids[page], true);
  FillServerGrid(*Grids[page], GetServerList(host_, page));
}

void TfrmTestSpeed::LoadProxyPage() {
  const TProxyPage page = quorvel::LoadProxyPage(kProxyFileName);
  ChkProxy->SetChecked(page.UseSocks);
  if (page.SocksType >= 0 && page.SocksType < 4) RadSock[page.SocksType]->SetChecked(true);
  stored_host_ = page.StoredHost;
  txtServerIP->SetIP(page.Address.value_or(0));
  // A host name, which the address control cannot hold, shows as no address rather than as 0.0.0.0.
  if (!page.Address && !IsBlankText(page.StoredHost)) SendMessageW(txtServerIP->Handle(), IPM_CLEARADDRESS, 0, 0);
  // Both the file's port and what the box made of it are kept. If the file holds 0 and the box
  // turns that into 1, a box still showing 1 stores 0 again, while any other number replaces it.
  stored_port_ = page.Port;
  txtServerPort->SetValue(page.Port);
  shown_port_ = txtServerPort->Value();
  ChkID->SetChecked(page.Auth);
  txtUser->SetText(page.Username);
  txtPass->SetText(page.Password);
  // Cleared only after the address box is filled, so that a change event raised by the filling
  // does not pass for the trader's edit.
  address_edited_ = false;
  // Brings the enabled states into line with the boxes just set; the login fields follow through
  // ChkIDClick.
  ChkProxyClick();
}

TProxyPageInput TfrmTestSpeed::ProxyPageInput() const {
  TProxyPageInput input;
  input.UseSocks = ChkProxy->Checked();
  for (int i = 0; i < 4; ++i) {
    if (RadSock[i]->Checked()) {
      input.SocksType = i;
      break;
    }
  }
  input.Address = txtServerIP->IP();
  input.AddressEdited = address_edited_;
  input.StoredHost = stored_host_;
  input.Port = txtServerPort->Value();
  // While the box shows what it made of the file's port, the file's port stays, also one that the box cannot hold.
  if (input.Port == shown_port_) input.KeptPort = stored_port_;
  input.Auth = ChkID->Checked();
  input.Username = txtUser->Text();
  input.Password = txtPass->Text();
  return input;
}

void TfrmTestSpeed::SaveProxySettings() {
  SaveProxyPage(ProxyPageInput(), kProxyFileName);
}

void TfrmTestSpeed::StoreProxySettings() {
  // Read once, before the attempt, so that the page remembered after a failure is exactly the one
  // that could not be stored.
  const TProxyPageInput page = ProxyPageInput();
  try {
    SaveProxyPage(page, kProxyFileName);
    // A success forgets the last failure, so the same trouble is told again if it comes back
    // later.
    failed_store_.reset();
  } catch (const std::exception& error) {
    const std::string cause = error.what();
    // When a test click has already told of a failure, closing with the page unchanged and the
    // same cause stays silent. A changed port, or another cause, brings a new message.
    const bool told = failed_store_ && failed_store_->Page == page && failed_store_->Cause == cause;
    // Remembered before the message is shown, so a store attempted while the box is open already
    // counts this failure as told.
    failed_store_ = TFailedStore{page, cause};
    if (told) return;
    // An application that is ending shows no more boxes.
    if (Terminated()) {
      WriteDebugText(cause);
    } else {
      ShowHostError(host_, cause);
    }
  }
}

void TfrmTestSpeed::bt_OKClick() {
  // A page that cannot be stored is still what the trader means to test with.
  StoreProxySettings();
  if (!checker_) return;
  checker_->ClearHosts();
  // This has to follow StoreProxySettings, which puts the page into ProxySettings before it tries
  // to write the file.
  checker_->SetProxySettings(ProxySettings);
  const int page = PageControl->ActivePageIndex();
  const TServerList* list = GetServerList(host_, page);
  // The proxy page and pages without servers end here, with the checker emptied but the button and
  // the timer untouched.
  if (!list || list->empty()) return;
  // The results keep going to this grid even if the trader turns to another page during the scan.
  // It cannot be null here, since only pages 0 to 4 have a list.
  tested_grid_ = ActiveGrid();
  ClearGrid(*tested_grid_, false);
  try {
    for (size_t i = 0; i < list->size(); ++i) {
      const TServerAddress address = ScanAddress((*list)[i]);
      // The key is the server's index, from which ShowScanResults finds its row: key 0 is written
      // to row 1.
      checker_->AddHost(static_cast<int32_t>(i), address.Host, address.Port);
    }
  } catch (...) {
    // The servers added so far are still tested.
  }
  // Whatever fails, the timer's first tick shows each row's state and gives the button back once nothing runs.
  std::string failure;
  try {
    checker_->StartScan();
    failure = checker_->StartFailure();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  bt_OK->SetEnabled(false);
  Timer->SetEnabled(true);
  if (!failure.empty()) ShowHostError(host_, failure);
}

void TfrmTestSpeed::TimerTimer() {
  if (!checker_) return;
  // Asked before the results are copied. If the scan ends in between, this tick still counts as
  // running and the next one copies the final states; asked afterwards, the last results could be
  // missed.
  bool done = !checker_->IsScanning();
  try {
    if (tested_grid_) ShowScanResults(*tested_grid_, *checker_, host_.GetSystemParams().Dictionary);
  } catch (const std::exception& error) {
    // No box from a timer, five times a second: the poll ends, and the scan runs out unseen.
    WriteDebugText(error.what());
    done = true;
  }
  if (done) {
    bt_OK->SetEnabled(true);
    Timer->SetEnabled(false);
  }
}

void TfrmTestSpeed::ChkProxyClick() {
  // The group is set first because ChkIDClick reads its state.
  GroupBox->SetEnabled(ChkProxy->Checked());
  // The system's address control does not grey itself with its group.
  txtServerIP->SetEnabled(ChkProxy->Checked());
  ChkIDClick();
}

void TfrmTestSpeed::ChkIDClick() {
  // The login fields need both boxes: with the proxy off they stay disabled even while
  // authentication is checked.
  const bool enabled = ChkID->Checked() && GroupBox->Enabled();
  txtUser->SetEnabled(enabled);
  txtPass->SetEnabled(enabled);
}

void TfrmTestSpeed::PageControlChange() {
  bt_OK->SetEnabled(PageControl->ActivePageIndex() != kProxyPage);
}

void TfrmTestSpeed::DrawServerCell(TStringGrid& grid, int col, int row, const TRect& rect, TGridDrawState state) {
  (void)state;
  TCanvas& canvas = grid.Canvas();
  const std::string text = grid.Cell(col, row);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  TRect cell = rect;
  const UINT reading = RightToLeftReading() ? DT_RTLREADING : 0;
  if (row == 0) {
    canvas.Brush().SetColor(kHeaderColor);
    canvas.Font().SetColor(kHeaderTextColor);
    canvas.FillRect(cell);
    // The background is painted already, so the text goes on with a clear brush and does not fill
    // a box of its own behind it.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.DrawText(text, cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER | reading);
    return;
  }
  // A selected row looks like any other.
  canvas.Brush().SetColor(clWhite);
  canvas.Font().SetColor(CellTextColor(text));
  canvas.FillRect(cell);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // The ID and name columns are drawn from the top left corner, 2 pixels in; the result columns
  // are centred. DT_NOPREFIX keeps an "&" in a server's name as a plain character instead of an
  // underline mark.
  if (col <= 1) {
    TRect corner = rect;
    corner.Left += 2;
    corner.Top += 2;
    canvas.DrawText(text, corner, DT_SINGLELINE | DT_NOPREFIX | reading);
  } else {
    canvas.DrawText(text, cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | reading);
  }
}

void ShowSpeedTest(IModuleHost& host) {
  auto form = MakeModuleForm<TfrmTestSpeed>(host);
  // Returns once the window has closed; the form's deleter then runs as the function ends and
  // leads to WindowDestroying.
  form->ShowModal();
}

}  // namespace quorvel
