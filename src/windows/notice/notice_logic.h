// What a pop-up notice shows and where it rests, apart from its window: the keyed texts of "Message.ini", the link
// prefix, the control characters of a text, and the places of the notices in the screen's work area.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini_file.h"
#include "toolkit/canvas.h"

namespace quorvel {

// A notice's text after its prefix is read.
struct TNoticeContent {
  // The title that "#Msg" names; none for other texts.
  std::optional<std::string> Title;
  // The text in caption markup.
  std::string Text;
  // The picture file that "#Msg" names, relative to the host's image directory; empty when there is none.
  std::string Picture;
  // "#MORE": the text carries the link to the host's message form.
  bool MoreLink = false;
};

// "#Msg<key>" takes the title (default `current_title`), the text and the picture of the key from the file's
// sections "Title", "TEXT" and "RES"; "#MORE<text>" gives the text with the link. Both prefixes in any letter case,
// and only with something after them: the prefix alone is shown as it stands.
TNoticeContent ReadNoticeText(std::string_view text, const IniFile& message_texts, const std::string& current_title);

// The places of notices of the size: the first with its right and bottom edges on the work area's, each next one a
// notice's height above the last, as many as lie wholly inside the work area, at most `max_count`. None covers
// another, so every notice shows whole with its close picture. A work area too small for even one gives one place
// with the notice's top and right edges, where its close picture is, inside it.
std::vector<TRect> NoticeLayout(const TRect& work_area, int width, int height, int max_count);

// The most of a text that a notice shows; its box holds a few lines, and it is drawn again at every paint.
inline constexpr size_t kMaxNoticeText = 4096;

// A text as the notice's markup label is to draw it: at most kMaxNoticeText bytes of it, cut at a whole character;
// its line breaks (CR LF, CR or LF) as markup breaks, a tab as one blank, and no other control character (DEL among
// them), which a font draws as a box.
std::string NoticeMarkup(std::string_view text);
// The same for a text of one line, the title: line breaks and tabs are blanks.
std::string NoticeLine(std::string_view text);

}  // namespace quorvel
