// XML, plain and scrambled: a document that loads walks safely, and saving it and loading that again gives the same
// bytes.
#include "base/error.h"
#include "base/numbers.h"
#include "formats/xml_document.h"
#include "fuzz_input.h"

using namespace quorvel;

namespace {

void Walk(TXmlNode node, size_t depth) {
  FUZZ_CHECK(depth <= kMaxXmlDepth + 1);
  node.IsElement();
  node.Name();
  node.Value();
  node.ReadAttributeString("Name", "none");
  node.ReadAttributeInteger("Value", -1);
  node.FindNode("item");
  for (int i = 0; i < node.NodeCount(); ++i) {
    const TXmlNode child = node.Nodes(i);
    FUZZ_CHECK(static_cast<bool>(child));
    Walk(child, depth + 1);
  }
  FUZZ_CHECK(!node.Nodes(node.NodeCount()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses the form: odd bytes scramble the rest with a key, as a stored file holds it.
  if (size == 0) return 0;
  const bool scramble = data[0] & 1;
  const std::string key = "QuorvelXmlKey";
  std::string bytes(InputBytes(data + 1, size - 1));
  if (scramble) {
    ScrambleXml(bytes, key);
    bytes = std::string(kScrambledXmlMark) + LittleEndianBytes(XmlChecksum(bytes)) + bytes;
  }

  TXmlDocument document(key);
  try {
    document.LoadFromBytes(bytes);
  } catch (const Error&) {
    return 0;
  }
  Walk(document.Root(), 0);
  const std::string saved = document.SaveToBytes();
  TXmlDocument again(key);
  try {
    again.LoadFromBytes(saved);
  } catch (const Error& error) {
    std::fprintf(stderr, "what was saved does not load again: %s\n", error.what());
    std::fwrite(saved.data(), 1, saved.size(), stderr);
    std::abort();
  }
  FUZZ_CHECK(again.IsScrambled() == document.IsScrambled());
  FUZZ_CHECK(again.SaveToBytes() == saved);
  return 0;
}
