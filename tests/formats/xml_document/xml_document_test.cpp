/*
 * Checks an XML document class that reads plain or scrambled files, hands out node handles and
 * writes the tree back. Most cases load bytes, look at nodes through Root(), then save and compare
 * the result byte for byte. A scrambled input is built by the helper below, which applies the same
 * ScrambleXml and XmlChecksum that the first test pins to fixed values. ErrorOf turns a throw into
 * its message, and "(nothing thrown)" stands for success, so refusals can be compared as text.
 */
#include "formats/xml_document.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/numbers.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

constexpr const char* kKey = "Mox8831";

// A layout as the document writes it back.
const std::string kLayout =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"
    "<Form Caption=\"交易登录\" Width=\"420\"><!--注释--><Edit ID=\"UserID\" Caption=\"账号 &amp; &quot;号&quot;\"/>"
    "<Panel><edit ID=\"deep\"/></Panel>文本</Form>\r\n";

// Builds the stored form: a three-byte mark, four checksum bytes with the lowest first, then the
// scrambled text. The checksum is taken after scrambling, so it covers the stored bytes and can be
// verified without the key.
std::string Scrambled(std::string text) {
  ScrambleXml(text, kKey);
  return "XML" + LittleEndianBytes(XmlChecksum(text)) + text;
}

TEST(XmlChecksum, IsTheStoredFilesOwnVariant) {
  EXPECT_EQ(XmlChecksum("abc"), 0x6CD439F9u);
  EXPECT_EQ(XmlChecksum(""), 0xFFFFFFFFu);
  std::string zeros(8, '\0');
  // Zero bytes leave the bare key stream visible. Byte 1 is key[2], 'x' (0x78), plus 1, giving
  // 0x79; byte 6 wraps to key[0], 'M' (0x4D), plus 6, giving 0x53.
  ScrambleXml(zeros, kKey);
  EXPECT_EQ(zeros, "\x6F\x79\x3A\x3B\x37\x36\x53\x6F") << "key byte (i + 1) mod 7, plus i mod 7";

  // With a key of another length the added term still counts modulo 7, as in the packet scrambler.
  std::string longer(12, '\0');
  // The key index wraps at the key's length, here 10, and the added term at 7. Byte 7 is '6' plus
  // 0, giving 0x36; byte 9 is back at 'K' (0x4B) plus 2, giving 0x4D.
  ScrambleXml(longer, "Key1234567");
  EXPECT_EQ(longer, "\x65\x7A\x33\x35\x37\x39\x3B\x36\x38\x4D\x68\x7D");
}

TEST(XmlDocument, AScrambledFileLoadsAndSavesBackTheSameBytes) {
  TempDir folder;
  const auto file = folder.Write("登录 界面.xml", Scrambled(kLayout));
  TXmlDocument document(kKey);
  document.LoadFromFile(file);
  EXPECT_TRUE(document.IsScrambled());

  TXmlNode root = document.Root();
  EXPECT_EQ(root.Name(), "Form");
  EXPECT_EQ(root.ReadAttributeString("Caption"), "交易登录");
  EXPECT_EQ(root.ReadAttributeInteger("Width", 0), 420);
  EXPECT_EQ(root.NodeCount(), 4) << "the comment and the text count too";
  EXPECT_FALSE(root.Nodes(0).IsElement());
  EXPECT_EQ(root.Nodes(1).ReadAttributeString("Caption"), "账号 & \"号\"");
  EXPECT_EQ(root.Nodes(3).Value(), "文本");
  // An index one past the last child gives an empty node, which tests as false, rather than an
  // error.
  EXPECT_FALSE(root.Nodes(4));
  // The walk meets the same children in the same order, and ends after the last.
  int walked = 0;
  for (TXmlNode child = root.FirstNode(); child; child = child.NextSibling(), ++walked) {
    EXPECT_EQ(child.Name(), root.Nodes(walked).Name());
    EXPECT_EQ(child.IsElement(), root.Nodes(walked).IsElement());
  }
  // The loop compares only the children it reaches, so a walk that stopped early would pass
  // without this count.
  EXPECT_EQ(walked, 4);
  EXPECT_FALSE(TXmlNode().FirstNode());

  document.SaveToFile(folder / "copy.xml");
  // Equal bytes mean that the document remembered it was scrambled and wrote the mark and a
  // matching checksum again.
  EXPECT_EQ(folder.Read("copy.xml"), folder.Read("登录 界面.xml"));
}

