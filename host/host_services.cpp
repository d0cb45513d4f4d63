/*
 * Passes message codes to the windows registered for them, answers colour lookups and keeps the
 * credentials it is given. A code is traced before its windows are looked up, so the trace also
 * shows codes that no window wants.
 */
#include "host/host_services.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {

void MessageHub::RegisterWindow(HWND window, const std::vector<uint32_t>& codes) {
  for (const uint32_t code : codes) {
    std::vector<HWND>& windows = windows_[code];
    if (std::ranges::find(windows, window) == windows.end()) windows.push_back(window);
  }
}

void MessageHub::SendCode(uint32_t code, WPARAM first, LPARAM second) {
  trace_.Code(code);
  const auto found = windows_.find(code);
  if (found == windows_.end()) return;
  // SendMessageW runs the handler before it returns, and a handler may register more windows for
  // this code; walking a copy keeps the loop valid then.
  for (const HWND window : std::vector(found->second)) SendMessageW(window, code, first, second);
}

void MessageHub::PostCode(uint32_t code, WPARAM first, LPARAM second) {
  trace_.Code(code);
  if (const auto found = windows_.find(code); found != windows_.end()) {
    for (const HWND window : found->second) PostMessageW(window, code, first, second);
  }
  if (after_post_) after_post_(code);
}

SkinColors::SkinColors(const std::vector<IniFile::Entry>& colors) {
  for (const IniFile::Entry& entry : colors) {
    // An entry whose value does not parse is dropped, so GetColor answers the caller's fallback
    // for it.
    if (const auto colour = ParseInt(entry.Value)) colors_.emplace_back(entry.Name, static_cast<uint32_t>(*colour));
  }
}

uint32_t SkinColors::GetColor(const std::string& key, uint32_t fallback) {
  // Of names that SameText takes as equal, the first entry wins.
  for (const auto& [name, colour] : colors_) {
    if (SameText(name, key)) return colour;
  }
  return fallback;
}

void CredentialStore::SetUserID(const std::string& user_id) {
  user_id_ = user_id;
  trace_.Value("Credentials.UserID", user_id);
}

void CredentialStore::SetPassword(const std::string& password) {
  password_ = password;
  trace_.Value("Credentials.Password", password);
}

}  // namespace quorvel
