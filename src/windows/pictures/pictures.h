// The module's picture set, drawn as one family by draw_pictures.py beside this file and linked in as resources.
#pragma once

#include "platform/win32.h"

namespace quorvel::pictures {

// The three states of a title-bar button; magenta (clFuchsia) is left out when they are drawn.
struct TButtonStates {
  const wchar_t* Up;
  const wchar_t* Hot;
  const wchar_t* Down;
};

inline constexpr TButtonStates kTitleHelp{L"TITLE_HELP_UP", L"TITLE_HELP_HOT", L"TITLE_HELP_DOWN"};
inline constexpr TButtonStates kTitleMin{L"TITLE_MIN_UP", L"TITLE_MIN_HOT", L"TITLE_MIN_DOWN"};
inline constexpr TButtonStates kTitleMax{L"TITLE_MAX_UP", L"TITLE_MAX_HOT", L"TITLE_MAX_DOWN"};
inline constexpr TButtonStates kTitleRestore{L"TITLE_RESTORE_UP", L"TITLE_RESTORE_HOT", L"TITLE_RESTORE_DOWN"};
inline constexpr TButtonStates kTitleClose{L"TITLE_CLOSE_UP", L"TITLE_CLOSE_HOT", L"TITLE_CLOSE_DOWN"};

// 16 x 16, magenta left out.
inline constexpr const wchar_t* kKeyboard = L"KEYBOARD";
inline constexpr const wchar_t* kButtonOk = L"BUTTON_OK";
inline constexpr const wchar_t* kButtonCancel = L"BUTTON_CANCEL";

// The pop-up notice: the title strip and the banner (both stretched), the close symbol (14 x 15, magenta left
// out) and the default notice picture (108 x 91).
inline constexpr const wchar_t* kNoticeTitle = L"NOTICE_TITLE";
inline constexpr const wchar_t* kNoticeBanner = L"NOTICE_BANNER";
inline constexpr const wchar_t* kNoticeClose = L"NOTICE_CLOSE";
inline constexpr const wchar_t* kNoticePicture = L"NOTICE_PICTURE";

// The speed-test window's banner (525 x 46), the bullet of a page's heading (7 x 7, magenta left out) and the
// picture of a firm-information row (20 x 20).
inline constexpr const wchar_t* kSpeedBanner = L"SPEED_BANNER";
inline constexpr const wchar_t* kBullet = L"BULLET";
inline constexpr const wchar_t* kFirmRow = L"FIRM_ROW";

// An icon resource with a 32 x 32 and a 16 x 16 image.
inline constexpr const wchar_t* kApplicationIcon = L"APPLICATION";

}  // namespace quorvel::pictures
