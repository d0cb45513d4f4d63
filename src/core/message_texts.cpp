#include "core/message_texts.h"

#include "base/files.h"
#include "base/ini_file.h"
#include "base/text.h"

namespace quorvel {
namespace {

struct TMessageEntry {
  std::string_view Key;
  std::string_view Default;
};

// In the order of TMessageKey.
constexpr std::array<TMessageEntry, kMessageCount> kEntries{{
    {"系统", "系统"},
    {"公告", "公告"},
    {"S_Wait_LoginMarket_Hint", "正在登录<GREEN>行情服务器</C>,请稍候..."},
    {"S_Wait_LoginMarket_Error", "登录<GREEN>行情服务器</C>失败!原因:<BR><RED>%s"},
    {"S_Wait_LoginFTP_Hint", "正在登录<GREEN>FTP服务器</C>,请稍候..."},
    {"S_Wait_UpdateData_Hint", "正在更新<GREEN>商品信息</C>..."},
    {"S_Wait_LoginFTP_Error", "登录<GREEN>FTP服务器</C>失败!原因:<BR><RED>%s"},
    {"S_Wait_LoginServer_Hint", "正在登录<GREEN>%s</C>,请稍候..."},
    {"S_Wait_LoginServer_Succeed", "登录[<GREEN>%s</C>]成功!"},
    {"S_Wait_LoginServer_UnSucceed", "登录[<GREEN>%s</C>]失败!原因:<BR><RED>%s</C>"},
    {"S_Hint_UpdateData_Error", "更新<GREEN>商品信息</C>失败!原因:<BR><RED>%s"},
    {"S_Hint_CheckCode_Error", "<RED>验证码</C>不正确,请重新输入!"},
    {"S_Hint_NumNotError", "[<RED>%s</C>] 必须大于<RED>0</C>!"},
    {"S_Hint_TextNotEmpty", "[<RED>%s</C>] 不能为空!"},
    {"S_Hint_Login_Remind_Down", "<RED>您的账户在别处登录,您被迫下线!</C>"},
    {"S_Hint_Login_Remind", "<RED>您的账户在别处登录!</C>"},
    {"S_Hint_LastLogin_Info", "<BR>上次登录地址:%s <BR><BR>上次登录日期:%s <BR><BR>上次登录时间:%s <BR>"},
    {"S_Hint_ConnectTimeOut", "连接[<GREEN>%s</C>]超时"},
    {"S_Hint_ConnectUnSucceed", "连接[<GREEN>%s</C>]失败!原因:<BR><RED>%s"},
    {"S_Hint_ConnectFTPUnSucceed", "连接<GREEN>FTP服务器</C>失败!原因:<BR><RED>%s"},
    {"S_Hint_FileDownLoadUnSucceed", "下载文件列表失败!原因:<BR><RED>%s"},
    {"S_Hint_DownLoad_TimeOut", "下载超时!"},
    {"S_Hint_Disconnect", "连接被断开!"},
    {"S_Packet_SendError", "发送请求包失败"},
    {"S_DownLoad_Report_UnSucceed", "下载结算单失败!原因:<BR><RED>%s"},
}};

constexpr std::string_view kSection = "WordList";

}  // namespace

TMessageTexts::TMessageTexts() {
  for (size_t i = 0; i < kMessageCount; ++i) texts_[i] = kEntries[i].Default;
}

std::string_view TMessageTexts::Key(TMessageKey key) {
  return kEntries[key].Key;
}

std::string TMessageTexts::Format(TMessageKey key, std::initializer_list<std::string_view> arguments) const {
  return FormatText(Text(key), arguments);
}

void TMessageTexts::Load(const std::filesystem::path& host_directory) {
  std::filesystem::path file = host_directory / "Lang" / "WordList.ini";
  if (!FileExists(file)) file = host_directory / "WordList.ini";
  if (!FileExists(file)) return;
  const IniFile ini(file);
  for (size_t i = 0; i < kMessageCount; ++i) texts_[i] = ini.ReadString(kSection, kEntries[i].Key, texts_[i]);
}

}  // namespace quorvel
