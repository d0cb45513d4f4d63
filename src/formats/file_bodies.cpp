/*
 * Builds the fixed-layout bodies of file and report requests, and splits a received file packet
 * into its name and its content.
 */
#include "formats/file_bodies.h"

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

// The body must already have its full size, since `In` clips the field to the bytes that are
// there.
void Pad(std::string& body, const Field& field, std::string_view text) {
  CopyToFieldPadded(text, field.In(std::span<char>(body)));
}

}  // namespace

std::string FileRequestBody(std::string_view firm_id, std::string_view rand_num, std::string_view text) {
  // The length field has 16 bits. A text of 300 bytes is stored as 2C 01 and makes a body of 330.
  if (text.size() > 0xFFFF) throw Error("文件请求过长");
  std::string body(file_request::kTextOffset, '\0');
  Pad(body, file_request::kFirmID, firm_id);
  Pad(body, file_request::kRandNum, rand_num);
  body.replace(file_request::kTextLength.Offset, 2, LittleEndianBytes(static_cast<uint16_t>(text.size())));
  return body + std::string(text);
}

std::string FilePacketName(std::string_view body) {
  return Trim(CutAtNul(kFilePacketName.In(body)));
}

std::string_view FilePacketContent(std::string_view body) {
  // The result is a view into `body` and must not outlive its bytes.
  return body.size() > kFilePacketName.End() ? body.substr(kFilePacketName.End()) : std::string_view();
}

std::string ReportRequestBody(std::string_view firm_id, std::string_view rand_num, std::string_view date,
                              std::string_view kind) {
  // The five fields fill it without a gap: 20 + 8 + 8 + 1 + 8 = 45.
  std::string body(report_request::kSize, '\0');
  Pad(body, report_request::kFirmID, firm_id);
  Pad(body, report_request::kRandNum, rand_num);
  Pad(body, report_request::kDate, date);
  Pad(body, report_request::kKind, kind == "Month" ? "M" : "D");
  Pad(body, report_request::kTag, "RP");
  return body;
}

}  // namespace quorvel
