// The packet type codes of every channel, as they stand in the header of a packet.
#pragma once

#include <cstdint>

namespace quorvel {

// Keep-alive of the trade and market channels: a bare header.
inline constexpr uint16_t PT_HEARTBEAT = 0;

// "Trade"
inline constexpr uint16_t PT_TRADE_LOGIN = 0x1000;
inline constexpr uint16_t PT_TRADE_LOGIN_NOTIFY = 0x1001;
inline constexpr uint16_t PT_TRADE_SECTIONS = 0x1005;
inline constexpr uint16_t PT_TRADE_NOTICE = 0x1006;
inline constexpr uint16_t PT_TRADE_LOGOUT = 0x1011;
inline constexpr uint16_t PT_TRADE_FIRM_INFO = 0x1012;
inline constexpr uint16_t PT_TRADE_FILL_NOTICE = 0x1607;

// "Market"
inline constexpr uint16_t PT_MARKET_LOGIN = 0xF001;
inline constexpr uint16_t PT_MARKET_SUBSCRIBE = 0xF051;
inline constexpr uint16_t PT_MARKET_STATE = 0xF052;
// The server sends it; the common-data object subscribes to it and does nothing with it.
inline constexpr uint16_t PT_MARKET_UNUSED = 0xFFFF;
inline constexpr uint16_t PT_JJ_WARE = 0x6600;
inline constexpr uint16_t PT_JJ_QUOTE = 0x6601;
inline constexpr uint16_t PT_JJ_STATE = 0x6602;
inline constexpr uint16_t PT_JJ_EXTRA = 0x6603;
inline constexpr uint16_t PT_JJ_WARE_FLAG = 0x6604;

// "WareParam" and "Report"
inline constexpr uint16_t PT_FILE_UPDATE = 0x0201;
inline constexpr uint16_t PT_REPORT = 0x0102;

}  // namespace quorvel
