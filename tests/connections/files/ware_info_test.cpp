#include "connections/files/ware_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/encoding.h"
#include "base/files.h"
#include "files_fixture.h"
#include "formats/data_resource_manager.h"
#include "formats/file_bodies.h"
#include "formats/packet_types.h"
#include "platform/md5.h"
#include "support/portable/data_blocks.h"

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
  const auto drafts = [&] {
    return std::ranges::count_if(std::filesystem::directory_iterator(host_.DataPath),
                                 [](const auto& entry) { return IsDraftName(entry.path().filename()); });
  };
  EXPECT_EQ(drafts(), 0);

  // A run that was killed while it wrote left its draft; the next pass clears it.
  std::ofstream(host_.DataPath / "JJWare.Dat.0123456789abcdef.qvdraft", std::ios::binary) << "half a file";
  StartServer();
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  EXPECT_EQ(Local("JJWare.Dat"), "new wares");
  EXPECT_EQ(LogLines().back(), "下载文件[JJWare.Dat]成功.");
  EXPECT_EQ(drafts(), 0);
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

TEST_F(WareInfoTest, NamesThatNoFilePacketCarriesOrThatNameAListedFileAgainAreNotAskedFor) {
  // A file packet names its file in 32 bytes: a longer name would come cut, here as another listed file. Two names
  // that the file system takes for one file would take turns with its content; the first of them counts. A draft's
  // name would be cleared away before the next login.
  const std::string fits = std::string(28, 'F') + ".Dat";
  const std::string too_long = fits + ".bak";
  const std::string very_long(300, 'L');
  const std::string draft = "Ware.Dat.0123456789abcdef.qvdraft";
  Serve("Case.bin", "the first twin");
  Serve(fits, "thirty-two bytes of name");
  Serve(too_long, "would overwrite the other");
  StartServer("--list-extra CASE.bin --list-extra " + very_long + " --list-extra " + draft);
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  const std::vector<std::string> refused{"文件名[" + too_long + "]无效,不予下载.", "文件名[CASE.bin]无效,不予下载.",
                                         "文件名[" + very_long + "]无效,不予下载.",
                                         "文件名[" + draft + "]无效,不予下载."};
  // The served folder holds only these, so the built-in files are not served.
  const std::string asked = "Case.bin," + fits;
  std::vector<std::string> expected = refused;
  expected.push_back("准备下载文件:" + asked);
  for (const std::string& name : {std::string("Case.bin"), fits}) expected.push_back("下载文件[" + name + "]成功.");
  EXPECT_EQ(LogLines(), expected);
  EXPECT_EQ(Local("Case.bin"), "the first twin");
  EXPECT_EQ(Local(fits), "thirty-two bytes of name");
  EXPECT_FALSE(FileExists(host_.DataPath / too_long));

  // The next login finds everything current, and says again what it left out.
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Requests()[1], "w 8888 " + asked);
  EXPECT_EQ(LogLines().size(), expected.size() + refused.size());
  EXPECT_EQ(Local("Case.bin"), "the first twin");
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

TEST_F(WareInfoTest, HandsTheTablesOfTheFilesAsTheUpdateLeftThemToTheirReaders) {
  StartServer();
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  const TWareTables::TTables first = context_.WareTables.Current(host_);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->FindDataSet("TB_JJ_WARE"));
  ASSERT_TRUE(first->FindDataSet("TB_WH_COMDBCONFIG"));

  // A new version of one file: the tables are read from what came, and the other file's stay.
  Serve("Config.Dat",
        DatFile({DataBlock("TB_WH_COMDBCONFIG", {{"CFGID", 3}, {"CFGCODE", 1, 60}}, {{"4024", "http://new/"}})}));
  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  const TWareTables::TTables second = context_.WareTables.Current(host_);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  const TMemDataSetEx* config = second->FindDataSet("tb_wh_comdbconfig");
  ASSERT_TRUE(config);
  ASSERT_EQ(config->RowCount(), 1u);
  EXPECT_EQ(config->Text(0, 1), "http://new/");
  EXPECT_TRUE(second->FindDataSet("TB_JJ_WARE"));
  // A reader that holds the earlier tables keeps them whole.
  EXPECT_EQ(first->FindDataSet("TB_WH_COMDBCONFIG")->RowCount(), 3u);
}

TEST_F(WareInfoTest, AFileChangedBehindTheModulesBackIsFoundThoughItsSizeAndTimeStay) {
  // Every listed file is hashed at every check: nothing that the system keeps of a file proves that it is unchanged.
  StartServer();
  ASSERT_TRUE(ware_info_->Execute());
  const std::filesystem::path path = host_.DataPath / "JJWare.Dat";
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(path);
  std::string changed = Local("JJWare.Dat");
  changed.back() = static_cast<char>(changed.back() ^ 1);
  WriteFileAtomically(path, changed);
  std::filesystem::last_write_time(path, time);

  ASSERT_TRUE(ware_info_->Execute()) << ware_info_->GetLastError();
  EXPECT_EQ(Requests().back(), "w 8888 JJWare.Dat");
  EXPECT_EQ(Local("JJWare.Dat"), Served("JJWare.Dat"));
}

TEST_F(WareInfoTest, AListBeyondItsBoundFailsTheStepInWordsAndAsksForNoFile) {
  // The client holds the server's list already, so the server's answer to the check is empty.
  std::string list = "[FileList]\r\n";
  for (size_t i = 0; i <= kFileListMaxEntries; ++i) list += "F" + std::to_string(i) + ".Dat=0\r\n";
  for (const auto& folder : {served_, host_.DataPath}) WriteFileAtomically(folder / "FileList.ini", list);
  StartServer("--list " + UnixPath(served_ / "FileList.ini"));

  EXPECT_FALSE(ware_info_->Execute());
  const std::string words = FormatText("文件列表有%s个文件,超过上限%s个,不予处理.",
                                       {std::to_string(kFileListMaxEntries + 1), std::to_string(kFileListMaxEntries)});
  EXPECT_EQ(ware_info_->GetLastError(), context_.Texts.Format(S_Hint_UpdateData_Error, {words}));
  EXPECT_EQ(std::ranges::count(host_.Log, words), 1);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{words}));
  EXPECT_EQ(Requests(), (std::vector<std::string>{"3 8888 " + Md5Digest(list)}));
  EXPECT_FALSE(context_.WareTables.Current(host_));
}

}  // namespace
}  // namespace quorvel
