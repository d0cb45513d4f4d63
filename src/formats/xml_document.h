// XML documents, plain or in the module's scrambled form: the mark "XML", a 32-bit checksum over the rest, and the
// XML text scrambled with a key. Texts reach callers as GBK, whatever encoding the file declares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rapidxml {
template <class Ch>
class xml_node;
}  // namespace rapidxml

namespace quorvel {

inline constexpr std::string_view kScrambledXmlMark = "XML";
inline constexpr size_t kScrambledXmlHeader = 7;  // the mark and the checksum
// Deeper documents are refused before they are parsed.
inline constexpr size_t kMaxXmlDepth = 256;

// The checksum of the scrambled form: start 0xFFFFFFFF, no final inversion, and the table of the reflected CRC-32
// read at byte offset k rather than at entry k. Stored files depend on exactly this.
uint32_t XmlChecksum(std::string_view bytes);
// Scrambles and descrambles alike with the packet scrambler's transform: byte i ^= key[(i + 1) mod n] + (i mod 7),
// with n the key's length.
void ScrambleXml(std::string& bytes, std::string_view key);

class TXmlDocument;

// A node of a document, or none; valid while its document is. Names and values are GBK.
class TXmlNode {
 public:
  TXmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  bool IsElement() const;
  std::string Name() const;
  void SetName(std::string_view name);
  // The node's text: for an element, its first text child.
  std::string Value() const;

  // Every kind of child counts, not only elements.
  int NodeCount() const;
  TXmlNode Nodes(int index) const;
  // The walk through the children in document order, every kind of child among them: a loop over Nodes(i) counts
  // from the first child each time, which a file with many children turns into a wait without end.
  TXmlNode FirstNode() const;
  TXmlNode NextSibling() const;
  // The first element below this one with the name in any letter case, depth-first in document order.
  TXmlNode FindNode(std::string_view name) const;

  // The fallback when the attribute is missing or empty.
  std::string ReadAttributeString(std::string_view name, std::string_view fallback = {}) const;
  // The fallback also when the value is not a decimal number.
  int32_t ReadAttributeInteger(std::string_view name, int32_t fallback) const;

 private:
  friend class TXmlDocument;
  using Node = rapidxml::xml_node<char>;
  TXmlNode(Node* node, TXmlDocument* document) : node_(node), document_(document) {}

  Node* node_ = nullptr;
  TXmlDocument* document_ = nullptr;
};

class TXmlDocument {
 public:
  // The key of the scrambled form; files made for the module must use the same one.
  explicit TXmlDocument(std::string key);
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;
  ~TXmlDocument();

  // A file of more than 7 bytes that begins with "XML" is checked and descrambled; any other is plain XML. A wrong
  // checksum throws "Bad Data File!", and broken, cut-off or too deeply nested XML throws too; the document is then
  // unchanged.
  void LoadFromFile(const std::filesystem::path& file);
  void LoadFromBytes(std::string_view bytes);
  // In the scrambled form when the document was read from it, else as plain XML; the file is replaced whole.
  void SaveToFile(const std::filesystem::path& file) const;
  std::string SaveToBytes() const;

  bool IsScrambled() const { return scrambled_; }
  // The first element, or none.
  TXmlNode Root();

 private:
  friend class TXmlNode;
  struct Parsed;

  // The document's text in its own encoding.
  std::string XmlText() const;
  // A copy in the document's memory, which lasts as long as it does.
  char* Keep(std::string_view utf8);

  std::string key_;
  std::unique_ptr<Parsed> parsed_;
  bool scrambled_ = false;
};

}  // namespace quorvel
