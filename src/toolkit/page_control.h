// The page control: pages stacked in one place, with their tabs in a column on the left; the trader picks a page by
// its tab, by the Up and Down keys while the control has the focus, or by Ctrl+Tab anywhere on the form. The tab of
// the current page is bold and joins its page; the tabs have a cut corner.
#pragma once

#include <vector>

#include "toolkit/win_control.h"

namespace quorvel {

class TPageControl;

// A page: the controls on it belong to it. Its caption is its tab's text.
class TTabSheet : public TCustomControl {
  QUORVEL_CLASS(TTabSheet, TCustomControl)

 public:
  explicit TTabSheet(TComponent* owner);

  TPageControl* PageControl() const;
  // Makes the sheet a page of the control, after its other pages.
  void SetPageControl(TPageControl* control);
  int PageIndex() const;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
};

class TPageControl : public TCustomControl {
  QUORVEL_CLASS(TPageControl, TCustomControl)

 public:
  explicit TPageControl(TComponent* owner);

  int PageCount() const;
  TTabSheet* Pages(int index) const;
  // -1 when there is no page.
  int ActivePageIndex() const { return active_; }
  // Shows the page; OnChange is for the trader's choices only.
  void SetActivePageIndex(int index);
  TTabSheet* ActivePage() const { return active_ >= 0 ? Pages(active_) : nullptr; }

  int TabWidth() const { return tab_width_; }
  void SetTabWidth(int width);
  int TabHeight() const { return tab_height_; }
  void SetTabHeight(int height);
  TColor TabColor() const { return tab_color_; }
  void SetTabColor(TColor color);
  TColor LineColor() const { return line_color_; }
  void SetLineColor(TColor color);

  // Where the tab of a page stands.
  TRect TabRect(int index) const;
  // The page whose tab is under a client point, or -1.
  int TabAt(int x, int y) const;

  // The trader chose another page.
  TNotifyEvent OnChange;

  void AdjustClientRect(TRect& rect) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  bool DialogKey(WORD key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  friend class TTabSheet;
  std::vector<TTabSheet*> Sheets() const;
  void SheetsChanged();
  void ChooseByTrader(int index);

  int active_ = -1;
  int tab_width_ = 78;
  int tab_height_ = 26;
  TColor tab_color_ = 0xF2EEEA;
  TColor line_color_ = 0xA29584;
};

}  // namespace quorvel
