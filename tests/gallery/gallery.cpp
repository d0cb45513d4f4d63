// Every control of the library in its normal, hot, pressed and disabled states on one window, for looking at.
// A column per state, a row per control; add a row for each new control.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/bitmap_button.h"
#include "controls/bitmap_push_button.h"
#include "controls/button_edit.h"
#include "controls/container.h"
#include "controls/control_button.h"
#include "controls/flat_combo_box.h"
#include "controls/flat_memo.h"
#include "controls/gradient.h"
#include "controls/link_label.h"
#include "controls/markup.h"
#include "controls/markup_label.h"
#include "controls/move_panel.h"
#include "controls/panel.h"
#include "controls/picture_button.h"
#include "controls/push_button.h"
#include "toolkit/form.h"
#include "toolkit/gdiplus.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

// The order is the column order: AddRow takes kStates by column number and the headings take
// kStateNames by the same number, so the three lists have to change together.
enum class State { kNormal, kHot, kPressed, kDisabled };
constexpr State kStates[] = {State::kNormal, State::kHot, State::kPressed, State::kDisabled};
constexpr const char* kStateNames[] = {"正常", "悬停", "按下", "禁用"};

// Sizes are in pixels. A row of 34 holds the tallest control AddRow makes, 32, and a column of 110
// holds either one control of 90 or six small buttons of 17, which take 102.
constexpr int kRowHeight = 34;
constexpr int kLabelWidth = 150;
constexpr int kColumnWidth = 110;

// Draws a caption or a sample of its own.
class TSample : public TGraphicControl {
 public:
  // The function is kept and run again at each repaint, long after the code that made it has
  // returned, so it should capture by value whatever it draws.
  TSample(TComponent* owner, std::function<void(TCanvas&, const TRect&)> paint)
      : TGraphicControl(owner), paint_(std::move(paint)) {}

 protected:
  void Paint() override { paint_(Canvas(), ClientRect()); }

 private:
  std::function<void(TCanvas&, const TRect&)> paint_;
};

// Draws a strip of 16-pixel cells, each with the same check mark: green in cell 0, grey in the
// others. The fuchsia ground is the colour that the buttons treat as transparent.
std::unique_ptr<TBitmap> CheckGlyph(int cells) {
  auto glyph = std::make_unique<TBitmap>(16 * cells, 16);
  TCanvas& canvas = glyph->Canvas();
  canvas.Brush().SetColor(clFuchsia);
  canvas.FillRect({0, 0, glyph->Width(), 16});
  for (int cell = 0; cell < cells; ++cell) {
    canvas.Pen().SetWidth(2);
    // Canvas colours have blue in the high byte and red in the low one, so 0x2E8B22 is red 0x22,
    // green 0x8B, blue 0x2E.
    canvas.Pen().SetColor(cell == 0 ? 0x2E8B22 : 0x909090);
    const int x = cell * 16;
    // The mark is placed from the cell's left edge: in cell 1, x is 16 and the stroke goes from
    // (19, 8) by (22, 12) towards (29, 4).
    canvas.MoveTo(x + 3, 8);
    canvas.LineTo(x + 6, 12);
    canvas.LineTo(x + 13, 4);
  }
  return glyph;
}

// A title-bar close button: a cross on the transparent fuchsia, darker when pressed, on a light square when hot.
std::unique_ptr<TBitmap> CloseGlyph(TColor back, TColor cross) {
  // With clFuchsia as back, the square is the transparent colour and only the cross shows; with
  // another colour the square shows too.
  auto glyph = std::make_unique<TBitmap>(18, 18);
  TCanvas& canvas = glyph->Canvas();
  canvas.Brush().SetColor(back);
  canvas.FillRect({0, 0, 18, 18});
  canvas.Pen().SetWidth(2);
  canvas.Pen().SetColor(cross);
  canvas.MoveTo(5, 5);
  canvas.LineTo(13, 13);
  canvas.MoveTo(12, 5);
  canvas.LineTo(4, 13);
  return glyph;
}

// A mode button's face: a rounded box on the transparent olive.
std::unique_ptr<TBitmap> ModeFace(TColor fill) {
  auto face = std::make_unique<TBitmap>(40, 12);
  TCanvas& canvas = face->Canvas();
  // With red in the low byte, 0x008080 is equal red and green without blue, hence olive.
  canvas.Brush().SetColor(0x008080);
  canvas.FillRect({0, 0, 40, 12});
  canvas.Brush().SetColor(fill);
  canvas.Pen().SetColor(0xB07840);
  canvas.Rectangle({0, 0, 40, 12});
  return face;
}

