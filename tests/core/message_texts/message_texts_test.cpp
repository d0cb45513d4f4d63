/*
 * Checks the display texts and the module settings, each of which has built-in values that an INI
 * file can replace one by one. A TMessageTexts is loaded once from a host folder, then gives a
 * text as it stands through Text, or with its %s places filled through Format. The files are
 * written to a temporary folder, so each test sees only what it wrote itself.
 */
#include "core/message_texts.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "core/module_settings.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(MessageTexts, WithoutAnOverrideFileEveryTextIsBuiltIn) {
  TempDir host;
  TMessageTexts texts;
  texts.Load(host.Path());
  EXPECT_EQ(texts.Text(S_Word_System), "系统");
  EXPECT_EQ(texts.Text(S_Wait_LoginServer_Hint), "正在登录<GREEN>%s</C>,请稍候...");
  EXPECT_EQ(texts.Text(S_Hint_LastLogin_Info),
            "<BR>上次登录地址:%s <BR><BR>上次登录日期:%s <BR><BR>上次登录时间:%s <BR>");
  EXPECT_EQ(texts.Text(S_DownLoad_Report_UnSucceed), "下载结算单失败!原因:<BR><RED>%s");
  EXPECT_EQ(texts.Format(S_Wait_LoginServer_UnSucceed, {"交易服务器", "密码错误"}),
            "登录[<GREEN>交易服务器</C>]失败!原因:<BR><RED>密码错误</C>");
  EXPECT_EQ(TMessageTexts::Key(S_Word_Notice), "公告");
  EXPECT_EQ(TMessageTexts::Key(S_Packet_SendError), "S_Packet_SendError");
}

TEST(MessageTexts, TheLangFileWinsEvenWithoutTheSection) {
  TempDir host;
  // The two files disagree on purpose: the one under Lang has no [WordList] section, yet the one
  // in the host folder is still not read, so the built-in text shows.
  host.Write("Lang/WordList.ini", "[Other]\r\nS_Hint_Disconnect=x\r\n");
  host.Write("WordList.ini", "[WordList]\r\nS_Hint_Disconnect=never read\r\n");
  TMessageTexts texts;
  texts.Load(host.Path());
  EXPECT_EQ(texts.Text(S_Hint_Disconnect), "连接被断开!");
}

TEST(MessageTexts, TheOverrideFileReplacesTextsInEitherEncoding) {
  for (const bool utf8 : {false, true}) {
    TempDir host;
    const std::string lines = "[WordList]\r\n系统=交易系统\r\nS_Wait_LoginServer_Hint=\r\nS_Hint_Disconnect=已断开\r\n";
    // The same lines go in once as they are and once as UTF-8 behind a byte order mark; both must
    // read back alike.
    host.Write("WordList.ini", utf8 ? std::string(kUtf8ByteOrderMark) + ToUtf8(lines) : lines);
    TMessageTexts texts;
    texts.Load(host.Path());
    EXPECT_EQ(texts.Text(S_Word_System), "交易系统") << utf8;
    EXPECT_EQ(texts.Text(S_Wait_LoginServer_Hint), "") << "present but empty";
    EXPECT_EQ(texts.Text(S_Hint_Disconnect), "已断开");
    EXPECT_EQ(texts.Text(S_Word_Notice), "公告") << "missing keys keep their text";
  }
}

TEST(MessageTexts, AnyTemplateFromTheFileIsSafeToFill) {
  TempDir host;
  host.Write("Lang/WordList.ini",
             "[WordList]\r\n"
             "S_Wait_LoginServer_UnSucceed=%n%s%d%s%s%\r\n"
             "S_Wait_LoginServer_Hint=只有%s一个\r\n"
             "S_Hint_ConnectTimeOut=%s%s%s%s%s%s%s%s超时%p%%\r\n");
  TMessageTexts texts;
  texts.Load(host.Path());
  // Only %s takes an argument. The third %s has none left and becomes empty, while %n, %d and the
  // single % at the end stay as they are.
  EXPECT_EQ(texts.Format(S_Wait_LoginServer_UnSucceed, {"甲", "乙"}), "%n甲%d乙%");
  EXPECT_EQ(texts.Format(S_Wait_LoginServer_Hint, {"甲", "乙", "丙"}), "只有甲一个");
  // Eight %s share one argument, so seven become empty; %% turns into one %.
  EXPECT_EQ(texts.Format(S_Hint_ConnectTimeOut, {"甲"}), "甲超时%p%");
}

TEST(ModuleSettings, TheFileReplacesOnlyWhatItSets) {
  TempDir folder;
  EXPECT_EQ(TModuleSettings::Load(folder / "missing.ini").PacketKey, "20591357");

  // PacketKey holds only blanks and AnonymousPassword is absent; both keep their built-in values.
  const auto file =
      folder.Write("模块.ini", "[Settings]\r\nXmlKey=Abc1234\r\nPacketKey=  \r\nAnonymousUserName=访客\r\n");
  const TModuleSettings settings = TModuleSettings::Load(file);
  EXPECT_EQ(settings.PacketKey, "20591357") << "a blank key cannot scramble";
  EXPECT_EQ(settings.XmlKey, "Abc1234");
  EXPECT_EQ(settings.AnonymousUserName, "访客");
  EXPECT_EQ(settings.AnonymousPassword, "TRELMOVS");
}

}  // namespace
}  // namespace quorvel
