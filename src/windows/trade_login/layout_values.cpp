#include "windows/trade_login/layout_values.h"

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

struct TNamedValue {
  std::string_view Name;
  int32_t Value;
};

constexpr int32_t System(int index) {
  return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(index));
}

constexpr TNamedValue kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", System(0)},
    {"clBackground", System(1)},
    {"clActiveCaption", System(2)},
    {"clInactiveCaption", System(3)},
    {"clMenu", System(4)},
    {"clWindow", System(5)},
    {"clWindowFrame", System(6)},
    {"clMenuText", System(7)},
    {"clCaptionText", System(9)},
    {"clActiveBorder", System(10)},
    {"clInactiveBorder", System(11)},
    {"clAppWorkSpace", System(12)},
    {"clHighlight", System(13)},
    {"clHighlightText", System(14)},
    {"clBtnFace", System(15)},
    {"clBtnShadow", System(16)},
    {"clGrayText", System(17)},
    {"clBtnText", System(18)},
    {"clInactiveCaptionText", System(19)},
    {"clBtnHighlight", System(20)},
    {"cl3DDkShadow", System(21)},
    {"cl3DLight", System(22)},
    {"clInfoText", System(23)},
    {"clInfoBk", System(24)},
    {"clHotLight", System(26)},
    {"clGradientActiveCaption", System(27)},
    {"clGradientInactiveCaption", System(28)},
    {"clMenuHighlight", System(29)},
    {"clMenuBar", System(30)},
};

constexpr TNamedValue kCharsetNames[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

template <size_t N>
std::optional<int32_t> NamedValue(const TNamedValue (&table)[N], std::string_view text) {
  for (const TNamedValue& entry : table) {
    if (SameText(entry.Name, text)) return entry.Value;
  }
  return std::nullopt;
}

// Decimal, or hexadecimal after "$"; "0x" is not a form of these files.
std::optional<int32_t> NumberText(std::string_view text) {
  if (StartsWithText(text, "0x")) return std::nullopt;
  return ParseInt(text);
}

TFontStyles StyleLetters(std::string_view field) {
  TFontStyles style = 0;
  for (const char c : UpperCase(field)) {
    if (c == 'B') style |= fsBold;
    if (c == 'I') style |= fsItalic;
    if (c == 'U') style |= fsUnderline;
    if (c == 'S') style |= fsStrikeOut;
  }
  return style;
}

// The fields between "," and ";", each trimmed; an empty text has none.
std::vector<std::string> FontFields(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  size_t start = 0;
  for (size_t i = 0;; i += CharLength(text, i)) {
    if (i >= text.size() || text[i] == ',' || text[i] == ';') {
      fields.push_back(Trim(text.substr(start, std::min(i, text.size()) - start)));
      if (i >= text.size()) break;
      start = i + 1;
    }
  }
  return fields;
}

}  // namespace

std::optional<TColor> ColorFromText(std::string_view text) {
  const std::string_view value = TrimView(text);
  if (const std::optional<int32_t> number = NumberText(value)) return *number;
  return NamedValue(kColorNames, value);
}

bool BooleanFromText(std::string_view text) {
  if (const std::optional<bool> value = ParseBoolText(TrimView(text))) return *value;
  throw Error(FormatText("“%s”不是有效的布尔值", {text}));
}

bool VisibleFromText(std::string_view text) {
  return SameText(TrimView(text), "True");
}

TFontText ParseFontText(std::string_view text) {
  TFontText font;
  const std::vector<std::string> fields = FontFields(text);
  for (size_t i = 0; i < fields.size() && i < 6; ++i) {
    const std::string& field = fields[i];
    if (i == 2) {
      font.Style = StyleLetters(field);
      continue;
    }
    if (field.empty()) continue;
    switch (i) {
      case 0:
        font.Name = field;
        break;
      case 1:
        if (const std::optional<int32_t> size = NumberText(field)) font.Size = *size;
        break;
      case 3:
        if (const std::optional<int32_t> pitch = NumberText(field); pitch && *pitch >= 0 && *pitch <= 2) {
          font.Pitch = *pitch;
        }
        break;
      case 4: {
        const std::optional<TColor> color = ColorFromText(field);
        if (!color) return font;
        font.Color = *color;
        break;
      }
      case 5: {
        std::optional<int32_t> charset = NumberText(field);
        if (!charset) charset = NamedValue(kCharsetNames, field);
        if (!charset || *charset < 0 || *charset > 255) return font;
        font.Charset = *charset;
        break;
      }
      default:
        break;
    }
  }
  return font;
}

void ApplyFontText(TFont& font, const TFontText& text) {
  if (text.Name) font.SetName(*text.Name);
  if (text.Size) font.SetSize(*text.Size);
  if (text.Style) font.SetStyle(*text.Style);
  if (text.Pitch) font.SetPitch(static_cast<TFontPitch>(*text.Pitch));
  if (text.Color) font.SetColor(*text.Color);
  if (text.Charset) font.SetCharset(static_cast<TFontCharset>(*text.Charset));
}

int TLayoutElement::Integer(std::string_view name) const {
  return node_.ReadAttributeInteger(name, 0);
}

std::string TLayoutElement::Text(std::string_view name, std::string_view fallback) const {
  return node_.ReadAttributeString(name, fallback);
}

std::string TLayoutElement::TrimmedText(std::string_view name) const {
  return Trim(Text(name));
}

bool TLayoutElement::Boolean(std::string_view name, std::string_view fallback) const {
  return BooleanFromText(Text(name, fallback));
}

bool TLayoutElement::Visible(std::string_view name, std::string_view fallback) const {
  return VisibleFromText(Text(name, fallback));
}

std::optional<TColor> TLayoutElement::Color(std::string_view name) const {
  const std::string value = Text(name);
  if (IsBlankText(value)) return std::nullopt;
  if (const std::optional<TColor> color = ColorFromText(value)) return color;
  throw Error(FormatText("“%s”不是有效的颜色", {value}));
}

void TLayoutElement::Font(std::string_view name, TFont& font) const {
  const std::string value = Text(name);
  if (!value.empty()) ApplyFontText(font, ParseFontText(value));
}

}  // namespace quorvel
