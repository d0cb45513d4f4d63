#include "formats/xml_document.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/scrambler.h"

namespace quorvel {
namespace {

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// The entries of the reflected CRC-32 table, stored little-endian one after the other.
constexpr std::array<uint8_t, 1024> kChecksumTable = [] {
  std::array<uint8_t, 1024> bytes{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t entry = n;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) != 0 ? (entry >> 1) ^ 0xEDB88320 : entry >> 1;
    for (uint32_t i = 0; i < 4; ++i) bytes[n * 4 + i] = static_cast<uint8_t>(entry >> (8 * i));
  }
  return bytes;
}();

constexpr int kParseFlags = rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes |
                            rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                            rapidxml::parse_validate_closing_tags | rapidxml::parse_no_string_terminators;

enum class Encoding { kUtf8, kGbk };

// U+FFFD in UTF-8.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::optional<Encoding> DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml")) return std::nullopt;
  const std::string_view declaration = text.substr(0, text.find("?>"));
  size_t position = declaration.find("encoding");
  if (position == std::string_view::npos) return std::nullopt;
  position = declaration.find_first_of("\"'", position);
  if (position == std::string_view::npos) return std::nullopt;
  const size_t end = declaration.find(declaration[position], position + 1);
  const std::string name = LowerCase(declaration.substr(position + 1, end - position - 1));
  if (name == "utf-8" || name == "utf8") return Encoding::kUtf8;
  for (const char* gbk : {"gb2312", "gbk", "gb18030", "cp936", "x-gbk"}) {
    if (name == gbk) return Encoding::kGbk;
  }
  return std::nullopt;
}

// The parser recurses once for every level, so a document must be known to be shallow enough before it sees it.
// This counts the levels as the parser will meet them.
void CheckDepth(std::string_view text) {
  size_t depth = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    const auto skip_past = [&](std::string_view end) {
      const size_t found = text.find(end, i + 1);
      i = found == std::string_view::npos ? text.size() : found + end.size();
    };
    if (rest.starts_with("<!--")) {
      skip_past("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skip_past("]]>");
    } else if (rest.starts_with("<?")) {
      skip_past("?>");
    } else if (rest.starts_with("<!")) {
      skip_past(">");
    } else if (rest.starts_with("</")) {
      if (depth > 0) --depth;
      skip_past(">");
    } else {
      char quote = 0;
      size_t end = i + 1;
      for (; end < text.size(); ++end) {
        const char c = text[end];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      const bool empty_element = end < text.size() && text[end - 1] == '/';
      if (!empty_element && ++depth > kMaxXmlDepth) throw Error("XML文件嵌套过深");
      i = end + 1;
    }
  }
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\0':
        // Only a character reference can have put it there, and only one can bring it back.
        out += "&#0;";
        break;
      default:
        out += c;
    }
  }
}

std::string_view NameOf(const Node* node) {
  return {node->name(), node->name_size()};
}

std::string_view ValueOf(const Node* node) {
  return {node->value(), node->value_size()};
}

void AppendAttributes(std::string& out, const Node* node) {
  for (const Attribute* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute()) {
    out.append(" ").append(attribute->name(), attribute->name_size()).append("=\"");
    AppendEscaped(out, {attribute->value(), attribute->value_size()}, true);
    out += '"';
  }
}

void Print(std::string& out, const Node* node) {
  switch (node->type()) {
    case rapidxml::node_document:
      for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
        Print(out, child);
        out += "\r\n";
      }
      break;
    case rapidxml::node_element:
      out.append("<").append(NameOf(node));
      AppendAttributes(out, node);
      if (!node->first_node()) {
        out += "/>";
        break;
      }
      out += ">";
      for (const Node* child = node->first_node(); child; child = child->next_sibling()) Print(out, child);
      out.append("</").append(NameOf(node)).append(">");
      break;
    case rapidxml::node_data:
      AppendEscaped(out, ValueOf(node), false);
      break;
    case rapidxml::node_cdata:
      out.append("<![CDATA[").append(ValueOf(node)).append("]]>");
      break;
    case rapidxml::node_comment:
      out.append("<!--").append(ValueOf(node)).append("-->");
      break;
    case rapidxml::node_declaration:
      out += "<?xml";
      AppendAttributes(out, node);
      // Without a blank after it, a bare "<?xml" would read back as an instruction.
      out += node->first_attribute() ? "?>" : " ?>";
      break;
    case rapidxml::node_doctype:
      out.append("<!DOCTYPE ").append(ValueOf(node)).append(">");
      break;
    case rapidxml::node_pi:
      out.append("<?").append(NameOf(node)).append(" ").append(ValueOf(node)).append("?>");
      break;
  }
}

