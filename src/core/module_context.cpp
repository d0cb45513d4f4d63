#include "core/module_context.h"

namespace quorvel {

void ShowHostMessage(IModuleHost& host, const std::string& text) {
  host.ShowMessageBox(text);
}

void ShowHostError(IModuleHost& host, const std::string& text) {
  host.ShowErrorMessage(text);
}

void ShowHostNotice(IModuleHost& host, const std::string& text, int32_t kind) {
  host.ShowNotice(text, kind);
}

}  // namespace quorvel
