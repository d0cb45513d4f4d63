#include "connections/trade/trade_message_text.h"

#include <exception>

#include "base/files.h"
#include "base/text.h"
#include "formats/xml_document.h"

namespace quorvel {
namespace {

// The children of the node that are elements of this name, in any letter case, and whose Code is `code`.
template <typename Visit>
bool ForEachCoded(const TXmlNode& parent, std::string_view name, std::string_view code, Visit visit) {
  for (TXmlNode child = parent.FirstNode(); child; child = child.NextSibling()) {
    if (child.IsElement() && SameText(child.Name(), name) && SameText(child.ReadAttributeString("Code"), code) &&
        visit(child)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string TradeMessageText(const std::filesystem::path& file, std::string_view code, std::string_view fallback,
                             std::string_view xml_key) {
  std::string text(fallback);
  if (!FileExists(file)) return text;
  try {
    TXmlDocument document{std::string(xml_key)};
    document.LoadFromFile(file);
    TXmlNode root = document.Root();
    if (!root) return text;
    // Whatever the file calls its root.
    root.SetName("Root");
    const TXmlNode strings = root.FindNode("String");
    if (!strings) return text;
    ForEachCoded(strings, "Item", "Message", [&](const TXmlNode& item) {
      return ForEachCoded(item, "Field", code, [&](const TXmlNode& field) {
        text = field.ReadAttributeString("Desc");
        return true;
      });
    });
  } catch (const std::exception&) {
    // A damaged file gives the caller's text.
  }
  return text;
}

}  // namespace quorvel