// The parser takes "<?xml" without a blank after it for an instruction named "xml", which could only be written back
// as a declaration; the name is reserved, so such a document is broken.
bool HasReservedInstruction(const Node* node) {
  for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_pi && SameText(NameOf(child), "xml")) return true;
    if (HasReservedInstruction(child)) return true;
  }
  return false;
}

Node* FindBelow(Node* node, std::string_view utf8_name) {
  for (Node* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    if (SameText(NameOf(child), utf8_name)) return child;
    if (Node* found = FindBelow(child, utf8_name)) return found;
  }
  return nullptr;
}

}  // namespace

uint32_t XmlChecksum(std::string_view bytes) {
  uint32_t checksum = 0xFFFFFFFF;
  for (const char byte : bytes) {
    const size_t k = (checksum ^ static_cast<unsigned char>(byte)) & 0xFF;
    const uint32_t entry = kChecksumTable[k] | kChecksumTable[k + 1] << 8 | kChecksumTable[k + 2] << 16 |
                           static_cast<uint32_t>(kChecksumTable[k + 3]) << 24;
    checksum = (checksum >> 8) ^ entry;
  }
  return checksum;
}

void ScrambleXml(std::string& bytes, std::string_view key) {
  if (key.empty()) return;
  TEncrypt(key).Encrypt(bytes, 0, bytes.size());
}

// The text in UTF-8, parsed in place, and the encoding that the document is written back in.
struct TXmlDocument::Parsed {
  std::vector<char> buffer;
  rapidxml::xml_document<char> document;
  Encoding encoding = Encoding::kUtf8;
  // The mark outweighs what the declaration says, so it is written back with the text.
  bool marked = false;
};

TXmlDocument::TXmlDocument(std::string key) : key_(std::move(key)) {}

TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::filesystem::path& file) {
  LoadFromBytes(ReadWholeFile(file));
}

void TXmlDocument::LoadFromBytes(std::string_view bytes) {
  std::string text;
  const bool scrambled = bytes.size() > kScrambledXmlHeader && bytes.starts_with(kScrambledXmlMark);
  if (scrambled) {
    const std::string_view body = bytes.substr(kScrambledXmlHeader);
    if (XmlChecksum(body) != ReadLittleEndian<uint32_t>(bytes.substr(kScrambledXmlMark.size()))) {
      throw Error("Bad Data File!");
    }
    text = body;
    ScrambleXml(text, key_);
  } else {
    text = bytes;
  }

  auto parsed = std::make_unique<Parsed>();
  const bool marked = std::string_view(text).starts_with(kUtf8ByteOrderMark);
  if (marked) text.erase(0, kUtf8ByteOrderMark.size());
  parsed->marked = marked;
  const std::optional<Encoding> declared = DeclaredEncoding(text);
  parsed->encoding = marked ? Encoding::kUtf8 : declared.value_or(IsValidUtf8(text) ? Encoding::kUtf8 : Encoding::kGbk);
  if (parsed->encoding == Encoding::kGbk) {
    text = ToUtf8(text);
    // GBK has no replacement character, so a byte that means nothing in it reads as the "?" it will be saved as;
    // in a name that makes the document as broken as it is.
    for (size_t at = 0; (at = text.find(kReplacementCharacter, at)) != std::string::npos;) {
      text.replace(at, kReplacementCharacter.size(), "?");
    }
  } else if (!IsValidUtf8(text)) {
    // Bytes that are not UTF-8 in a document that says it is one become replacement characters now, not other
    // characters the next time the saved document is read.
    text = WideToUtf8(WideFromUtf8(text));
  }

  CheckDepth(text);
  parsed->buffer.assign(text.begin(), text.end());
  parsed->buffer.push_back('\0');
  try {
    parsed->document.parse<kParseFlags>(parsed->buffer.data());
  } catch (const rapidxml::parse_error& error) {
    throw Error(FormatText("XML文件格式错误:%s", {error.what()}));
  }
  const Node* root = parsed->document.first_node();
  while (root && root->type() != rapidxml::node_element) root = root->next_sibling();
  if (!root) throw Error("XML文件没有根元素");
  if (HasReservedInstruction(&parsed->document)) throw Error("XML文件格式错误:处理指令不能以xml为名");

  parsed_ = std::move(parsed);
  scrambled_ = scrambled;
}

