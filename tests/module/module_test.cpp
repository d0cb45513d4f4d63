// Loads the built library as a host does, from a folder whose name has a blank and Chinese characters.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/files.h"
#include "core/module_exports.h"
#include "formats/packet_types.h"
#include "platform/this_module.h"
#include "platform/unique_handle.h"
#include "support/fake_host.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

std::filesystem::path BuiltLibrary() {
  return GetProgramFilePath().parent_path().parent_path() / "dist" / "QuorvelSystem.dll";
}

// The names in the library's export directory.
std::vector<std::string> ExportNames(HMODULE library) {
  const auto* base = reinterpret_cast<const BYTE*>(library);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  std::vector<std::string> result;
  for (DWORD i = 0; i < directory->NumberOfNames; ++i)
    result.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  return result;
}

std::string FileVersion(const std::filesystem::path& file) {
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeW(file.c_str(), &ignored));
  if (block.empty() || !GetFileVersionInfoW(file.c_str(), 0, block.size(), block.data())) return "(none)";
  VS_FIXEDFILEINFO* info = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &size)) return "(none)";
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS));
}

class TWatchedApplication final : public TApplication {
 public:
  explicit TWatchedApplication(bool& destroyed) : destroyed_(destroyed) {}
  ~TWatchedApplication() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

class Module : public testing::Test {
 protected:
  void SetUp() override {
    library_path_ = folder_ / "模块 目录/QuorvelSystem.dll";
    EnsureDirectory(library_path_.parent_path());
    std::filesystem::copy_file(BuiltLibrary(), library_path_);
    host_.AppPath = folder_ / "主机 目录";
    EnsureDirectory(host_.AppPath);
  }

  TempDir folder_;
  std::filesystem::path library_path_;
  FakeHost host_;
};

TEST_F(Module, ExportsExactlyItsTwoRoutinesAndCarriesItsVersion) {
  EXPECT_NE(GetACP(), 936u) << "the tests must run under a code page that is not Chinese";
  const UniqueLibrary library(LoadLibraryW(library_path_.c_str()));
  ASSERT_TRUE(library) << GetLastError();
  std::vector<std::string> names = ExportNames(library.Get());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"InitQuorvel", "InterfaceVersion"}));
  EXPECT_EQ(FileVersion(library_path_), "1.0.20");
}

