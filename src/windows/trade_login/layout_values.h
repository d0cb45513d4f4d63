// The value forms of the login window's layout file: colours by number or name, fonts as a short list of fields,
// Boolean and visibility texts, and an element whose attributes are read in those forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/xml_document.h"
#include "toolkit/graphics.h"

namespace quorvel {

// A number (decimal, or hexadecimal after "$") or one of the platform's colour names in any letter case.
std::optional<TColor> ColorFromText(std::string_view text);
// "True" or "False" in any letter case, or a number (0 is false). Throws an Error for anything else.
bool BooleanFromText(std::string_view text);
// Only "True" in any letter case shows; "1" hides.
bool VisibleFromText(std::string_view text);

// What a font text says. Fields that it leaves empty stay unset, but for the style, which an empty field clears.
struct TFontText {
  std::optional<std::string> Name;
  std::optional<int> Size;  // points
  std::optional<TFontStyles> Style;
  std::optional<int> Pitch;  // 0 default, 1 variable, 2 fixed
  std::optional<TColor> Color;
  std::optional<int> Charset;
};
// Up to six fields separated by "," or ";": name, size, style letters (B, I, U, S), pitch, colour, character set
// (a name such as "GB2312_CHARSET", or its number). A field that cannot be converted ends the reading, keeping what
// came before it.
TFontText ParseFontText(std::string_view text);
void ApplyFontText(TFont& font, const TFontText& text);

// An element of the layout file, read in the forms above. Conversions that fail throw an Error naming the value.
class TLayoutElement {
 public:
  explicit TLayoutElement(TXmlNode node) : node_(node) {}

  const TXmlNode& Node() const { return node_; }
  // A missing or non-numeric value is 0.
  int Integer(std::string_view name) const;
  // The fallback when the attribute is missing or empty.
  std::string Text(std::string_view name, std::string_view fallback = {}) const;
  std::string TrimmedText(std::string_view name) const;
  bool Boolean(std::string_view name, std::string_view fallback) const;
  bool Visible(std::string_view name, std::string_view fallback) const;
  // Nothing when the value is blank.
  std::optional<TColor> Color(std::string_view name) const;
  // Applies the font text when there is one.
  void Font(std::string_view name, TFont& font) const;

 private:
  TXmlNode node_;
};

}  // namespace quorvel