// The picture button's strips: three rounded gradient frames (normal, hot, pressed), and three icons.
TPngImage ButtonStrip() {
  // One bitmap of 180 by 24 holds the three frames side by side, each 60 wide. The strip owns the
  // bitmap, and graphics only draws into it.
  TPngImage strip(new Gdiplus::Bitmap(3 * 60, 24, PixelFormat32bppARGB));
  Gdiplus::Graphics graphics(strip.get());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // GDI+ colours are written alpha, red, green, blue, the other way round from the canvas colours
  // above, so values can't be moved from one to the other unchanged. Both arrays are indexed by
  // frame.
  const Gdiplus::ARGB tops[] = {0xFFFDFDFD, 0xFFEAF4FF, 0xFFC9DDF2}, bottoms[] = {0xFFD8DCE2, 0xFFB9D6F5, 0xFF9CBDE3};
  for (int frame = 0; frame < 3; ++frame) {
    // The half-pixel inset keeps the one-pixel edge inside its own frame. Frame 1 runs from 60.5
    // to 119.5, so its outline covers 60 to 120 and doesn't bleed into the neighbours.
    const Gdiplus::RectF box(frame * 60.0f + 0.5f, 0.5f, 59.0f, 23.0f);
    Gdiplus::GraphicsPath path;
    // Each arc is a quarter of an 8-pixel circle, giving corners of radius 4. They go clockwise
    // from the top left, because the path joins one arc's end to the next one's start with a
    // straight line; another order would cross the shape. CloseFigure adds the left side.
    path.AddArc(box.X, box.Y, 8.0f, 8.0f, 180, 90);
    path.AddArc(box.GetRight() - 8, box.Y, 8.0f, 8.0f, 270, 90);
    path.AddArc(box.GetRight() - 8, box.GetBottom() - 8, 8.0f, 8.0f, 0, 90);
    path.AddArc(box.X, box.GetBottom() - 8, 8.0f, 8.0f, 90, 90);
    path.CloseFigure();
    Gdiplus::LinearGradientBrush fill(box, Gdiplus::Color(tops[frame]), Gdiplus::Color(bottoms[frame]),
                                      Gdiplus::LinearGradientModeVertical);
    graphics.FillPath(&fill, &path);
    Gdiplus::Pen edge(Gdiplus::Color(0xFF7F9DB9));
    graphics.DrawPath(&edge, &path);
  }
  return strip;
}

// Three cells of 14 pixels in the same frame order as ButtonStrip. The first two balls are alike
// and the third is darker. Each is 12 across with a margin of 1, so the ball of frame 1 starts at
// x = 15.
TPngImage IconStrip() {
  TPngImage strip(new Gdiplus::Bitmap(3 * 14, 14, PixelFormat32bppARGB));
  Gdiplus::Graphics graphics(strip.get());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  for (int frame = 0; frame < 3; ++frame) {
    Gdiplus::SolidBrush ball(Gdiplus::Color(frame == 2 ? 0xFF1E7B34 : 0xFF2E9B4A));
    graphics.FillEllipse(&ball, frame * 14 + 1, 1, 12, 12);
  }
  return strip;
}

