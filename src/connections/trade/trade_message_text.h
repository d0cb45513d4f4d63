// The module's own message texts: a file of the module's name with ".dat", plain or scrambled XML, whose
// String/Item[@Code=Message]/Field elements give a Desc for each Code.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

// The Desc of the code's field, '' when it has none; the fallback when the file is missing, unreadable or lacks the
// code. Names, codes and the Message item match in any letter case.
std::string TradeMessageText(const std::filesystem::path& file, std::string_view code, std::string_view fallback,
                             std::string_view xml_key);

}  // namespace quorvel
