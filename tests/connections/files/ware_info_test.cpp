#include "connections/files/ware_info.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "files_fixture.h"
#include "formats/data_resource_manager.h"
#include "formats/file_bodies.h"
#include "formats/packet_types.h"
#include "platform/md5.h"

namespace quorvel {
namespace {

using WareInfoTest = FilesTest;

TEST_F(WareInfoTest, KeepsTheWareFilesEqualToTheServersAcrossPasses) {
  StartServer();
  // The first pass, into an empty directory: the list, then every file on it.
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  for (const char* name : {"JJWare.Dat", "Config.Dat"}) EXPECT_EQ(Local(name), Served(name)) << name;
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"准备下载文件:Config.Dat,JJWare.Dat", "下载文件[Config.Dat]成功.",
                                                  "下载文件[JJWare.Dat]成功."}));
  EXPECT_EQ(host_.MessagesOf("Waiting"), (std::vector<std::string>{context_.Texts.Text(S_Wait_LoginFTP_Hint),
                                                                   context_.Texts.Text(S_Wait_UpdateData_Hint)}));
  TDataResourceManager data;
  data.LoadFromDir(host_.DataPath);
  EXPECT_NE(data.FindDataSet("TB_JJ_WARE"), nullptr);
  EXPECT_NE(data.FindDataSet("TB_WH_COMDBCONFIG"), nullptr);

  // The second finds nothing to do, and asks for nothing but the list.
  ASSERT_TRUE(ware_info_->Execute());
  const std::string empty = Md5Digest("");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"3 8888 " + empty, "w 8888 Config.Dat,JJWare.Dat",
                                                  "3 8888 " + Md5Digest(Local("FileList.ini"))}));
  EXPECT_EQ(LogLines().size(), 3u);

  // One file changes on the server: only that one comes.
  Serve("Config.Dat", Served("Config.Dat") + "more");
  ASSERT_TRUE(ware_info_->Execute());
  EXPECT_EQ(Local("Config.Dat"), Served("Config.Dat"));
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(std::vector(lines.begin() + 3, lines.end()),
            (std::vector<std::string>{"准备下载文件:Config.Dat", "下载文件[Config.Dat]成功."}));
}

TEST_F(WareInfoTest, AServerThatDiesInADownloadLeavesTheOldFilesWholeAndTheNextPassCompletes) {
  StartServer();
  ASSERT_TRUE(ware_info_->Execute());
  const std::string old_ware = Local("JJWare.Dat");
  Serve("Config.Dat", "new configuration");
  Serve("JJWare.Dat", "new wares");

  StartServer("--die-after 1");
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_EQ(ware_info_->GetLastError(),
            context_.Texts.Format(S_Hint_UpdateData_Error, {context_.Texts.Text(S_Hint_Disconnect)}));
  EXPECT_EQ(Local("Config.Dat"), "new configuration");
  EXPECT_EQ(Local("JJWare.Dat"), old_ware);
  for (const auto& entry : std::filesystem::directory_iterator(host_.DataPath)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }

  StartServer();
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  EXPECT_EQ(Local("JJWare.Dat"), "new wares");
  EXPECT_EQ(LogLines().back(), "下载文件[JJWare.Dat]成功.");
}

TEST_F(WareInfoTest, FailsWithTheReasonWhenTheListCannotBeHad) {
  // No server at all, then one that refuses the list.
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_TRUE(ware_info_->GetLastError().starts_with("登录<GREEN>FTP服务器</C>失败!原因:<BR><RED>"))
      << ware_info_->GetLastError();

  StartServer("--refuse-list 无此交易商");
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_EQ(ware_info_->GetLastError(), context_.Texts.Format(S_Hint_FileDownLoadUnSucceed, {"无此交易商"}));
  EXPECT_FALSE(FileExists(host_.DataPath / "FileList.ini"));
}

