// The root of every service interface: identity by GUID and a count of references, and the smart pointer that holds
// one reference.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "contract/runtime/guid.h"

namespace quorvel {

class IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{00000000-0000-0000-C000-000000000046}");

  // On success `object` is the interface asked for, with a reference added for the caller.
  virtual bool QueryInterface(const TGuid& iid, void** object) = 0;
  // Both answer the count of references that is left.
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;

 protected:
  ~IInterface() = default;
};

template <typename Interface>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  // Adds a reference of its own.
  explicit InterfacePtr(Interface* raw) : raw_(raw) {
    if (raw_ != nullptr) raw_->AddRef();
  }
  InterfacePtr(const InterfacePtr& other) : InterfacePtr(other.raw_) {}
  InterfacePtr(InterfacePtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
  template <typename Derived>
  requires std::is_convertible_v<Derived*, Interface*> InterfacePtr(const InterfacePtr<Derived>& other)
      : InterfacePtr(other.get()) {}
  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(raw_, other.raw_);
    return *this;
  }
  ~InterfacePtr() {
    if (raw_ != nullptr) raw_->Release();
  }

  // Takes over a reference that the caller holds, as QueryInterface gives one.
  static InterfacePtr Adopt(Interface* raw) {
    InterfacePtr pointer;
    pointer.raw_ = raw;
    return pointer;
  }

  Interface* get() const { return raw_; }
  Interface* operator->() const { return raw_; }
  Interface& operator*() const { return *raw_; }
  explicit operator bool() const { return raw_ != nullptr; }

  // The same object's interface `Wanted`, or null when it has none.
  template <typename Wanted>
  InterfacePtr<Wanted> Query() const {
    void* object = nullptr;
    if (raw_ == nullptr || !raw_->QueryInterface(Wanted::kIid, &object)) return {};
    return InterfacePtr<Wanted>::Adopt(static_cast<Wanted*>(object));
  }

 private:
  Interface* raw_ = nullptr;
};

}  // namespace quorvel
