/*
 * Builds a borderless window with a frame, title bar and buttons of its own, and leaves the moving
 * and sizing to Windows by sending it system commands. The constructor makes the controls,
 * FormCreate fits them to the settings of the finished window, and FormCreate, DoShow, DoClose and
 * FormDestroy each call a hook for derived windows. The fields frame_mouse_down_, maximized_ and
 * last_toggle_tick_ carry the state between the mouse handlers and decide whether a press sizes,
 * moves or does nothing. The base hook for showing applies the language file over the captions set
 * before.
 */
#include "windows/form_base/module_form_base.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/ini_file.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/message_window.h"
#include "platform/this_module.h"
#include "toolkit/application.h"
#include "toolkit/icon.h"
#include "windows/form_base/frame_geometry.h"
#include "windows/form_base/localize.h"
#include "windows/pictures/pictures.h"

namespace quorvel {
namespace {

constexpr int kFrameMargin = 10;
// Between the icon and the title's text.
constexpr int kTitleGap = 4;
// A press on the title this soon after a maximize or restore is the second click of a double click, not a drag.
constexpr DWORD kToggleQuietMs = 200;

void LoadButtonPictures(TBmpButton& button, const pictures::TButtonStates& states) {
  TButtonBitmaps& bitmaps = button.Bitmaps();
  bitmaps.SetTransparentColor(clFuchsia);
  TBitmap up;
  up.LoadFromResourceName(states.Up);
  bitmaps.SetUp(up);
  TBitmap hot;
  hot.LoadFromResourceName(states.Hot);
  bitmaps.SetHot(hot);
  TBitmap down;
  down.LoadFromResourceName(states.Down);
  bitmaps.SetDown(down);
}

TRect WorkAreaOf(HWND window) {
  // The structure's size must be filled in, or GetMonitorInfoW fails.
  MONITORINFO info{sizeof(info)};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return TRect::From(info.rcWork);
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return TRect::From(area);
}

}  // namespace

Tfrm_ModuleFormBase::Tfrm_ModuleFormBase(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("frm_ModuleFormBase");
  SetCaption("frm_ModuleFormBase");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons(biMaximize);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetPosition(TPosition::poScreenCenter);
  SetKeyPreview(true);
  Font().SetName("宋体");
  Font().SetHeight(-12);
  SetClientSize(465, 252);

  sc_Container = &Make<TW7Container>(*this);
  sc_Container->SetName("sc_Container");
  sc_Container->SetParent(this);
  sc_Container->SetAlign(TAlign::alClient);
  sc_Container->SetFrameWidth(2);
  sc_Container->SetColor(0x999999);
  sc_Container->SetTabOrder(0);
  // A press only sets the flag; the sizing starts with the next move inside a zone, in
  // TrackFrameSizing.
  sc_Container->OnMouseDown = [this](TComponent&, TMouseButton, TShiftState, int, int) { frame_mouse_down_ = true; };
  sc_Container->OnMouseUp = [this](TComponent&, TMouseButton, TShiftState, int, int) { frame_mouse_down_ = false; };
  sc_Container->OnMouseMove = [this](TComponent&, TShiftState, int x, int y) { FrameMouseMove(x, y); };
  sc_Container->OnEnter = [this](TComponent&) {
    // OnEnter brings no coordinates, so the cursor is asked and turned into the container's own.
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint point = sc_Container->ScreenToClient({cursor.x, cursor.y});
    FrameMouseMove(point.X, point.Y);
  };

  pl_Title = &Make<TW7Panel>(*this);
  pl_Title->SetName("pl_Title");
  pl_Title->SetParent(sc_Container);
  pl_Title->SetHeight(21);
  pl_Title->SetAlign(TAlign::alTop);
  pl_Title->SetBevelOuter(TBevelCut::bvNone);
  pl_Title->SetBorderSides(0);
  pl_Title->SetVisualStyle(TVisualStyle::vsGradient);
  pl_Title->SetGradientColorStop(0xC1C1C1);
  pl_Title->SetAlignment(TAlignment::taLeftJustify);
  pl_Title->SetCaption("   ModuleFormBase");
  pl_Title->SetParentFont(false);
  pl_Title->Font().SetName("宋体");
  pl_Title->Font().SetHeight(-12);
  pl_Title->Font().SetStyle(fsBold);
  pl_Title->SetParentColor(true);
  pl_Title->OnDblClick = [this](TComponent&) { bt_MaxClick(); };
  pl_Title->OnMouseDown = [this](TComponent&, TMouseButton, TShiftState, int, int) { pl_TitleMouseDown(); };

  pl_Container = &Make<TW7Panel>(*this);
  pl_Container->SetName("pl_Container");
  pl_Container->SetParent(sc_Container);
  pl_Container->SetAlign(TAlign::alClient);
  pl_Container->SetBevelOuter(TBevelCut::bvNone);
  pl_Container->SetFlated(true);
  pl_Container->SetColor(clWhite);
  pl_Container->SetBorderColor(clWhite);

  img_AppIcon = &Make<TImage>(*this);
  img_AppIcon->SetName("img_AppIcon");
  img_AppIcon->SetParent(pl_Title);
  img_AppIcon->SetBounds(4, 2, 16, 16);
  img_AppIcon->SetTransparent(true);

  // bt_Max carries the restore picture and bt_Max2 the maximize picture; both lie at 420, and
  // bt_MaxClick swaps which one shows.
  const struct {
    TBmpButton** button;
    const char* name;
    int left;
    const pictures::TButtonStates* states;
    bool visible;
    bool focus_rect;
  } buttons[] = {
      {&bt_Help, "bt_Help", 377, &pictures::kTitleHelp, false, false},
      {&bt_Min, "bt_Min", 400, &pictures::kTitleMin, false, false},
      {&bt_Max, "bt_Max", 420, &pictures::kTitleRestore, true, true},
      {&bt_Max2, "bt_Max2", 420, &pictures::kTitleMax, false, false},
      {&bt_Close, "bt_Close", 440, &pictures::kTitleClose, true, false},
  };
  for (const auto& entry : buttons) {
    TBmpButton& button = Make<TBmpButton>(*this);
    *entry.button = &button;
    button.SetName(entry.name);
    button.SetParent(pl_Title);
    button.SetBounds(entry.left, 1, 18, 18);
    button.SetAnchors(akTop | akRight);
    button.SetVisible(entry.visible);
    button.SetShowFocus(entry.focus_rect);
    button.SetTabStop(false);
    LoadButtonPictures(button, *entry.states);
  }
  bt_Min->OnClick = [this](TComponent&) { Hide(); };
  bt_Max->OnClick = [this](TComponent&) { bt_MaxClick(); };
  bt_Max2->OnClick = [this](TComponent&) { bt_MaxClick(); };
  bt_Close->OnClick = [this](TComponent&) { Close(); };
  EndLoading();
}

Tfrm_ModuleFormBase::~Tfrm_ModuleFormBase() = default;

// Has to run after the constructors, since it reads what a derived one may have changed:
// TfrmFrimInfo sets the border icons to 0, which hides the four buttons below and leaves bt_Close
// alone.
void Tfrm_ModuleFormBase::FormCreate() {
  if (const HICON icon = Application().Icon()) {
    // A copy of our own: the application keeps its icon as it is.
    const HICON small_icon = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, 0));
    if (small_icon) img_AppIcon->Picture().SetGraphic(std::make_unique<TIcon>(small_icon));
  }
  // Whatever the title's blanks, its text never runs under the icon.
  const bool has_icon = img_AppIcon->Picture().Graphic() != nullptr;
  pl_Title->SetCaptionIndent(has_icon ? img_AppIcon->Left() + img_AppIcon->Width() + kTitleGap : 0);
  frame_mouse_down_ = false;
  maximized_ = false;
  bt_Help->SetVisible(BorderIcons() & biHelp);
  bt_Min->SetVisible(BorderIcons() & biMinimize);
  // Both show at first, and DoShow settles which one lies on top; from the first toggle on only
  // one of them is visible.
  bt_Max->SetVisible(BorderIcons() & biMaximize);
  bt_Max2->SetVisible(BorderIcons() & biMaximize);
  WindowCreated();
}

