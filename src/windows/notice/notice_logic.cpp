#include "windows/notice/notice_logic.h"

#include "base/text.h"

namespace quorvel {
namespace {

constexpr std::string_view kKeyPrefix = "#Msg";
constexpr std::string_view kMorePrefix = "#MORE";

// The text with its line breaks as `line_break`, a tab as a blank and the other control characters left out. Neither
// can be the trail byte of a Chinese character, so a character is never split.
std::string WithoutControls(std::string_view text, std::string_view line_break) {
  text = CutToBytes(text, kMaxNoticeText);
  std::string shown;
  shown.reserve(text.size());
  for (size_t position = 0; position < text.size(); ++position) {
    const char c = text[position];
    if (c == '\r' || c == '\n') {
      shown += line_break;
      if (c == '\r' && position + 1 < text.size() && text[position + 1] == '\n') ++position;
    } else if (c == '\t') {
      shown += ' ';
    } else if (static_cast<unsigned char>(c) >= ' ' && c != '\x7F') {
      shown += c;
    }
  }
  return shown;
}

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

std::vector<TRect> NoticeLayout(const TRect& work_area, int width, int height, int max_count) {
  std::vector<TRect> places;
  const int left = work_area.Right - width;
  for (int top = work_area.Bottom - height;
       top >= work_area.Top && left >= work_area.Left && static_cast<int>(places.size()) < max_count; top -= height) {
    places.push_back({left, top, left + width, top + height});
  }
  if (places.empty() && max_count > 0) places.push_back({left, work_area.Top, left + width, work_area.Top + height});
  return places;
}

std::string NoticeMarkup(std::string_view text) {
  return WithoutControls(text, "<BR>");
}

std::string NoticeLine(std::string_view text) {
  return WithoutControls(text, " ");
}

}  // namespace quorvel
