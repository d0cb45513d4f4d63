#include "windows/notice/notice_logic.h"

#include "base/text.h"

namespace quorvel {
namespace {

constexpr std::string_view kKeyPrefix = "#Msg";
constexpr std::string_view kMorePrefix = "#MORE";

// The text's rest after the prefix when the text is longer than the prefix and starts with it in any case.
std::optional<std::string_view> AfterPrefix(std::string_view text, std::string_view prefix) {
  if (text.size() <= prefix.size() || !StartsWithText(text, prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

}  // namespace

TNoticeContent ReadNoticeText(std::string_view text, const IniFile& message_texts, const std::string& current_title) {
  TNoticeContent content;
  if (const auto rest = AfterPrefix(text, kKeyPrefix)) {
    const std::string key = Trim(*rest);
    content.Title = message_texts.ReadString("Title", key, current_title);
    content.Text = message_texts.ReadString("TEXT", key);
    content.Picture = message_texts.ReadString("RES", key);
  } else if (const auto more = AfterPrefix(text, kMorePrefix)) {
    content.Text = Trim(*more);
    content.MoreLink = true;
  } else {
    content.Text = std::string(text);
  }
  return content;
}

int NoticeStackRaise(int open_count, int height) {
  if (open_count <= 0) return 0;
  return open_count <= 3 ? open_count * height : 30 * open_count;
}

TRect NoticeBounds(const TRect& work_area, int width, int height, int open_count) {
  const int left = work_area.Right - width;
  const int top = work_area.Bottom - height - NoticeStackRaise(open_count, height);
  return {left, top, left + width, top + height};
}

}  // namespace quorvel