void Tfrm_ModuleFormBase::FormDestroy() noexcept {
  if (destroyed_) return;
  // Set before the hook runs, so that a second call, or one from within the hook, does nothing.
  destroyed_ = true;
  // It runs under a destructor or just before one, and the window goes whatever it says: what fails here is
  // reported like any other error of a handler.
  try {
    WindowDestroying();
  } catch (...) {
    ReportCurrentException();
  }
}

void Tfrm_ModuleFormBase::WindowCreated() {
  const bool has_icon = img_AppIcon->Picture().Graphic() != nullptr;
  SetTitleText((has_icon ? "    " : " ") + Trim(pl_Title->Caption()));
}

void Tfrm_ModuleFormBase::WindowShowing() {
  Localize();
}

void Tfrm_ModuleFormBase::DoShow() {
  // The maximize button lies in front of the restore button in its place, whatever order the windows were made in.
  bt_Max2->BringToFront();
  WindowShowing();
  TForm::DoShow();
}

void Tfrm_ModuleFormBase::DoClose(TCloseAction& action) {
  WindowClosing();
  TForm::DoClose(action);
}

void Tfrm_ModuleFormBase::KeyDown(WORD& key, TShiftState shift) {
  TForm::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void Tfrm_ModuleFormBase::SetTitleCaption(const std::string& text) {
  SetTitleText("   " + (IsBlankText(text) ? Application().Title() : text));
}

// Keeps the width of the leading blanks where the font draws a blank narrower than half its
// height. With a height of -12 a blank is meant to be 6 pixels: 4 blanks are 24, and if one
// measures 3, (24 + 3 - 1) / 3 = 8 are written. The number never falls below what came in.
void Tfrm_ModuleFormBase::SetTitleText(const std::string& text) {
  // In a text without any other character the search gives npos, and min turns that into the
  // text's length, so that substr below stays in range.
  const size_t blanks = std::min(text.find_first_not_of(' '), text.size());
  size_t wanted = blanks;
  if (blanks > 0) {
    TFont& font = pl_Title->Font();
    // A blank of the designed font is half as wide as the font is high.
    const int designed = std::abs(font.Height()) / 2;
    const WindowDC screen(nullptr);
    TCanvas canvas;
    canvas.SetHandle(screen.Get());
    canvas.Font().Assign(font);
    const int blank = canvas.TextWidth(" ");
    canvas.SetHandle(nullptr);
    if (blank > 0) wanted = std::max(wanted, (blanks * designed + blank - 1) / blank);
  }
  pl_Title->SetCaption(std::string(wanted, ' ') + text.substr(blanks));
}

void Tfrm_ModuleFormBase::Localize() {
  const std::filesystem::path path = GetProgramFilePath().parent_path() / "Lang" / "Form.ini";
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // file, and the captions stay.
  if (!std::filesystem::exists(path, error)) return;
  const IniFile file(path);
  const std::string section = ClassName();
  if (!file.HasSection(section)) return;
  if (auto caption = LocalizedValue(file, section, "Caption")) SetCaption(*caption);
  if (auto title = LocalizedValue(file, section, "Title")) SetTitleText(*title);
  LocalizeComponents(*this, file);
}

bool Tfrm_ModuleFormBase::InheritsFromClassName(const TComponent& component, const std::string& class_name) {
  return component.InheritsFrom(class_name);
}

void Tfrm_ModuleFormBase::pl_TitleMouseDown() {
  // A maximized window is not dragged. The unsigned difference stays right when the tick counter
  // wraps after some 49.7 days.
  if (maximized_ || GetTickCount() - last_toggle_tick_ < kToggleQuietMs) return;
  // The capture is let go first, so that the system can track the mouse itself while it carries
  // out the command.
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void Tfrm_ModuleFormBase::bt_MaxClick() {
  LockWindowUpdate(GetDesktopWindow());
  // The guard stands before the first return, so the screen is unlocked on each way out, also when
  // the window may not be maximized.
  const ScopeExit unlock([] { LockWindowUpdate(nullptr); });
  // Needed besides the hidden buttons: a double click on the title comes here too.
  if (!(BorderIcons() & biMaximize)) return;
  if (!maximized_) {
    bt_Max->Show();
    // Has to be read before SetBounds, or the way back would lead to the maximized size.
    saved_bounds_ = BoundsRect();
    const TRect area = frame_geometry::MaximizedBounds(WorkAreaOf(Handle()));
    SetBounds(area.Left, area.Top, area.Width(), area.Height());
  } else {
    bt_Max->Hide();
    SetBounds(saved_bounds_.Left, saved_bounds_.Top, saved_bounds_.Width(), saved_bounds_.Height());
  }
  maximized_ = !maximized_;
  bt_Max2->SetVisible(!bt_Max->Visible());
  last_toggle_tick_ = GetTickCount();
}

void Tfrm_ModuleFormBase::FrameMouseMove(int x, int y) {
  if (!maximized_ && (BorderIcons() & biMaximize)) {
    TrackFrameSizing(*sc_Container, x, y, kFrameMargin);
  } else {
    sc_Container->SetCursor(crDefault);
  }
}

void Tfrm_ModuleFormBase::TrackFrameSizing(TControl& control, int x, int y, int margin) {
  const auto zone = frame_geometry::SizingZone(x, y, control.Width(), control.Height(), margin);
  if (!zone) return;
  control.SetCursor(zone->Cursor);
  if (!frame_mouse_down_) return;
  // Cleared before the command goes out: the system handles the rest of the drag, and the
  // container may not see the button go up, which would let a later move without a press start
  // another sizing.
  frame_mouse_down_ = false;
  ReleaseCapture();
  TWinControl* window = control.Parent() ? control.Parent() : this;
  SendMessageW(window->Handle(), WM_SYSCOMMAND, zone->Command, 0);
}

void Tfrm_ModuleFormBase::WndProc(TMessage& message) {
  // Done before the base class handles the release, while the derived object is whole, so that the
  // virtual WindowDestroying still reaches its override.
  if (message.Msg == CM_RELEASE) FormDestroy();
  TForm::WndProc(message);
  // SetBounds can bring on another WM_SIZE; by then both sides have reached the minimum, so it
  // ends there. A window of 250 x 400 becomes 300 x 400.
  if (message.Msg == WM_SIZE && (Width() < frame_geometry::kMinWidth || Height() < frame_geometry::kMinHeight)) {
    const TSize size = frame_geometry::LimitedSize(Width(), Height());
    SetBounds(Left(), Top(), size.Width, size.Height);
  }
}

}  // namespace quorvel