TEST_F(Module, StartsAgainstTheHostAndLeavesItsApplicationAtUnload) {
  bool application_destroyed = false;
  auto application = std::make_unique<TWatchedApplication>(application_destroyed);
  host_.ApplicationObject = application.get();
  // A broken template must not stop the start-up.
  WriteFileAtomically(host_.AppPath / "WordList.ini", "[WordList]\r\nS_Hint_Disconnect=%n%s%\r\n");

  UniqueLibrary library(LoadLibraryW(library_path_.c_str()));
  ASSERT_TRUE(library) << GetLastError();
  const auto version = FindExport<TInterfaceVersionProc>(library.Get(), kInterfaceVersionExport);
  const auto init = FindExport<TInitQuorvelProc>(library.Get(), kInitQuorvelExport);
  ASSERT_TRUE(version && init);

  std::string text;
  version(text);
  EXPECT_EQ(text, "1.0.20") << "also before the start-up";
  init(&host_, 12345);
  version(text);
  EXPECT_EQ(text, "1.0.20");

  EXPECT_EQ(host_.Calls, (std::vector<std::string>{
                             "GetApplication",
                             "GetScreen",
                             "GetAppPath",
                             "GetSkinColors",
                             "GetMessageHub",
                             "GetActionListHost",
                             "GetTCPService Trade",
                             "GetTCPService Market",
                             "GetTCPService Report",
                             "GetTCPService WareParam",
                             "SetData Trade.LoginRet",
                             "GetAppPath",
                             "GetAppPath",
                             "GetAppPath",
                             "RegisterModule Sys.LoginManage",
                             "RegisterModule Trade.Login",
                             "RegisterModule Market.Login",
                             "RegisterModule FTP.Login",
                             "RegisterModule Market.Common",
                             "RegisterModule Market.JJ",
                             "RegisterModule FTP.Report",
                             "RegisterModule System.News",
                             "RegisterFormClass Trade.FrimInfo",
                             "Trade.Subscribe Trade.Login 4096,4101,4114,4102,5639",
                             "Trade.Subscribe IPacketReceiver 4113,4097",
                             "Trade.AttachModule IPacketSize",
                             "Trade.AttachModule Trade.Login",
                             "Trade.AttachModule IPacketReceiver",
                             "Trade.AttachModule IHeartbeat",
                             "Trade.AttachModule IPacketFilter",
                             "Market.AttachModule IPacketSize",
                             "Market.AttachModule Market.Login",
                             "Market.AttachModule IHeartbeat",
                             "Market.AttachModule IPacketFilter",
                             "Market.AttachModule Market.Common",
                             "Market.AttachModule Market.JJ",
                             "Market.Subscribe Market.Common 61441,61522,65535",
                             "Market.Subscribe Market.JJ 26112,26113,26114,26115,26116",
                             "WareParam.AttachModule IPacketSize",
                             "WareParam.AttachModule IPacketFilter",
                             "WareParam.AttachModule FTP.Login",
                             "WareParam.Subscribe FTP.Login 513",
                             "Report.AttachModule IPacketSize",
                             "Report.AttachModule IPacketFilter",
                             "Report.AttachModule FTP.Report",
                             "Report.Subscribe FTP.Report 258",
                         }));

  EXPECT_EQ(host_.MessageHub.WindowsFor(HM_JJ_REQUEST).size(), 1u);
  ASSERT_EQ(host_.MessageHub.Registrations.size(), 5u);
  EXPECT_EQ(host_.MessageHub.Registrations[0].second, (std::vector<uint32_t>{HM_LOGIN_DONE, HM_LOGOFF}));
  EXPECT_EQ(host_.MessageHub.WindowsFor(HM_LOGIN_DONE).size(), 4u);
  // Trade login, market login, report download, news, auction data.
  std::vector<std::vector<uint32_t>> codes;
  for (const auto& [window, registered] : host_.MessageHub.Registrations) codes.push_back(registered);
  EXPECT_EQ(codes,
            (std::vector<std::vector<uint32_t>>{
                {HM_LOGIN_DONE, HM_LOGOFF}, {HM_LOGIN_DONE}, {HM_LOGIN_DONE}, {HM_LOGIN_DONE}, {HM_JJ_REQUEST}}));

  // What the channels get from the objects attached to them.
  for (const auto& [channel, size_param] :
       {std::pair<const char*, int32_t>{"Trade", -1}, {"Market", -1}, {"WareParam", 0}, {"Report", 0}}) {
    const std::vector<IPacketSize*> sizes = host_.Channel(channel).AttachedAs<IPacketSize>();
    ASSERT_EQ(sizes.size(), 1u) << channel;
    EXPECT_EQ(sizes[0]->GetHeaderSize(), 32) << channel;
    EXPECT_EQ(sizes[0]->GetSizeParam(), size_param) << channel;
  }
  EXPECT_EQ(std::vector(host_.Channel("WareParam").Attached.begin(), host_.Channel("WareParam").Attached.begin() + 2),
            std::vector(host_.Channel("Report").Attached.begin(), host_.Channel("Report").Attached.begin() + 2))
      << "one packet-size and one filter object serve both";
  for (const char* channel : {"Trade", "Market"}) {
    TSocketPacket packet(0, PT_TRADE_LOGIN);
    packet.SetBodyText("left over");
    host_.Channel(channel).AttachedAs<IHeartbeat>().at(0)->FillHeartbeat(packet);
    EXPECT_EQ(packet.Bytes(), TSocketPacket(0, PT_HEARTBEAT).Bytes()) << channel;
  }

  // The registered window classes are the library's code, which goes before the host does.
  EXPECT_EQ(host_.FormClasses.count("Trade.FrimInfo"), 1u);
  host_.FormClasses.clear();
  library.Reset();
  EXPECT_EQ(GetModuleHandleW(library_path_.c_str()), nullptr) << "the library is gone";
  EXPECT_FALSE(application_destroyed);
  EXPECT_EQ(host_.GetApplication(), application.get());
}

TEST_F(Module, AFailingHostCallReachesTheHostAndEndsTheStartUp) {
  host_.FailOn = "GetTCPService Report";
  const UniqueLibrary library(LoadLibraryW(library_path_.c_str()));
  ASSERT_TRUE(library) << GetLastError();
  const auto init = FindExport<TInitQuorvelProc>(library.Get(), kInitQuorvelExport);
  EXPECT_EQ(ErrorOf([&] { init(&host_, 0); }), "主程序拒绝了 GetTCPService Report");
  EXPECT_EQ(host_.Calls.back(), "GetTCPService Report") << "nothing after the failure";
}

}  // namespace
}  // namespace quorvel
