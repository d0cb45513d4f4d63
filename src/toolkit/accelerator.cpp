#include "toolkit/accelerator.h"

#include "base/encoding.h"

namespace quorvel {

wchar_t AcceleratorOf(const std::string& caption) {
  const std::wstring wide = ToWide(caption);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] != L'&') continue;
    if (wide[i + 1] != L'&') return wide[i + 1];
    ++i;
  }
  return 0;
}

}  // namespace quorvel
