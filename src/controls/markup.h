// The caption markup: "<B>", "<I>", "<U>", "</F>", the colour tags, "</C>", "<BR>" and "<$BBGGRR>", drawn onto a
// canvas with wrapping at the rectangle's right edge, or stripped to plain text for measuring.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/canvas.h"

namespace quorvel {

inline constexpr TColor MarkupColorRed = 0x005561FD;
inline constexpr TColor MarkupColorGreen = 0x00119E37;
inline constexpr TColor MarkupColorBlue = 0x00FF3C3C;
inline constexpr TColor MarkupColorBlack = 0x000A0A0A;

// Draws from the rectangle's top-left corner; the bottom is not a limit. The canvas keeps the font style and
// colour that the last tag set, and its brush decides whether text is drawn transparently.
void DrawMarkupText(TCanvas& canvas, std::string_view text, const TRect& rect, int line_spacing);

// The text without its tags; "<BR>" becomes CR LF and an unterminated tag stays as text.
std::string StripMarkup(std::string_view text);

}  // namespace quorvel