// The constructor builds and places every control and notes it with its state or column, but
// leaves them all untouched; ApplyStates puts the states on later, once the form is shown.
// Positions follow from rows_ and left_, so the order of the Add calls decides the layout.
class TGallery : public TForm {
 public:
  TGallery() : TForm(nullptr) {
    SetCaption("控件一览");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetColor(0xF4F4F4);
    SetPosition(TPosition::poScreenCenter);
    BeginLoading();
    for (int i = 0; i < 4; ++i) AddText(kLabelWidth + i * kColumnWidth, 8, kStateNames[i], true);
    // AddRow calls the function once per column, and each call has to make a new control. Most of
    // the functions ignore the state, since ApplyStates sets it from outside.
    AddRow("按钮", [this](State) {
      auto& button = Make<TW7Button>(*this);
      button.SetCaption("确定(&O)");
      return &button;
    });
    AddRow("按钮 热框", [this](State) {
      auto& button = Make<TW7Button>(*this);
      button.SetCaption("登录");
      button.SetFrameHotTrack(true);
      button.SetFrameHotColor(0xD07A2E);
      button.SetFlatButtonColor(0xF0D9BE);
      return &button;
    });
    AddRow("按钮 方角", [this](State) {
      auto& button = Make<TW7Button>(*this);
      button.SetCaption("取消");
      button.SetRoundStyle(false);
      return &button;
    });
    AddRow("图片按钮", [this](State) {
      auto& button = Make<TW7BitBtn>(*this);
      button.SetCaption("刷新");
      // The bitmap is a temporary that is destroyed at the end of this statement.
      button.SetGlyph(*CheckGlyph(2));
      return &button;
    });
    AddRow("图片按钮 上图", [this](State) {
      auto& button = Make<TW7BitBtn>(*this);
      button.SetCaption("保存");
      button.SetGlyph(*CheckGlyph(2));
      button.SetLayout(TButtonLayout::blGlyphTop);
      button.SetMargin(-1);
      return &button;
    });
    // The functions below capture this local array by reference, which holds because AddRow runs
    // them before it returns and does not keep them.
    const TW7ControlButtonStyle styles[] = {TW7ControlButtonStyle::cbsLeft,     TW7ControlButtonStyle::cbsUp,
                                            TW7ControlButtonStyle::cbsRight,    TW7ControlButtonStyle::cbsDown,
                                            TW7ControlButtonStyle::cbsDropDown, TW7ControlButtonStyle::cbsNone};
    for (const bool flat : {false, true}) {
      // Returning a vector instead of a pointer makes AddRow set the buttons side by side within
      // one column, all with that column's state.
      AddRow(flat ? "小按钮 平面" : "小按钮", [this, &styles, flat](State state) {
        std::vector<TControl*> group;
        for (const TW7ControlButtonStyle style : styles) {
          auto& button = Make<TW7ControlButton>(*this);
          button.SetStyle(style);
          button.SetFlat(flat);
          if (style == TW7ControlButtonStyle::cbsNone) button.SetGlyph(*CheckGlyph(2));
          group.push_back(&button);
        }
        (void)state;
        return group;
      });
    }
    // These three work out their tops from rows_, so they come after the last row of the first
    // block and before rows_ is reset.
    AddGradients();
    AddMarkup();
    AddInputs();
    // Taken before rows_ goes back to 0. With the 7 rows above: 238 + 40 + 92 + 70 + 254 = 694,
    // which is where the input rows end.
    const int height = rows_ * kRowHeight + 40 + 2 * 46 + 70 + kInputsHeight;
    // The panels, labels and picture buttons stand in a second block to the right, so that all fits a screen.
    left_ = kLabelWidth + 4 * kColumnWidth + 20;
    // Rows count from the top again, now from left_ = 150 + 440 + 20 = 610.
    rows_ = 0;
    for (int i = 0; i < 4; ++i) AddText(left_ + kLabelWidth + i * kColumnWidth, 8, kStateNames[i], true);
    AddContainersLabelsAndPictureButtons();
    EndLoading();
    // The taller block decides the height. The second has 11 rows, 34 + 374 + 10 = 418, so the
    // first block's 694 wins; the width is 610 + 150 + 440 + 10 = 1210.
    SetClientSize(left_ + kLabelWidth + 4 * kColumnWidth + 10, std::max(height, 34 + rows_ * kRowHeight + 10));
  }

