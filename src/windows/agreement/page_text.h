// A page shown as readable text: the headings and paragraphs of a document, wrapped to the width and scrolled by
// rows. Only the lines on the screen are laid out, so a page of megabytes costs a screen what a short one does, and
// a new width lays out again only what shows. The text can be selected with the mouse and copied (Ctrl+C, Ctrl+A);
// Enter, Esc and Tab stay the window's, so that its default and cancel buttons and its tab order work from here.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "toolkit/graphics.h"
#include "toolkit/wheel_notches.h"
#include "toolkit/win_control.h"
#include "windows/agreement/page_layout.h"

namespace quorvel {

class TPageText final : public TCustomControl {
  QUORVEL_CLASS(TPageText, TCustomControl)

 public:
  explicit TPageText(TComponent* owner);
  ~TPageText() override;

  // Shows the document from its top; none shows an empty page.
  void SetDocument(std::shared_ptr<const TPageDocument> document);
  const TPageDocument& Document() const { return *document_; }
  // The offset of the first character on the screen.
  size_t TopOffset() const;
  // Scrolls so that the offset's row is the first on the screen, or as near as the end of the page lets it.
  void ScrollTo(size_t offset);
  size_t SelStart() const { return std::min(anchor_, caret_); }
  size_t SelEnd() const { return std::max(anchor_, caret_); }
  void SelectAll();
  void CopyToClipboard();

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // A row of the screen: which line, and its place among the line's rows.
  struct TRowAt {
    size_t Line = 0;
    size_t Row = 0;
    friend bool operator==(const TRowAt&, const TRowAt&) = default;
  };
  struct TLaidLine {
    // The extent of the first i + 1 characters.
    std::vector<int> Ends;
    std::vector<uint32_t> Rows;
  };
  struct TStyle {
    UniqueGdiObject Font;
    int RowHeight = 0;
  };

  const TStyle& Style(int level);
  const TLaidLine& Laid(size_t line);
  int RowHeight(TRowAt at);
  size_t RowCount(size_t line) { return Laid(line).Rows.size(); }
  bool Next(TRowAt& at);
  bool Previous(TRowAt& at);
  size_t OffsetOf(TRowAt at);
  TRowAt RowOf(size_t offset);
  // The lowest first row that still fills the screen.
  TRowAt LastTop();
  void SetTop(TRowAt top);
  void ScrollRows(int rows);
  void ScrollPage(int direction);
  void UpdateScrollBar();
  void Scrolled(TMessage& message);
  // The offset under a client point: the nearest character's edge of the row at its height.
  size_t OffsetAt(int x, int y);
  void DrawRow(HDC dc, TRowAt at, int y);
  int TextWidth() const;

  std::shared_ptr<const TPageDocument> document_;
  std::array<TStyle, 7> styles_;
  UniqueMemoryDC measure_dc_;
  std::unordered_map<size_t, TLaidLine> laid_;
  int laid_width_ = -1;
  TRowAt top_;
  // The last top that fills the screen, for the width and height it was found at.
  TRowAt last_top_;
  int last_top_width_ = -1;
  int last_top_height_ = -1;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  bool selecting_ = false;
  TWheelNotches wheel_;
};

}  // namespace quorvel
