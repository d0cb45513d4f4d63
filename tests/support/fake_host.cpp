/*
 * Answers the module under test from memory: the recorded calls go to one list in the host, and
 * results come from public fields that a test fills in or reads later. The host makes a channel on
 * first use and hands it a callback, so channel entries and host entries share one order. Packets
 * enter a channel through Receive, as from the server, or DispatchPacket, as from a module, and
 * both end in Deliver, which picks subscribers by packet type. Modules are kept as plain pointers,
 * so they must outlive the calls that reach them.
 */
#include "support/fake_host.h"

#include <algorithm>

#include "base/error.h"

namespace quorvel {
namespace {

// The recorded lists own their packets, while callers pass references that they may change or
// destroy after the call.
std::unique_ptr<TSocketPacket> CopyOf(const TSocketPacket& packet) {
  auto copy = std::make_unique<TSocketPacket>();
  copy->Assign(packet);
  return copy;
}

template <typename Interface>
void AddIfOffered(TInterfaceModule& module, const char* name, std::string& names) {
  if (module.As<Interface>() == nullptr) return;
  if (!names.empty()) names += ",";
  names += name;
}

}  // namespace

// The order of these checks is the order of the names in the text, so moving one changes the
// recorded calls that contain it.
std::string ChannelInterfacesOf(TInterfaceModule& module) {
  std::string names;
  AddIfOffered<IPacketSize>(module, "IPacketSize", names);
  AddIfOffered<IPacketFilter>(module, "IPacketFilter", names);
  AddIfOffered<IHeartbeat>(module, "IHeartbeat", names);
  AddIfOffered<ILoginPacket>(module, "ILoginPacket", names);
  AddIfOffered<IPacketReceiver>(module, "IPacketReceiver", names);
  AddIfOffered<IChannelStatusSink>(module, "IChannelStatusSink", names);
  AddIfOffered<IPacketPublisher>(module, "IPacketPublisher", names);
  return names;
}

std::string DescribeModule(TInterfaceModule& module) {
  if (IModuleName* name = module.As<IModuleName>()) return name->GetName();
  return ChannelInterfacesOf(module);
}

void FakeChannel::Receive(TSocketPacket& packet) {
  for (IPacketFilter* filter : AttachedAs<IPacketFilter>()) {
    // The first filter that returns false drops the packet: later filters are not asked and no
    // subscriber gets it.
    if (!filter->AfterReceive(packet)) return;
  }
  Deliver(packet, nullptr);
}

void FakeChannel::ReportStatus(TChannelStatus status, const std::string& text) {
  for (IChannelStatusSink* sink : AttachedAs<IChannelStatusSink>()) sink->OnStatus(status, text);
}

void FakeChannel::Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) {
  std::string types;
  // The comma goes in front of every type but the first, so the types 5 and 7 are recorded as
  // "5,7".
  for (const uint16_t type : packet_types) types += (types.empty() ? "" : ",") + std::to_string(type);
  Record("Subscribe " + DescribeModule(module) + " " + types);
  // A second subscription of the same module is a further entry, not a merge, so a type named in
  // both is delivered to it twice.
  Subscriptions.push_back({&module, packet_types});
}

void FakeChannel::AttachModule(TInterfaceModule& module) {
  Record("AttachModule " + DescribeModule(module));
  Attached.push_back(&module);
}

bool FakeChannel::Connect(bool wait) {
  Record(wait ? "Connect wait" : "Connect");
  // The callback runs while Connected still has its old value, and what it writes to Connected is
  // overwritten below. It can still decide the outcome by setting ConnectResult.
  if (OnConnect) OnConnect(wait);
  Connected = ConnectResult;
  return ConnectResult;
}

void FakeChannel::Disconnect() {
  Record("Disconnect");
  Connected = false;
  LoggedIn = false;
}

std::unique_ptr<TSocketPacket> FakeChannel::NewPacket(int32_t) {
  return std::make_unique<TSocketPacket>();
}

void FakeChannel::DispatchPacket(TSocketPacket& packet) {
  // Copied before delivery, so the record shows the packet as it was published, whatever the
  // subscribers do with it.
  Dispatched.push_back(CopyOf(packet));
  // Null unless a module's IPacketPublisher is being served right now; a module that publishes
  // from there does not get its own packet back.
  Deliver(packet, publishing_);
}

bool FakeChannel::SendRequest(TSocketPacket& request, TSocketPacket* reply) {
  Record("SendRequest " + std::to_string(request.GetPacketType()));
  Requests.push_back(CopyOf(request));
  return OnRequest ? OnRequest(request, reply) : true;
}

void FakeChannel::SendPacket(TSocketPacket& packet) {
  Record("SendPacket " + std::to_string(packet.GetPacketType()));
  auto copy = CopyOf(packet);
  // The filters run one after another on the same copy, so each sees what the earlier ones
  // changed.
  for (IPacketFilter* filter : AttachedAs<IPacketFilter>()) filter->BeforeSend(*copy);
  SentPackets.push_back(std::move(copy));
}

void FakeChannel::NotifyStatus(TChannelStatus status, const std::string& text) {
  Record("NotifyStatus " + std::to_string(status));
  // Only states that come through here are kept in Statuses; a test that calls ReportStatus itself
  // reaches the sinks without leaving an entry.
  Statuses.emplace_back(status, text);
  ReportStatus(status, text);
}

void FakeChannel::BeginLogin(bool) {
  Record("BeginLogin");
}

void FakeChannel::Record(const std::string& call) {
  // The callback throws when the host is told to fail this call. The methods above therefore
  // record first and change their state afterwards, so a refused call has no other effect.
  record_(name_ + "." + call);
}