  void AddContainersLabelsAndPictureButtons() {
    AddRow("面板 渐变", [this](State) {
      auto& panel = Make<TW7Panel>(*this);
      panel.SetBorderSides(0);
      panel.SetVisualStyle(TVisualStyle::vsGradient);
      panel.SetGradientColorStop(0xC1C1C1);
      panel.SetAlignment(TAlignment::taLeftJustify);
      panel.SetCaption("  标题");
      panel.Font().SetStyle(fsBold);
      return &panel;
    });
    AddRow("面板 平面", [this](State) {
      auto& panel = Make<TW7Panel>(*this);
      panel.SetFlated(true);
      panel.SetRoundStyle(rtTop | rtBottom);
      panel.SetCaption("内容");
      return &panel;
    });
    AddRow("容器", [this](State) {
      auto& container = Make<TW7Container>(*this);
      container.SetFrameWidth(2);
      container.SetParentColor(false);
      container.SetColor(0x999999);
      auto& inside = Make<TW7Panel>(*this);
      // The inner panel gets its parent here because AddRow places only the control it is handed.
      // It is not in states_ either, so the state is applied to the container alone.
      inside.SetParent(&container);
      inside.SetFlated(true);
      inside.SetBorderColor(clWhite);
      inside.SetCaption("框内");
      inside.SetAlign(TAlign::alClient);
      return &container;
    });
    AddRow("拖动条", [this](State state) -> TControl* {
      // A press on it moves the whole window, so the pressed column shows it unpressed.
      auto& bar = Make<TW7MovePanel>(*this);
      // Without an alignment, and anchored left and top, the bar keeps the bounds that AddRow
      // gives it.
      bar.SetAlign(TAlign::alNone);
      bar.SetAnchors(akLeft | akTop);
      bar.SetParentColor(false);
      bar.SetColor(0x9C6B3A);
      bar.SetCaption(" 软键盘录入器");
      // ApplyStates looks this list up before it sends a press.
      if (state == State::kPressed) pressed_exempt_.push_back(&bar);
      return &bar;
    });
    AddRow("链接标签", [this](State) {
      auto& link = Make<TW7Label>(*this);
      link.SetHotLink(true);
      link.SetHotColor(0x4080FF);
      link.Font().SetColor(0xB07020);
      link.SetTransparent(true);
      link.SetCaption("入市协议");
      return &link;
    });
    AddRow("标记标签", [this](State) {
      auto& label = Make<TW7HTMLLabel>(*this);
      label.SetTransparent(true);
      label.SetCaption("<RED>Ver:</C> 2.0.1<BR><BLUE>正式版");
      label.SetWordWrap(false);
      return &label;
    });
    AddRow("位图按钮 标题", [this](State) {
      auto& button = Make<TBmpButton>(*this);
      button.Bitmaps().SetTransparentColor(clFuchsia);
      // Only this face is drawn on the transparent fuchsia; the hot and pressed ones bring a back
      // colour of their own, so their squares show.
      button.Bitmaps().SetUp(*CloseGlyph(clFuchsia, clBlack));
      button.Bitmaps().SetHot(*CloseGlyph(0xF0E0D0, 0x303030));
      button.Bitmaps().SetDown(*CloseGlyph(0xD8B898, 0x000000));
      button.SetShowFocus(false);
      return &button;
    });
    AddRow("位图按钮 模式", [this](State) {
      auto& button = Make<TBmpButton>(*this);
      // The faces are 40 by 12 while AddRow makes the button 90 by 25, so they have to be
      // stretched to fill it.
      button.SetButtonSize(TBtnSize::bszStretchToButton);
      button.SetShowFocus(false);
      button.Bitmaps().SetUp(*ModeFace(0xFFFFFF));
      button.Bitmaps().SetHot(*ModeFace(0xFFF0E0));
      button.Bitmaps().SetDown(*ModeFace(0xF0D8B8));
      button.SetCaption("普通登录");
      button.SetHotFontColor(0xD07A2E);
      return &button;
    });
    AddRow("位图按钮 边框", [this](State) {
      auto& button = Make<TBmpButton>(*this);
      button.SetButtonBorder(TButtonBorder::bbButton);
      button.SetButtonSize(TBtnSize::bszNeither);
      button.Bitmaps().SetTransparentColor(clFuchsia);
      button.Bitmaps().SetUp(*CheckGlyph(1));
      button.SetCaption("确认");
      return &button;
    });
    AddRow("PNG按钮", [this](State) {
      auto& button = Make<TW7PngBtn>(*this);
      button.Pictures().SetPictureSideWidth(5);
      // The rounded corner of a ButtonStrip frame ends 4.5 pixels in, so sides of 5 take it in
      // whole.
      button.Pictures().SetBackgroundSideWidth(5);
      button.Pictures().SetBackground(ButtonStrip());
      button.SetCaption("登录");
      return &button;
    });
    AddRow("PNG按钮 图标", [this](State) {
      auto& button = Make<TW7PngBtn>(*this);
      button.Pictures().SetBackgroundSideWidth(5);
      button.Pictures().SetBackground(ButtonStrip());
      button.Pictures().SetPicture(IconStrip());
      button.SetCaption("测速");
      return &button;
    });
  }

