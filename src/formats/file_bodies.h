// The bodies of the file server's two channels: the ware-file requests of "WareParam" and the report requests of
// "Report", and what their answers carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/field.h"

namespace quorvel {

namespace file_request {
inline constexpr Field kFirmID{0, 20};
inline constexpr Field kRandNum{20, 8};
inline constexpr Field kTextLength{28, 2};  // 16 bits, little-endian
inline constexpr size_t kTextOffset = 30;
}  // namespace file_request

// The sub-codes of a ware-file request.
inline constexpr uint8_t kFileListCheck = '3';
inline constexpr uint8_t kFileDownload = 'w';
// The header text of the last file packet of a download.
inline constexpr std::string_view kLastFileMarker = "7777777777777777";
// A file packet's body: the file's name, then its content in the zlib format.
inline constexpr Field kFilePacketName{0, 32};

// The firm id and the login's random number, blank-padded, then the text after its length.
std::string FileRequestBody(std::string_view firm_id, std::string_view rand_num, std::string_view text);
// The text up to its first zero byte, trimmed.
std::string FilePacketName(std::string_view body);
std::string_view FilePacketContent(std::string_view body);

namespace report_request {
inline constexpr size_t kSize = 45;
inline constexpr Field kFirmID{0, 20};
inline constexpr Field kRandNum{20, 8};
inline constexpr Field kDate{28, 8};
inline constexpr Field kKind{36, 1};
inline constexpr Field kTag{37, 8};
}  // namespace report_request

// Only the kind "Month", exactly, asks for a monthly report; every other asks for a daily one.
std::string ReportRequestBody(std::string_view firm_id, std::string_view rand_num, std::string_view date,
                              std::string_view kind);

}  // namespace quorvel
