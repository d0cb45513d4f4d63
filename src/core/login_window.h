// The trade login window as the login steps and the login manager see it, and the module's one instance of it. The
// window itself belongs to the windows layer, which hands its maker to the holder at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel {

// The window's modal results.
inline constexpr int32_t kModalOk = 1;
inline constexpr int32_t kModalCancel = 2;

class ILoginWindow {
 public:
  virtual ~ILoginWindow() = default;
  // Shows the window and runs its modal loop until a modal result is set; returns that result.
  virtual int32_t ShowModal() = 0;
  // Ends the modal loop with this result.
  virtual void SetModalResult(int32_t result) = 0;
};

// The one login window, if one exists, and the exit request of its exit button.
class TLoginWindowHolder {
 public:
  using Maker = std::function<std::unique_ptr<ILoginWindow>()>;

  void SetMaker(Maker maker) { maker_ = std::move(maker); }
  // Null when no window exists.
  ILoginWindow* Window() const { return window_.get(); }
  // The window that exists, or a new one. Throws an Error when no maker was installed.
  ILoginWindow& Ensure();
  void Free() { window_.reset(); }

  // Set by the exit button; the window clears it when it is shown.
  bool ExitRequested() const { return exit_requested_; }
  void SetExitRequested(bool requested) { exit_requested_ = requested; }

 private:
  Maker maker_;
  std::unique_ptr<ILoginWindow> window_;
  bool exit_requested_ = false;
};

}  // namespace quorvel