void TXmlDocument::SaveToFile(const std::filesystem::path& file) const {
  WriteFileAtomically(file, SaveToBytes());
}

std::string TXmlDocument::SaveToBytes() const {
  if (!scrambled_) return XmlText();
  std::string body = XmlText();
  ScrambleXml(body, key_);
  return std::string(kScrambledXmlMark) + LittleEndianBytes(XmlChecksum(body)) + body;
}

TXmlNode TXmlDocument::Root() {
  if (!parsed_) return {};
  for (Node* node = parsed_->document.first_node(); node; node = node->next_sibling()) {
    if (node->type() == rapidxml::node_element) return {node, this};
  }
  return {};
}

std::string TXmlDocument::XmlText() const {
  if (!parsed_) return {};
  std::string text;
  Print(text, &parsed_->document);
  if (parsed_->encoding == Encoding::kGbk) return FromUtf8(text);
  return parsed_->marked ? std::string(kUtf8ByteOrderMark) + text : text;
}

char* TXmlDocument::Keep(std::string_view utf8) {
  return parsed_->document.allocate_string(utf8.data(), utf8.size());
}

bool TXmlNode::IsElement() const {
  return node_ && node_->type() == rapidxml::node_element;
}

std::string TXmlNode::Name() const {
  return node_ ? FromUtf8(NameOf(node_)) : std::string();
}

void TXmlNode::SetName(std::string_view name) {
  if (!node_) return;
  const std::string utf8 = ToUtf8(name);
  node_->name(document_->Keep(utf8), utf8.size());
}

std::string TXmlNode::Value() const {
  return node_ ? FromUtf8(ValueOf(node_)) : std::string();
}

int TXmlNode::NodeCount() const {
  int count = 0;
  for (const Node* child = node_ ? node_->first_node() : nullptr; child; child = child->next_sibling()) ++count;
  return count;
}

TXmlNode TXmlNode::Nodes(int index) const {
  Node* child = node_ && index >= 0 ? node_->first_node() : nullptr;
  for (; child && index > 0; --index) child = child->next_sibling();
  return {child, document_};
}

TXmlNode TXmlNode::FirstNode() const {
  return {node_ ? node_->first_node() : nullptr, document_};
}

TXmlNode TXmlNode::NextSibling() const {
  return {node_ ? node_->next_sibling() : nullptr, document_};
}

TXmlNode TXmlNode::FindNode(std::string_view name) const {
  return {node_ ? FindBelow(node_, ToUtf8(name)) : nullptr, document_};
}

std::string TXmlNode::ReadAttributeString(std::string_view name, std::string_view fallback) const {
  const std::string utf8 = ToUtf8(name);
  const Attribute* attribute = node_ ? node_->first_attribute(utf8.data(), utf8.size()) : nullptr;
  if (!attribute || attribute->value_size() == 0) return std::string(fallback);
  return FromUtf8({attribute->value(), attribute->value_size()});
}

int32_t TXmlNode::ReadAttributeInteger(std::string_view name, int32_t fallback) const {
  return ParseInt(ReadAttributeString(name)).value_or(fallback);
}

}  // namespace quorvel
