// The host's message form, registered as "Kestrom.Message": the window that a notice's link shows framed. It
// lists the lines of the host's log, newest first, as they stood when the form was made.
#pragma once

#include <filesystem>
#include <memory>

#include "toolkit/form.h"

namespace quorvel::host {

inline constexpr const char* kMessageFormName = "Kestrom.Message";

std::unique_ptr<TForm> MakeMessageForm(const std::filesystem::path& log_file);

}  // namespace quorvel::host
