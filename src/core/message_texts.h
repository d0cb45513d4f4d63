// The module's wait, status and error texts. Their defaults are built in, and a "WordList" section in the host's
// directory may replace any of them. Most carry the caption markup and "%s" placeholders.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel {

enum TMessageKey : size_t {
  S_Word_System,  // keyed by its own default text, as is the next one
  S_Word_Notice,
  S_Wait_LoginMarket_Hint,
  S_Wait_LoginMarket_Error,
  S_Wait_LoginFTP_Hint,
  S_Wait_UpdateData_Hint,
  S_Wait_LoginFTP_Error,
  S_Wait_LoginServer_Hint,
  S_Wait_LoginServer_Succeed,
  S_Wait_LoginServer_UnSucceed,
  S_Hint_UpdateData_Error,
  S_Hint_CheckCode_Error,
  S_Hint_NumNotError,
  S_Hint_TextNotEmpty,
  S_Hint_Login_Remind_Down,
  S_Hint_Login_Remind,
  S_Hint_LastLogin_Info,
  S_Hint_ConnectTimeOut,
  S_Hint_ConnectUnSucceed,
  S_Hint_ConnectFTPUnSucceed,
  S_Hint_FileDownLoadUnSucceed,
  S_Hint_DownLoad_TimeOut,
  S_Hint_Disconnect,
  S_Packet_SendError,
  S_DownLoad_Report_UnSucceed,
  kMessageCount,
};

class TMessageTexts {
 public:
  // The built-in texts.
  TMessageTexts();

  // The key under which the override file holds the text.
  static std::string_view Key(TMessageKey key);
  const std::string& Text(TMessageKey key) const { return texts_[key]; }
  // The text with its placeholders filled in order. A text from the override file may have more or fewer of them
  // than the caller has arguments, or other "%" signs: those stay as they are.
  std::string Format(TMessageKey key, std::initializer_list<std::string_view> arguments) const;

  // "Lang\WordList.ini" in the host's directory, or else "WordList.ini" there: each key of its "WordList" section
  // replaces its text, also with an empty one. Without either file every text stays.
  void Load(const std::filesystem::path& host_directory);

 private:
  std::array<std::string, kMessageCount> texts_;
};

}  // namespace quorvel
