// The application object that the windows of the process belong to. The library makes one of its own; a module that
// runs inside a host adopts the host's while it is loaded, and puts its own back before it goes.
#pragma once

namespace quorvel {

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  virtual ~TApplication() = default;
};

// The current application object: the library's own until SetApplication replaces it.
TApplication& Application();
// The object must outlive its time as the current one.
void SetApplication(TApplication& application);

}  // namespace quorvel
