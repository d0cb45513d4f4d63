// A module for the host's system tests. It drives the channels as the script in "Probe.ini" in the host's directory
// says, and writes what it sees to the host's log, which the trace shows as "log probe ...":
//   [Probe] Channels=names (comma-separated; the first is in use at the start), Subscribe=types (comma-separated),
//   LoginType=type of the login packet and its reply (0: no login packet), FailType=a received packet of this type
//   makes the incoming filter throw, or the receiver when FailIn=receiver, Republish=type that a publisher takes from
//   the server and dispatches again with its body reversed, RequestOn=a received packet of this type makes the receiver
//   send a request of the next type and wait for its answer, LogOffRequest=type of a request that HM_LOGOFF makes
//   the receiver send and wait for; [Script] 1=step, 2=step, ...: use CHANNEL | connect |
//   start | disconnect | request TYPE SIZE | notify TYPE SIZE | send TYPE SIZE | await N (until the channel in use has
//   had N packets) | await-state KIND (since the last connect or start) | post (a message to the probe's window, which
//   says when it is handled) | modal | done | quit.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/text.h"
#include "core/host_interfaces.h"
#include "core/interface_module.h"
#include "core/module_exports.h"
#include "platform/win32.h"

namespace quorvel {
namespace {

IModuleHost* host = nullptr;
DWORD start_thread = 0;

void Say(const std::string& text) {
  host->WriteLog("probe " + text);
}

void CheckThread() {
  if (GetCurrentThreadId() != start_thread) Say("wrong thread");
}

std::string Hex16(uint16_t number) {
  return ToHex(std::string{static_cast<char>(number >> 8), static_cast<char>(number)});
}

std::unique_ptr<TSocketPacket> MakePacket(uint16_t type, size_t size) {
  auto packet = std::make_unique<TSocketPacket>(size, type);
  for (size_t i = 0; i < size; ++i) packet->Body()[i] = static_cast<char>(i % 251);
  return packet;
}

// Handles messages while it waits, as every wait on the user-interface thread must.
void PumpUntil(const auto& done) {
  for (const ULONGLONG deadline = GetTickCount64() + 20000; !done() && GetTickCount64() < deadline;) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    for (MSG message; !done() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

class ChannelProbe final
    : public TModuleObject<IPacketSize, IPacketFilter, ILoginPacket, IPacketReceiver, IChannelStatusSink, IHeartbeat> {
 public:
  static constexpr UINT kPosted = WM_USER + 5;

  ChannelProbe(ITCPService& channel, uint16_t login_type, uint16_t fail_type, bool receiver_fails, uint16_t request_on,
               uint16_t log_off_request)
      : channel_(channel),
        login_type_(login_type),
        fail_type_(fail_type),
        receiver_fails_(receiver_fails),
        request_on_(request_on),
        log_off_request_(log_off_request) {}

  int Received() const { return received_; }
  bool HasSeen(int kind) const { return std::ranges::find(states_, kind) != states_.end(); }
  void ForgetStates() { states_.clear(); }

  int32_t GetHeaderSize() override { return TSocketPacket::kHeaderSize; }
  int32_t GetSizeParam() override { return -1; }
  bool BeforeSend(TSocketPacket&) override { return true; }
  bool AfterReceive(TSocketPacket& packet) override {
    CheckThread();
    if (packet.GetPacketType() == fail_type_ && !receiver_fails_) throw Error("probe filter failure");
    return true;
  }
  bool BuildLoginPacket(TSocketPacket& packet) override {
    if (login_type_ == 0) return false;
    packet.Init(0, login_type_);
    packet.SetBodyText("LOGIN");
    return true;
  }
  bool BuildLogoutPacket(TSocketPacket&) override { return false; }
  void OnPacket(TSocketPacket& packet) override {
    CheckThread();
    if (packet.GetPacketType() == fail_type_) throw Error("probe receiver failure");
    ++received_;
    Say(FormatText("packet %s %s", {Hex16(packet.GetPacketType()), ToHex(packet.BodyView())}));
    if (request_on_ != 0 && packet.GetPacketType() == request_on_) {
      const auto request = MakePacket(static_cast<uint16_t>(request_on_ + 1), 1);
      TSocketPacket reply;
      Say(channel_.SendRequest(*request, &reply)
              ? FormatText("handler got %s %s", {Hex16(reply.GetPacketType()), ToHex(reply.BodyView())})
              : FormatText("handler got no reply %s", {channel_.GetLastError()}));
    }
    if (login_type_ != 0 && packet.GetPacketType() == login_type_) {
      if (packet.IsResultOK()) {
        channel_.SetLoggedIn(true);
        channel_.NotifyStatus(CS_LOGIN_OK, "login ok");
      } else {
        channel_.NotifyStatus(CS_LOGIN_FAILED, "login refused");
      }
    }
  }
  void OnStatus(TChannelStatus kind, const std::string& text) override {
    CheckThread();
    states_.push_back(kind);
    Say(FormatText("state %s %s", {std::to_string(kind), text}));
  }
  void FillHeartbeat(TSocketPacket& packet) override { packet.Init(0, 0); }

 protected:
  void OnCommand(TMessage& message) override {
    Say("code " + Hex16(static_cast<uint16_t>(message.Msg)));
    if (message.Msg == HM_LOGOFF && log_off_request_ != 0) {
      const bool ok = channel_.SendRequest(*MakePacket(log_off_request_, 1), nullptr);
      Say(FormatText("log-off answered %s %s", {ok ? "1" : "0", ok ? std::string() : channel_.GetLastError()}));
    }
  }
  void Dispatch(TMessage& message) override {
    if (message.Msg == kPosted) Say("posted message handled");
  }

 private:
  ITCPService& channel_;
  uint16_t login_type_;
  uint16_t fail_type_;
  bool receiver_fails_;
  uint16_t request_on_;
  uint16_t log_off_request_;
  int received_ = 0;
  std::vector<int> states_;
};

// Takes packets from the server and dispatches them again changed, as the market data objects do.
class PublisherProbe final : public TModuleObject<IPacketPublisher> {
 public:
  explicit PublisherProbe(ITCPService& channel) : channel_(channel) {}

  void RequestData(IInterface*, uint16_t) override {}
  void OnPacket(TSocketPacket& packet) override {
    CheckThread();
    Say(FormatText("publisher %s %s", {Hex16(packet.GetPacketType()), ToHex(packet.BodyView())}));
    const std::string body(packet.BodyView());
    TSocketPacket changed(0, packet.GetPacketType());
    changed.SetBodyText(std::string(body.rbegin(), body.rend()));
    channel_.DispatchPacket(changed);
  }

 private:
  ITCPService& channel_;
};

struct ProbedChannel {
  std::string Name;
  ITCPService* Channel;
  std::unique_ptr<ChannelProbe> Probe;
  std::unique_ptr<PublisherProbe> Publisher;
};

class ScriptRunner final : public TModuleObject<ILoginManager, IModuleName> {
 public:
  ScriptRunner(std::vector<ProbedChannel>& channels, TStringList steps)
      : channels_(channels), current_(&channels.front()), steps_(std::move(steps)) {}

  bool Execute() override {
    for (const std::string& step : steps_) Run(step);
    return true;
  }
  std::string GetLastError() override { return {}; }
  bool CheckLoginKind(const std::string&) override { return true; }
  std::string GetName() override { return "Probe.Script"; }

 private:
  void Run(const std::string& step) {
    const auto words = Split(step, ' ');
    const std::string verb(words.empty() ? std::string_view() : words[0]);
    const auto number = [&](size_t index) { return index < words.size() ? ParseInt(words[index]).value_or(0) : 0; };
    const auto type = static_cast<uint16_t>(number(1));
    const auto size = static_cast<size_t>(number(2));
    ITCPService& active = *current_->Channel;
    ChannelProbe& probe = *current_->Probe;
    if (verb == "use") {
      for (ProbedChannel& channel : channels_) {
        if (words.size() > 1 && channel.Name == words[1]) current_ = &channel;
      }
    } else if (verb == "connect") {
      probe.ForgetStates();
      const bool ok = active.Connect(true);
      Say(FormatText("connect %s %s", {ok ? "1" : "0", active.GetLastError()}));
    } else if (verb == "start") {
      probe.ForgetStates();
      Say(FormatText("start %s", {active.Connect(false) ? "1" : "0"}));
    } else if (verb == "disconnect") {
      active.Disconnect();
      Say(FormatText("disconnected %s", {active.IsConnected() ? "1" : "0"}));
    } else if (verb == "request") {
      const auto request = MakePacket(type, size);
      TSocketPacket reply;
      const bool ok = active.SendRequest(*request, &reply);
      Say(ok ? FormatText("reply %s %s", {Hex16(reply.GetPacketType()), ToHex(reply.BodyView())})
             : FormatText("no reply %s", {active.GetLastError()}));
    } else if (verb == "notify") {
      const auto request = MakePacket(type, size);
      const bool ok = active.SendRequest(*request, nullptr);
      Say(FormatText("answered %s %s", {ok ? "1" : "0", ok ? std::string() : active.GetLastError()}));
    } else if (verb == "send") {
      active.SendPacket(*MakePacket(type, size));
      Say("sent");
    } else if (verb == "await") {
      const int wanted = number(1);
      PumpUntil([&] { return probe.Received() >= wanted; });
      Say(FormatText("awaited %s", {std::to_string(probe.Received())}));
    } else if (verb == "await-state") {
      PumpUntil([&] { return probe.HasSeen(number(1)); });
    } else if (verb == "post") {
      PostMessageW(probe.GetHandle(), ChannelProbe::kPosted, 0, 0);
    } else if (verb == "modal") {
      Say("modal");
      MessageBoxW(nullptr, L"probe", L"probe", MB_OK);
      Say("modal closed");
    } else if (verb == "done") {
      host->GetMessageHub()->PostCode(HM_LOGIN_DONE, 0, 0);
    } else if (verb == "quit") {
      PostQuitMessage(0);
    } else {
      Say("unknown step " + step);
    }
  }

  std::vector<ProbedChannel>& channels_;
  ProbedChannel* current_;
  TStringList steps_;
};

std::vector<uint16_t> ReadTypes(std::string_view text) {
  std::vector<uint16_t> types;
  for (const auto piece : Split(text, ',')) types.push_back(static_cast<uint16_t>(ParseInt(piece).value_or(0)));
  return types;
}

std::vector<ProbedChannel> channels;
std::unique_ptr<ScriptRunner> runner;

}  // namespace
}  // namespace quorvel

extern "C" {

__declspec(dllexport) void __stdcall InterfaceVersion(std::string& version) {
  version = quorvel::kInterfaceVersion;
}

__declspec(dllexport) void __stdcall InitQuorvel(quorvel::IModuleHost* module_host, int32_t) {
  using namespace quorvel;
  host = module_host;
  start_thread = GetCurrentThreadId();
  const IniFile ini(host->GetAppPath() / "Probe.ini");
  const auto login_type = static_cast<uint16_t>(ini.ReadInteger("Probe", "LoginType", 0));
  const auto fail_type = static_cast<uint16_t>(ini.ReadInteger("Probe", "FailType", 0));
  const bool receiver_fails = ini.ReadString("Probe", "FailIn") == "receiver";
  const auto request_on = static_cast<uint16_t>(ini.ReadInteger("Probe", "RequestOn", 0));
  const auto log_off_request = static_cast<uint16_t>(ini.ReadInteger("Probe", "LogOffRequest", 0));
  const std::string names = ini.ReadString("Probe", "Channels", "Trade");
  for (const auto name : Split(names, ',')) {
    ITCPService& channel = *host->GetTCPService(std::string(name));
    channels.push_back(
        {std::string(name), &channel,
         std::make_unique<ChannelProbe>(channel, login_type, fail_type, receiver_fails, request_on, log_off_request),
         std::make_unique<PublisherProbe>(channel)});
    ChannelProbe& probe = *channels.back().Probe;
    host->GetMessageHub()->RegisterWindow(probe.GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF, HM_JJ_REQUEST});
    channel.Subscribe(probe, ReadTypes(ini.ReadString("Probe", "Subscribe")));
    channel.AttachModule(probe);
    if (const auto republished = ini.ReadInteger("Probe", "Republish", 0); republished != 0) {
      channel.Subscribe(*channels.back().Publisher, {static_cast<uint16_t>(republished)});
      channel.AttachModule(*channels.back().Publisher);
    }
  }
  TStringList steps;
  for (const IniFile::Entry& entry : ini.ReadSection("Script")) steps.push_back(entry.Value);
  runner = std::make_unique<ScriptRunner>(channels, std::move(steps));
  host->RegisterModule(*runner);
}

}  // extern "C"