  // Puts the states on once the windows exist.
  void ApplyStates() {
    // Disabling and hovering come first, the presses in a loop of their own. The message is sent
    // straight to the control, so it acts as if the mouse had come in although the pointer is
    // elsewhere, and several can look hot at once.
    for (auto& [control, state] : states_) {
      if (state == State::kDisabled) control->SetEnabled(false);
      if (state == State::kHot) control->Perform(CM_MOUSEENTER);
    }
    for (auto& [control, state] : states_) {
      if (state != State::kPressed) continue;
      if (std::find(pressed_exempt_.begin(), pressed_exempt_.end(), control) != pressed_exempt_.end()) continue;
      // The press lands at (3, 3) in the control's own coordinates, and no button-up follows, so
      // the control is left pressed.
      control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    }
    // A pressed control may have captured the mouse; if it kept the capture, later mouse input
    // would go to it instead of to the control under the pointer.
    ReleaseCapture();
    // Column 0 stays normal and column 2 was made read-only in AddInputs, so only columns 1 and 3
    // have something left to do.
    for (auto& [control, column] : inputs_) {
      if (column == 1) control->Perform(CM_MOUSEENTER);
      if (column == 3) control->SetEnabled(false);
    }
  }

 private:
  void AddText(int left, int top, const std::string& text, bool bold = false) {
    // The text is copied into the function, as the caller's string is gone by the time it paints.
    // DT_NOPREFIX draws an "&" as it is, and the clear brush leaves the ground behind the letters
    // alone.
    auto& sample = Make<TSample>(*this, [text, bold](TCanvas& canvas, const TRect& rect) {
      canvas.Font().SetStyle(bold ? fsBold : 0);
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
      // DrawText takes a rectangle it may change, so it gets a copy of the constant one.
      TRect r = rect;
      canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    });
    sample.SetParent(this);
    sample.SetBounds(left, top, kColumnWidth, 20);
  }

  // Calls make for each of the four columns, places what comes back and records it in states_.
  // Make may return one control or a vector of them.
  template <typename Make>
  void AddRow(const std::string& name, Make make) {
    // The first 34 pixels are left for the headings, which stand at 8 and are 20 high. Row 2
    // starts at 34 + 68 = 102.
    const int top = 34 + rows_ * kRowHeight;
    AddText(left_ + 10, top + 3, name);
    for (int column = 0; column < 4; ++column) {
      const State state = kStates[column];
      std::vector<TControl*> controls;
      // Chosen at compile time from the function's return type, since the branch that doesn't fit
      // would not compile.
      if constexpr (std::is_same_v<decltype(make(state)), std::vector<TControl*>>) {
        controls = make(state);
      } else {
        controls.push_back(make(state));
      }
      int left = left_ + kLabelWidth + column * kColumnWidth;
      for (TControl* control : controls) {
        control->SetParent(this);
        // The type of the control decides its size, and the taller row is found by its exact name,
        // so renaming that row means changing the name here too. Only small buttons move left
        // onwards; in a group of larger controls all would land on the same spot.
        const bool small = dynamic_cast<TW7ControlButton*>(control) != nullptr;
        control->SetBounds(left, top, small ? 17 : 90, small ? 21 : (name == "图片按钮 上图" ? 32 : 25));
        left += small ? 17 : 0;
        states_.push_back({control, state});
      }
    }
    ++rows_;
  }

  void AddGradients() {
    const int top = 40 + rows_ * kRowHeight;
    AddText(10, top + 12, "渐变");
    // Two lines of five samples, one for each direction value from 0 to 9. Number 7 goes to column
    // 2 of the second line: left 150 + 172 = 322, and top + 46.
    for (int d = 0; d < 10; ++d) {
      auto& sample = Make<TSample>(*this, [d](TCanvas& canvas, const TRect& rect) {
        FillGradient(canvas, rect, static_cast<TGradientDirection>(d), 0xFFFFFF, 0xD0904A);
      });
      sample.SetParent(this);
      sample.SetBounds(kLabelWidth + (d % 5) * 86, top + (d / 5) * 46, 80, 40);
    }
  }

  void AddMarkup() {
    // Starts below the two gradient lines of 46 with a gap of 6. After 7 rows that is 376, and the
    // 60 pixels of the sample end at 436, before the inputs at 440.
    const int top = 40 + rows_ * kRowHeight + 2 * 46 + 6;
    AddText(10, top + 4, "标记文字");
    auto& sample = Make<TSample>(*this, [](TCanvas& canvas, const TRect& rect) {
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
      canvas.Font().SetColor(clBlack);
      DrawMarkupText(canvas,
                     "正在连接<RED>交易服务器</C>，请稍候……<BR><B>成交</F>：<GREEN>买入</C> 螺纹钢 "
                     "<BLUE>10 手</C>，<I>价格</F> <$0080FF>3650</C> 元，今日行情数据已经更新完毕。",
                     rect, 4);
    });
    sample.SetParent(this);
    sample.SetBounds(kLabelWidth, top, 4 * kColumnWidth - 20, 60);
  }

