#include "core/login_window.h"

#include "base/error.h"

namespace quorvel {

ILoginWindow& TLoginWindowHolder::Ensure() {
  if (!window_) {
    if (!maker_) throw Error("交易登录窗口不可用");
    window_ = maker_();
  }
  return *window_;
}

}  // namespace quorvel
