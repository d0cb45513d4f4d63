#include "host/message_form.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "toolkit/image.h"

namespace quorvel::host {
namespace {

constexpr TColor kHeaderColor = 0xB27821;
constexpr int kHeaderHeight = 26;
constexpr int kLineHeight = 20;

class MessageForm : public TForm {
  QUORVEL_CLASS(MessageForm, TForm)

 public:
  explicit MessageForm(std::vector<std::string> lines) : TForm(nullptr), lines_(std::move(lines)) {
    BeginLoading();
    SetText("消息");
    SetClientSize(480, 300);
    SetColor(clWhite);
    auto* page = new TPaintBox(this);
    page->SetParent(this);
    page->SetAlign(TAlign::alClient);
    page->OnPaint = [this, page](TComponent&) { PaintPage(*page); };
    EndLoading();
  }

 private:
  void PaintPage(TPaintBox& page) {
    TCanvas& canvas = page.Canvas();
    const TRect all{0, 0, page.Width(), page.Height()};
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(all);
    canvas.Brush().SetColor(kHeaderColor);
    canvas.FillRect({0, 0, all.Right, kHeaderHeight});
    canvas.FrameRect(all);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().SetName("宋体");
    canvas.Font().SetHeight(-14);
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(clWhite);
    canvas.TextOut(10, 6, "主程序消息");
    canvas.Font().SetStyle(0);
    canvas.Font().SetColor(clBlack);
    int top = kHeaderHeight + 8;
    if (lines_.empty()) canvas.TextOut(10, top, "没有新的消息。");
    for (const std::string& line : lines_) {
      if (top + kLineHeight > all.Bottom) break;
      TRect rect{10, top, all.Right - 10, top + kLineHeight};
      canvas.DrawText(line, rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      top += kLineHeight;
    }
  }

  std::vector<std::string> lines_;
};

}  // namespace

std::unique_ptr<TForm> MakeMessageForm(const std::filesystem::path& log_file) {
  std::vector<std::string> lines;
  try {
    for (std::string& line : SplitLines(ReadWholeFile(log_file))) {
      if (!IsBlankText(line)) lines.push_back(std::move(line));
    }
  } catch (const std::exception&) {
    // No log yet: the form says so.
  }
  std::reverse(lines.begin(), lines.end());
  return std::make_unique<MessageForm>(std::move(lines));
}

}  // namespace quorvel::host