TEST(XmlDocument, AnyChangeToAScrambledFileIsRefused) {
  const std::string good = Scrambled(kLayout);
  TXmlDocument document(kKey);
  document.LoadFromBytes(good);
  // The first and last checksum bytes, then the first and last bytes of the scrambled text. The
  // mark at 0 to 2 is left out, because changing it would make the file count as plain XML.
  for (const size_t position : {size_t{3}, size_t{6}, size_t{7}, good.size() - 1}) {
    std::string bad = good;
    bad[position] ^= 1;
    EXPECT_EQ(ErrorOf([&] { document.LoadFromBytes(bad); }), "Bad Data File!") << position;
  }
  EXPECT_EQ(document.Root().Name(), "Form") << "a refused load leaves the document as it was";
  // The checksum does not depend on the key, so it matches here and the failure comes later, from
  // the parser. That is why no particular message is expected.
  EXPECT_NE(ErrorOf([] { TXmlDocument("Other12").LoadFromBytes(Scrambled(kLayout)); }), "(nothing thrown)")
      << "another key gives other bytes, hence no XML";
}

TEST(XmlDocument, WithoutTheMarkAFileIsPlainXml) {
  TXmlDocument document(kKey);
  document.LoadFromBytes(kLayout);
  EXPECT_FALSE(document.IsScrambled());
  EXPECT_EQ(document.SaveToBytes(), kLayout);

  document.LoadFromBytes("<xml a=\"1\"/>");
  EXPECT_EQ(document.Root().Name(), "xml") << "a lower-case mark is no mark";
  // The mark and four more bytes would be a complete header with no text after it; that is too
  // short to count as scrambled.
  const std::string error = ErrorOf([&] { document.LoadFromBytes("XML1234"); });
  EXPECT_NE(error, "Bad Data File!") << "seven bytes are read as plain XML";
  EXPECT_NE(error, "(nothing thrown)");
}

TEST(XmlDocument, TextsComeOutAsGbkWhateverTheFileDeclares) {
  // The literals hold GBK bytes, which ToUtf8 converts for the UTF-8 cases. The character
  // reference is 中, so references must come out as GBK too. The last file declares nothing and is
  // not valid UTF-8, leaving only its bytes to tell the encoding.
  const std::string body = "<Root Caption=\"登录&#20013;\"/>";
  const std::string files[] = {
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + body,
      "<?xml version='1.0' encoding='gbk'?>" + body,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ToUtf8(body),
      std::string(kUtf8ByteOrderMark) + ToUtf8(body),
      ToUtf8(body),
      body,
  };
  for (const std::string& file : files) {
    TXmlDocument document(kKey);
    document.LoadFromBytes(file);
    EXPECT_EQ(document.Root().ReadAttributeString("Caption"), "登录中") << file;
  }
}

TEST(XmlDocument, WhatIsSavedReadsBackAsItWas) {
  // A processing instruction whose name runs straight into its text; bytes that are not UTF-8 in a file that says
  // UTF-8, which are replaced once, as they are read; a declaration without attributes; zero bytes from references;
  // a byte-order mark before a declaration of GBK.
  for (const std::string& file :
       {std::string("<?pi?x?><a/>"), std::string(kUtf8ByteOrderMark) + "<a b=\"\xFF\"/>", std::string("<?xml ?><a/>"),
        std::string("<a b='&#0;'>x&#0;y</a>"),
        // The mark says UTF-8 whatever the declaration says, so it stays with the text.
        std::string(kUtf8ByteOrderMark) + "<?xml version='1.0' encoding='GBK'?><a b=\"\xBD\xBB\xD2\"/>"}) {
    TXmlDocument document(kKey);
    document.LoadFromBytes(file);
    const std::string saved = document.SaveToBytes();
    EXPECT_TRUE(IsValidUtf8(saved)) << file;
    TXmlDocument again(kKey);
    again.LoadFromBytes(saved);
    // The second save is compared with the first, not with the input, since the first load may
    // normalise quotes, line ends or bad bytes. After that the text must stay fixed.
    EXPECT_EQ(again.SaveToBytes(), saved) << file;
  }
  TXmlDocument document(kKey);
  document.LoadFromBytes("<?pi?x?><a/>");
  // Saving puts a blank between the instruction's name and its text, and ends each top-level node
  // with CR LF.
  EXPECT_EQ(document.SaveToBytes(), "<?pi ?x?>\r\n<a/>\r\n");
}

