// Secrets kept in files, protected for the current Windows user: another user, or another machine, cannot read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Throws an Error when the system cannot protect it.
std::string Protect(std::string_view secret);
// None when the bytes were not protected for this user, or are damaged.
std::optional<std::string> Unprotect(std::string_view protected_bytes);

}  // namespace quorvel
