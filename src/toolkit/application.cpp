#include "toolkit/application.h"

#include "toolkit/shared_object.h"

namespace quorvel {
namespace {

TSharedObject<TApplication>& Shared() {
  static TSharedObject<TApplication> application;
  return application;
}

}  // namespace

TApplication& Application() {
  return Shared().Current();
}

void SetApplication(TApplication& application) {
  Shared().SetCurrent(application);
}

}  // namespace quorvel
