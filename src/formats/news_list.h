// The announcements of the news server: the list that it answers with (JSON), the items kept from it, the keys of the
// ones that the trader has read ("News.dat"), and the address of an announcement's page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/text.h"

namespace quorvel {

// The texts as the server sent them, but the title, which is shown.
struct TNewsItem {
  std::string KeyID;
  std::string Title;  // GBK, from the server's UTF-8
  // Begins with eight digits: year, month, day.
  std::string OptDate;
};

// The most announcements that one answer may hold, and that the service keeps: a server is asked for ten.
inline constexpr size_t kNewsListMaxItems = 10'000;

// The items of an answer, in its order. None when "STATUS" is not "0" or the answer is no JSON object. An element
// that cannot be read ends the list there: what came before it stands, as a poll that stopped half-way. An answer of
// more than `kNewsListMaxItems` is refused whole, as one that cannot be read: an Error says so.
std::optional<std::vector<TNewsItem>> ParseNewsList(std::string_view body);

// "YYYY-MM-DD" from the first eight characters of the date; the rest is not shown.
std::string NewsDateCaption(std::string_view opt_date);

// The view path with the key, percent-encoded, in place of both "%s". Throws an Error when the path asks for more
// than two texts.
std::string NewsPageAddress(std::string_view root, std::string_view view_path, std::string_view key);

// The keys of the announcements read, one a line. Keys match in any letter case.
class TReadKeys {
 public:
  // A missing file means that nothing was read.
  void Load(const std::filesystem::path& file);
  // Replaces the file whole.
  void Save(const std::filesystem::path& file) const;
  bool Contains(std::string_view key) const;
  // False when it was there already.
  bool Add(std::string_view key);
  const TStringList& Keys() const { return keys_; }

 private:
  TStringList keys_;
  // The keys in capitals, so that a look-up costs the same however many were read.
  std::unordered_set<std::string> folded_;
};

}  // namespace quorvel