  // The input controls in their own rows: normal, under the mouse, read-only and disabled.
  static constexpr int kInputsHeight = 6 * kRowHeight + 50;
  void AddInputs() {
    // Has to agree with the height sum in the constructor, which adds up the same parts plus
    // kInputsHeight.
    const int top = 40 + rows_ * kRowHeight + 2 * 46 + 70;
    const char* const headers[] = {"正常", "悬停", "只读", "禁用"};
    for (int i = 0; i < 4; ++i) AddText(kLabelWidth + i * kColumnWidth, top, headers[i], true);
    // The auto parameter lets one function set up each input type through its own setters.
    const auto style = [](auto& control) {
      control.SetFrameHotTrack(true);
      control.SetFrameHotColor(0xD07A2E);
      control.SetFocusColor(0xFFF6EC);
    };
    int row = 0;
    // Works like AddRow for inputs: make gets true only in the read-only column, and the other
    // states wait for ApplyStates. It changes row, which the next call goes on from.
    const auto add = [&](const std::string& name, int height, auto make) {
      const int y = top + 26 + row * kRowHeight;
      AddText(10, y + 2, name);
      for (int column = 0; column < 4; ++column) {
        TWinControl& control = make(column == 2);
        control.SetParent(this);
        control.SetBounds(kLabelWidth + column * kColumnWidth, y, 100, height);
        inputs_.push_back({&control, column});
      }
      // A control higher than a row uses up two. The memo is 2 * 34 - 8 = 60 high, so the five
      // calls take the 6 rows counted in kInputsHeight.
      row += height > kRowHeight ? 2 : 1;
    };
    add("文本框", 22, [&](bool read_only) -> TWinControl& {
      auto& edit = Make<TW7Edit>(*this);
      style(edit);
      edit.SetText("A1234 交易");
      edit.SetReadOnly(read_only);
      return edit;
    });
    add("按钮文本框", 22, [&](bool read_only) -> TWinControl& {
      auto& edit = Make<TW7ButtonEdit>(*this);
      style(edit);
      edit.SetFlatButtonColor(0xF0D9BE);
      edit.SetButtonKind(TButtonKind::bkCalendar);
      edit.SetText("2026-12-29");
      edit.SetReadOnly(read_only);
      return edit;
    });
    for (const bool list : {true, false}) {
      add(list ? "下拉列表" : "组合框", 22, [&, list](bool read_only) -> TWinControl& {
        auto& combo = Make<TW7ComboBox>(*this);
        style(combo);
        combo.SetFlatButtonColor(0xF0D9BE);
        combo.SetStyle(list ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
        combo.SetItems({"自动选择", "电信线路", "联通线路"});
        // The drop-down list shows its first entry and the editable box its second.
        combo.SetItemIndex(list ? 0 : 1);
        combo.SetReadOnly(read_only);
        return combo;
      });
    }
    add("备注框", 2 * kRowHeight - 8, [&](bool read_only) -> TWinControl& {
      auto& memo = Make<TW7CustomMemo>(*this);
      style(memo);
      memo.SetText("螺纹钢 10 手\r\n价格 3650 元");
      memo.SetReadOnly(read_only);
      return memo;
    });
  }

  // Rows placed so far in the current block; it also gives the top of whatever comes next.
  int rows_ = 0;
  // Where the current block of rows starts.
  int left_ = 0;
  // Filled by AddRow and read by ApplyStates. The pointers don't own the controls.
  std::vector<std::pair<TControl*, State>> states_;
  std::vector<TControl*> pressed_exempt_;
  // The number is the column from 0 to 3, not a State, because column 2 means read-only here and
  // pressed in the other rows.
  std::vector<std::pair<TControl*, int>> inputs_;
};

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  // Comes before the gallery is made, so it is in place while the constructor runs.
  InstallExceptionDisplay();
  TGallery gallery;
  gallery.OnClose = [](TComponent&, TCloseAction&) { Terminate(); };
  gallery.Show();
  // Must follow Show: the states are sent as messages to controls whose windows need to exist.
  gallery.ApplyStates();
  while (HandleMessage()) {
  }
  return 0;
}