TEST(XmlDocument, AGbkByteThatMeansNothingSavesAsItReads) {
  // Depending on the system such a byte reads as a character of its own or as "?", which no name may hold; either
  // way, what loads saves as it reads.
  for (const char* file :
       {"<?xml version='1.0' encoding='gbk'?><a b=\"\xFF\"/>", "<?xml version='1.0' encoding='gbk'?><a \xFF=\"1\"/>"}) {
    TXmlDocument document(kKey);
    if (ErrorOf([&] { document.LoadFromBytes(file); }) != "(nothing thrown)") continue;
    TXmlDocument again(kKey);
    // Not wrapped in ErrorOf: once the first load has succeeded, a throw on the saved bytes fails
    // the test.
    again.LoadFromBytes(document.SaveToBytes());
    EXPECT_EQ(again.SaveToBytes(), document.SaveToBytes()) << file;
  }
}

TEST(XmlDocument, BrokenCutOffOrTooDeepXmlIsAnError) {
  std::string deep;
  std::string closed;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) closed += "</a>";
  // The bare run of open tags is also unclosed, but the run with its closing tags is well formed,
  // so only the depth limit can refuse it.
  const std::string cases[] = {
      "",     "   ", "<a><b></a>", "<a x='1>", "<a>",         "<a></a><",    "<a><!-- open",
      "<a>&", "<",   "文本",       deep,       deep + closed, "<?xml?><a/>", "<a><?XML?x?></a>",
  };
  for (const std::string& text : cases) {
    TXmlDocument document(kKey);
    EXPECT_NE(ErrorOf([&] { document.LoadFromBytes(text); }), "(nothing thrown)") << text.substr(0, 20);
    EXPECT_FALSE(document.Root());
  }

  std::string nested;
  // The '>' inside the quoted value must not be taken for the end of the tag. Exactly kMaxXmlDepth
  // levels must still load.
  for (size_t i = 0; i < kMaxXmlDepth; ++i) nested += "<a t='>'>";
  for (size_t i = 0; i < kMaxXmlDepth; ++i) nested += "</a>";
  TXmlDocument document(kKey);
  document.LoadFromBytes(nested);
  EXPECT_EQ(document.Root().Name(), "a") << "as deep as allowed";
}

TEST(XmlNode, FindsDescendantsInDocumentOrderInAnyCase) {
  TXmlDocument document(kKey);
  document.LoadFromBytes("<Top><A><String n='1'/></A><string n='2'/><Item Code=''/></Top>");
  TXmlNode root = document.Root();
  root.SetName("Root");
  EXPECT_EQ(root.Name(), "Root");
  // The nested String comes before its parent's sibling in the text, so a depth-first search gives
  // 1; a search level by level would give 2.
  EXPECT_EQ(root.FindNode("STRING").ReadAttributeInteger("n", 0), 1);
  // The node was renamed just above, so its own name matches and it must still not be returned.
  EXPECT_FALSE(root.FindNode("Root")) << "only below the node";
  EXPECT_FALSE(root.FindNode("Missing"));
  const TXmlNode item = root.FindNode("item");
  EXPECT_EQ(item.ReadAttributeString("Code", "默认"), "默认") << "an empty attribute gives the fallback";
  EXPECT_EQ(item.ReadAttributeString("code", "默认"), "默认");
  EXPECT_EQ(item.ReadAttributeInteger("Code", -3), -3);
  // The rename reached the document through the handle. Names keep their case, quotes become
  // double, and no declaration is added where none was read.
  EXPECT_EQ(document.SaveToBytes(), "<Root><A><String n=\"1\"/></A><string n=\"2\"/><Item Code=\"\"/></Root>\r\n");
}

}  // namespace
}  // namespace quorvel
