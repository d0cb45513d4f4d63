// The interfaces that module objects offer to the host and its channels. The host knows them by their GUIDs and
// queries the objects it is handed for the ones it needs; the operations stand in their fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "core/host_records.h"
#include "formats/socket_packet.h"
#include "platform/win32.h"

#include <unknwn.h>

namespace quorvel {

// The three operations that every interface begins with: query interface, add reference, release.
using IInterface = IUnknown;

// The header size and the channel's size parameter, whose meaning is the host's.
struct IPacketSize : IInterface {
  static constexpr GUID kIid{0x628DD055, 0x3014, 0x4013, {0x97, 0xAD, 0x5C, 0x5E, 0x67, 0x8B, 0x12, 0xA6}};
  virtual int32_t GetHeaderSize() = 0;
  virtual int32_t GetSizeParam() = 0;
};

// Fills the keep-alive packet that the channel sends.
struct IHeartbeat : IInterface {
  static constexpr GUID kIid{0xF51D42C0, 0xD082, 0x4115, {0x9F, 0xE9, 0xBD, 0x9D, 0xF0, 0x0B, 0x4E, 0x6C}};
  virtual void FillHeartbeat(TSocketPacket& packet) = 0;
};

// Changes packets in place on their way out and in.
struct IPacketFilter : IInterface {
  static constexpr GUID kIid{0x432C88C0, 0x26BD, 0x42A7, {0xBA, 0xFF, 0xF1, 0xD9, 0x0D, 0x80, 0x6F, 0xF1}};
  virtual bool BeforeSend(TSocketPacket& packet) = 0;
  virtual bool AfterReceive(TSocketPacket& packet) = 0;
};

struct ILoginPacket : IInterface {
  static constexpr GUID kIid{0xEA86F019, 0xEFEB, 0x4CBB, {0xA7, 0x3B, 0xB4, 0xCD, 0x1F, 0x53, 0xB7, 0x79}};
  virtual bool BuildLoginPacket(TSocketPacket& packet) = 0;
  virtual bool BuildLogoutPacket(TSocketPacket& packet) = 0;
};

// Gets the packets of the types it was subscribed to, after the incoming filter.
struct IPacketReceiver : IInterface {
  static constexpr GUID kIid{0x022E95F5, 0xA130, 0x4E18, {0x9B, 0x70, 0x21, 0x37, 0x27, 0xB1, 0xFF, 0x2B}};
  virtual void OnPacket(TSocketPacket& packet) = 0;
};

struct IChannelStatusSink : IInterface {
  static constexpr GUID kIid{0x4BD576F3, 0x7292, 0x4E8A, {0x92, 0x0C, 0x42, 0xEF, 0x9C, 0xD2, 0x91, 0x69}};
  virtual void OnStatus(TChannelStatus kind, const std::string& text) = 0;
};

// One step of the login sequence.
struct ILoginStep : IInterface {
  static constexpr GUID kIid{0xFC80EC78, 0x241E, 0x4346, {0xA2, 0x26, 0xE6, 0xA2, 0x9F, 0x0D, 0xF8, 0xB2}};
  virtual bool Execute() = 0;
  virtual bool IsNeeded() = 0;
  virtual std::string GetLastError() = 0;
};

struct IModuleName : IInterface {
  static constexpr GUID kIid{0x2919B7D3, 0x5AC3, 0x426D, {0xA4, 0xCE, 0x41, 0x45, 0x8A, 0xC4, 0x10, 0x71}};
  virtual std::string GetName() = 0;
};

// Runs the login sequence.
struct ILoginManager : IInterface {
  static constexpr GUID kIid{0x4A6A2808, 0x9937, 0x49CB, {0xAF, 0x50, 0x9E, 0x17, 0x32, 0xB5, 0x12, 0x43}};
  virtual bool Execute() = 0;
  virtual std::string GetLastError() = 0;
  virtual bool CheckLoginKind(const std::string& kind) = 0;
};

// Serves data on request and gets the packets of the types it was subscribed to.
struct IPacketPublisher : IInterface {
  static constexpr GUID kIid{0x9D89B855, 0xC3CB, 0x4951, {0x80, 0xDC, 0xD2, 0x5F, 0x93, 0x23, 0xF4, 0xCB}};
  virtual void RequestData(IInterface* requester, uint16_t packet_type) = 0;
  virtual void OnPacket(TSocketPacket& packet) = 0;
};

struct IReportDownload : IInterface {
  static constexpr GUID kIid{0xB399FB3E, 0xEFC4, 0x455F, {0xA2, 0x7F, 0x02, 0x99, 0x55, 0xB1, 0x2C, 0xBE}};
  virtual bool DownloadReport(const std::string& kind, TDataInfo& data) = 0;
};

struct INewsService : IInterface {
  static constexpr GUID kIid{0x2D29728F, 0x50CF, 0x4AD1, {0x93, 0x87, 0x20, 0x38, 0x06, 0x18, 0x52, 0x31}};
  // Fills the list with the keys of the news not read yet and returns their number.
  virtual int32_t GetUnreadKeys(TStringList& keys) = 0;
  virtual std::string GetTitle(const std::string& key) = 0;
  virtual void ShowNews(const std::string& key) = 0;
};

}  // namespace quorvel
