#include "controls/markup.h"

#include <cstdlib>

#include "base/markup_text.h"
#include "base/text.h"

namespace quorvel {
namespace {

constexpr TColor kInitialSavedColor = 0x009C5500;

struct TagColor {
  std::string_view Tag;
  TColor Color;
};
constexpr TagColor kTagColors[] = {
    {"<RED>", MarkupColorRed},     {"<GREEN>", MarkupColorGreen}, {"<BLUE>", MarkupColorBlue},
    {"<BLACK>", MarkupColorBlack}, {"<YELLOW>", 0x0000FFFF},      {"<PURPLE>", 0x00800080},
};

struct TagStyle {
  std::string_view Tag;
  TFontStyles Style;
};
constexpr TagStyle kTagStyles[] = {{"<B>", fsBold}, {"<I>", fsItalic}, {"<U>", fsUnderline}, {"</F>", 0}};

class MarkupRenderer {
 public:
  MarkupRenderer(TCanvas& canvas, const TRect& rect, int line_spacing)
      : canvas_(canvas), rect_(rect), x_(rect.Left), y_(rect.Top), line_spacing_(line_spacing) {}

  void Render(std::string_view text) {
    for (const TMarkupToken& token : MarkupTokens(text)) {
      if (token.IsTag) {
        ApplyMarkupTag(token.Text);
      } else {
        DrawMarkupRun(std::string(token.Text));
      }
    }
  }

 private:
  void LineBreak() {
    y_ += canvas_.TextHeight("|") + line_spacing_;
    x_ = rect_.Left;
  }

  void ApplyMarkupTag(std::string_view tag) {
    const std::string upper = UpperCase(tag);
    TFont& font = canvas_.Font();
    for (const TagStyle& entry : kTagStyles) {
      if (upper == entry.Tag) return font.SetStyle(entry.Style);
    }
    for (const TagColor& entry : kTagColors) {
      if (upper == entry.Tag) {
        saved_color_ = font.Color();
        return font.SetColor(entry.Color);
      }
    }
    if (upper == "</C>") return font.SetColor(saved_color_);
    if (upper == "<BR>") return LineBreak();
    if (upper.starts_with("<$")) {
      saved_color_ = font.Color();
      uint32_t color;
      const bool valid = ParseMarkupColor(tag.substr(1, tag.size() - 2), color);
      font.SetColor(valid ? static_cast<TColor>(color) : saved_color_);
    }
  }

  // The bytes of the run that fit in `n`, never splitting a GBK character.
  static size_t WholeCharacters(std::string_view run, int n) {
    if (n <= 0) return 0;
    size_t end = 0;
    while (end < run.size()) {
      const size_t next = end + CharLength(run, end);
      if (next > static_cast<size_t>(n)) break;
      end = next;
    }
    return end;
  }

  void DrawMarkupRun(std::string run) {
    while (!run.empty()) {
      const int width = canvas_.TextWidth(run);
      if (x_ + std::abs(width) <= rect_.Right) {
        canvas_.TextOut(x_, y_, run);
        x_ += width;
        return;
      }
      // The bytes that fit are estimated from the width of "A", as the layout has always done.
      const int a_width = canvas_.TextWidth("A");
      const int estimate = a_width > 0 ? (rect_.Right - x_) / a_width : static_cast<int>(run.size());
      size_t count = WholeCharacters(run, estimate);
      // Not even one character fits on a fresh line: it goes there alone, so that every line makes progress.
      if (count == 0 && x_ == rect_.Left) count = CharLength(run, 0);
      if (count > 0) {
        canvas_.TextOut(x_, y_, std::string_view(run).substr(0, count));
        run.erase(0, count);
      }
      LineBreak();
    }
  }

  TCanvas& canvas_;
  TRect rect_;
  int x_;
  int y_;
  int line_spacing_;
  TColor saved_color_ = kInitialSavedColor;
};

}  // namespace

void DrawMarkupText(TCanvas& canvas, std::string_view text, const TRect& rect, int line_spacing) {
  MarkupRenderer(canvas, rect, line_spacing).Render(text);
}

std::string StripMarkup(std::string_view text) {
  std::string result;
  for (const TMarkupToken& token : MarkupTokens(text)) {
    if (!token.IsTag) {
      result += token.Text;
    } else if (SameText(token.Text, "<BR>")) {
      result += "\r\n";
    }
  }
  return result;
}

}  // namespace quorvel