void FakeChannel::Deliver(TSocketPacket& packet, TInterfaceModule* publisher) {
  const uint16_t type = packet.GetPacketType();
  // Iterates over a copy because a handler may subscribe during delivery, which could move the
  // vector's elements. A subscription added that way first counts for the next packet.
  for (const Subscription& subscription : std::vector(Subscriptions)) {
    if (subscription.Module == publisher ||
        std::ranges::find(subscription.PacketTypes, type) == subscription.PacketTypes.end()) {
      continue;
    }
    // A module that offers both interfaces gets the packet through both, the receiver first.
    if (IPacketReceiver* receiver = subscription.Module->As<IPacketReceiver>()) receiver->OnPacket(packet);
    if (IPacketPublisher* target = subscription.Module->As<IPacketPublisher>()) {
      // Deliveries nest: if A publishes while it is served, B's turn sets the field to B and then
      // puts A back, so a second packet from A still skips A.
      TInterfaceModule* const outer = std::exchange(publishing_, subscription.Module);
      target->OnPacket(packet);
      publishing_ = outer;
    }
  }
}

std::vector<HWND> FakeMessageHub::WindowsFor(uint32_t code) const {
  std::vector<HWND> windows;
  for (const auto& [window, codes] : Registrations) {
    if (std::ranges::find(codes, code) != codes.end()) windows.push_back(window);
  }
  return windows;
}

void FakeMessageHub::RegisterWindow(HWND window, const std::vector<uint32_t>& codes) {
  Registrations.emplace_back(window, codes);
}

void FakeMessageHub::SendCode(uint32_t code, WPARAM first, LPARAM second) {
  Sent.push_back({code, first, second});
  // SendMessageW returns after the window has handled the code, so codes sent from inside a
  // handler are recorded after this one. The window list is a finished copy, which a handler may
  // outdate by registering.
  for (const HWND window : WindowsFor(code)) SendMessageW(window, code, first, second);
}

void FakeMessageHub::PostCode(uint32_t code, WPARAM first, LPARAM second) {
  Posted.push_back({code, first, second});
  // Only queues the code; a window sees it when its thread next handles messages.
  for (const HWND window : WindowsFor(code)) PostMessageW(window, code, first, second);
}

uint32_t FakeSkinColors::GetColor(const std::string& key, uint32_t fallback) {
  const auto found = Colors.find(key);
  return found == Colors.end() ? fallback : found->second;
}

FakeChannel& FakeHost::Channel(const std::string& name) {
  std::unique_ptr<FakeChannel>& channel = channels_[name];
  // The callback holds this host's address, so the channels must not outlive the host, which owns
  // them.
  if (!channel) channel = std::make_unique<FakeChannel>(name, [this](const std::string& call) { Record(call); });
  return *channel;
}

void FakeHost::Record(const std::string& call) {
  Calls.push_back(call);
  // The whole entry must match, channel name and arguments included: "Trade.Connect" does not stop
  // a call recorded as "Trade.Connect wait".
  if (call == FailOn) throw Error("主程序拒绝了 " + call);
}

std::vector<std::string> FakeHost::MessagesOf(std::string_view kind) const {
  std::vector<std::string> texts;
  for (const Shown& shown : Messages) {
    if (shown.Kind == kind) texts.push_back(shown.Text);
  }
  return texts;
}

void FakeHost::RegisterModule(TInterfaceModule& module) {
  Record("RegisterModule " + DescribeModule(module));
  Modules.push_back(&module);
}

void FakeHost::RegisterFormClass(const std::string& name, TFormClass form_class) {
  Record("RegisterFormClass " + name);
  FormClasses[name] = std::move(form_class);
}

TFormClass FakeHost::FindFormClass(const std::string& name) {
  const auto found = FormClasses.find(name);
  return found == FormClasses.end() ? TFormClass() : found->second;
}

ITCPService* FakeHost::GetTCPService(const std::string& name) {
  Record("GetTCPService " + name);
  return &Channel(name);
}

bool FakeHost::GetData(const std::string& name, TDataInfo& data) {
  const auto found = Data.find(name);
  // An unknown name leaves the caller's data untouched.
  if (found == Data.end()) return false;
  data = found->second;
  return true;
}

std::string FakeHost::GetString(const std::string& name) {
  const auto found = Strings.find(name);
  return found == Strings.end() ? std::string() : found->second;
}

void FakeHost::SetData(const std::string& name, const TDataInfo& data) {
  Record("SetData " + name);
  Data[name] = data;
}

void FakeHost::SetString(const std::string& name, const std::string& value) {
  // Unlike SetData, this adds nothing to Calls, so FailOn cannot stop it.
  Strings[name] = value;
}

std::filesystem::path FakeHost::GetAppPath() {
  Record("GetAppPath");
  return AppPath;
}

TApplication* FakeHost::GetApplication() {
  Record("GetApplication");
  return ApplicationObject;
}

TScreen* FakeHost::GetScreen() {
  Record("GetScreen");
  return ScreenObject;
}

ISkinColors* FakeHost::GetSkinColors() {
  Record("GetSkinColors");
  return OffersSkinColors ? &SkinColors : nullptr;
}

IMessageHub* FakeHost::GetMessageHub() {
  Record("GetMessageHub");
  return &MessageHub;
}

IActionListHost* FakeHost::GetActionListHost() {
  Record("GetActionListHost");
  return &ActionListHost;
}

ICredentialStore* FakeHost::GetCredentialStore() {
  Record("GetCredentialStore");
  return OffersCredentials ? &Credentials : nullptr;
}

}  // namespace quorvel