TEST_F(WareInfoTest, NamesFromTheServerStayInsideTheDataDirectory) {
  // Listed names that lead elsewhere are neither hashed nor asked for; a file sent under such a name is not saved,
  // and its end marker still ends the download.
  StartServer(R"(--list-extra ..\..\secret.txt --list-extra NUL --error-for Config.Dat=暂停下载 )"
              R"(--rename JJWare.Dat=..\escaped.Dat)");
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  EXPECT_FALSE(FileExists(host_.DataPath.parent_path() / "escaped.Dat"));
  EXPECT_FALSE(FileExists(host_.DataPath / "JJWare.Dat"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"文件名[..\\..\\secret.txt]无效,不予下载.",
                                                  "文件名[NUL]无效,不予下载.", "准备下载文件:Config.Dat,JJWare.Dat",
                                                  "暂停下载", "文件名[..\\escaped.Dat]无效,未保存."}));
}

TEST_F(WareInfoTest, ADamagedFileFailsTheStepOnceTheLastHasCome) {
  StartServer("--damage Config.Dat");
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_TRUE(ware_info_->GetLastError().find("下载文件[Config.Dat]失败:") != std::string::npos)
      << ware_info_->GetLastError();
  EXPECT_EQ(Local("JJWare.Dat"), Served("JJWare.Dat"));
  EXPECT_FALSE(FileExists(host_.DataPath / "Config.Dat"));
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("下载文件[Config.Dat]失败:")) << lines[1];
  EXPECT_EQ(lines[2], "下载文件[JJWare.Dat]成功.");
}

TEST_F(WareInfoTest, ManyFilesThatFailAreToldOneByOneUpToABoundAndThenCounted) {
  std::string arguments;
  for (int i = 0; i < 14; ++i) {
    const std::string name = "Bad" + std::to_string(i) + ".Dat";
    Serve(name, "content");
    arguments += " --damage " + name;
  }
  StartServer(arguments);
  EXPECT_FALSE(ware_info_->Execute());
  const std::string error = ware_info_->GetLastError();
  size_t told = 0;
  for (size_t at = error.find("下载文件["); at != std::string::npos; at = error.find("下载文件[", at + 1)) ++told;
  EXPECT_EQ(told, 10u) << error;
  EXPECT_TRUE(error.ends_with("<BR>另有4个文件未能保存,详见Update.log")) << error;
  size_t logged = 0;
  for (const std::string& line : LogLines()) logged += line.starts_with("下载文件[Bad");
  EXPECT_EQ(logged, 14u) << "each has its line in the log";
}

TEST_F(WareInfoTest, GivesUpAfterTheChannelsTimeOut) {
  StartServer("--unmarked");
  ware_channel_.GetSettings().TimeOut = 100;
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_EQ(ware_info_->GetLastError(),
            context_.Texts.Format(S_Hint_UpdateData_Error, {context_.Texts.Text(S_Hint_DownLoad_TimeOut)}));
  // Below one step there is one wait, and no time-out text.
  Serve("Config.Dat", "changed");
  ware_channel_.GetSettings().TimeOut = 49;
  EXPECT_FALSE(ware_info_->Execute());
  EXPECT_EQ(ware_info_->GetLastError(), context_.Texts.Format(S_Hint_UpdateData_Error, {""}));
}

TEST_F(WareInfoTest, IgnoresFilePacketsUntilADownloadWasAsked) {
  TSocketPacket packet(0, PT_FILE_UPDATE);
  packet.SetBodyText("JJWare.Dat" + std::string(22, '\0') + "not zlib");
  packet.SetHeaderText(kLastFileMarker);
  ware_info_->OnPacket(packet);
  EXPECT_TRUE(LogLines().empty());
  EXPECT_FALSE(FileExists(host_.DataPath / "JJWare.Dat"));
  // Damaged data leaves the file as it was.
  WriteFileAtomically(host_.DataPath / "JJWare.Dat", "old");
  EXPECT_FALSE(SavePacketFile(packet, host_.DataPath / "JJWare.Dat"));
  EXPECT_EQ(Local("JJWare.Dat"), "old");
  EXPECT_TRUE(ware_info_->IsNeeded());
  host_.SystemParams.LoginMode = LM_OFFLINE;
  EXPECT_FALSE(ware_info_->IsNeeded());
  EXPECT_EQ(ware_info_->GetName(), "FTP.Login");
}

}  // namespace
}  // namespace quorvel
