// The news list: the server's JSON answer, the addresses made from its keys, and "News.dat", the keys read.
#include "base/error.h"
#include "formats/news_list.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answer, the view path, then the file of read keys.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  const std::string_view view_path = pieces.size() > 1 ? pieces[1] : "/news/view?key=%s";

  if (const auto items = ParseNewsList(pieces[0])) {
    for (const TNewsItem& item : *items) {
      FUZZ_CHECK(NewsDateCaption(item.OptDate).size() <= 10);
      try {
        NewsPageAddress("http://news", view_path, item.KeyID);
      } catch (const Error&) {
      }
    }
  }

  if (pieces.size() > 2) {
    const std::filesystem::path file = ScratchDir() / "News.dat";
    WriteBytes(file, pieces[2]);
    TReadKeys keys;
    keys.Load(file);
    for (const std::string& key : keys.Keys()) FUZZ_CHECK(keys.Contains(key) && !keys.Add(key));
    keys.Add("NEW-KEY");
    keys.Save(file);
    TReadKeys again;
    again.Load(file);
    FUZZ_CHECK(again.Keys() == keys.Keys());
  }
  return 0;
}
