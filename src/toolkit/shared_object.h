// One object of a kind that the whole process shares, such as the application: the library's own until another one
// is put in its place.
#pragma once

namespace quorvel {

template <typename Object>
class TSharedObject {
 public:
  Object& Current() { return current_ ? *current_ : own_; }
  void SetCurrent(Object& object) { current_ = &object; }

 private:
  Object own_;
  Object* current_ = nullptr;
};

}  // namespace quorvel
