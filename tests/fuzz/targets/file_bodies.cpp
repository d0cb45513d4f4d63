// The file server's answers: a file packet's name and content, inflated as it is stored; and the requests, whose
// fields read back as they were written.
#include "formats/file_bodies.h"
#include "base/error.h"
#include "base/inflate.h"
#include "base/numbers.h"
#include "formats/input_bounds.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body = InputBytes(data, size);
  FUZZ_CHECK(FilePacketName(body).size() <= kFilePacketName.Size);
  const std::string_view content = FilePacketContent(body);
  FUZZ_CHECK(content.size() <= body.size());
  try {
    FUZZ_CHECK(Inflate(content, kMaxInflatedBody).size() <= kMaxInflatedBody);
  } catch (const Error&) {
  }

  const std::vector<std::string_view> pieces = InputPieces(body);
  const std::string_view text = pieces.back();
  const std::string request = FileRequestBody(pieces[0], pieces.size() > 2 ? pieces[1] : "", text);
  FUZZ_CHECK(ReadLittleEndian<uint16_t>(file_request::kTextLength.In(request)) == text.size());
  FUZZ_CHECK(std::string_view(request).substr(file_request::kTextOffset) == text);
  FUZZ_CHECK(ReportRequestBody(pieces[0], text, text, text).size() == report_request::kSize);
  return 0;
}
