// The component: something with a name that its owner frees, that tells others when it goes, that knows its class
// and its ancestors' by name, and that lets a few properties be reached by name.
//
// How to write a class on it:
//   class TMyThing : public TComponent {
//     QUORVEL_CLASS(TMyThing, TComponent)
//    public:
//     explicit TMyThing(TComponent* owner) : TComponent(owner) {}
//   };
//   auto& thing = Make<TMyThing>(form);   // the form frees it
// A class whose properties must be reachable by name (the frame controller sets "FrameColor" and others on any
// control) lists just those in `Properties()`; see control.h for an example.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class TComponent;

// A property reachable by name. Values travel as integers: colours, Booleans, enumerations and small sets.
struct TPropertyInfo {
  enum class Kind : uint8_t { kInteger, kBoolean, kEnumeration, kSet };
  const char* Name;
  Kind Type;
  std::function<int64_t(const TComponent&)> Get;
  std::function<void(TComponent&, int64_t)> Set;
};

struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  std::span<const TPropertyInfo> (*Properties)();
};

// Declares the class's name and parent. A class with properties by name defines a static `Properties()` after it.
#define QUORVEL_CLASS(Class, ParentClass)                                                      \
 public:                                                                                       \
  static const ::quorvel::TClassInfo& StaticClass() {                                          \
    static const ::quorvel::TClassInfo info{#Class, &ParentClass::StaticClass(), &Properties}; \
    return info;                                                                               \
  }                                                                                            \
  const ::quorvel::TClassInfo& ClassInfo() const override {                                    \
    return StaticClass();                                                                      \
  }                                                                                            \
                                                                                               \
 private:

enum class TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateFlag : uint8_t { csLoading = 1, csDestroying = 2, csReading = 4 };

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent();

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
  std::string ClassName() const { return ClassInfo().Name; }
  // Whether this class or one of its ancestors has the name, compared without regard to case.
  bool InheritsFrom(std::string_view class_name) const;
  template <typename Class>
  bool Is() const {
    return dynamic_cast<const Class*>(this) != nullptr;
  }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[index]; }
  TComponent* FindComponent(std::string_view name) const;

  uint8_t ComponentState() const { return state_; }
  bool Loading() const { return state_ & csLoading; }
  bool Destroying() const { return state_ & csDestroying; }

  // A window is built in code between these two calls; `Loaded` then runs for it and every component it owns.
  void BeginLoading();
  void EndLoading();

  // `other` is told (Notification with opRemove) when this component goes.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  // Frees the component now: its owner forgets it. Only for a component that an owner holds, or that was made
  // with `new` and is held by nobody; a handler may free its own component, and the dispatch that called it stops.
  void Free();

  // Null once the component is gone: event dispatch takes one of these before it calls out.
  std::weak_ptr<void> Lifetime() const { return lifetime_; }

  static std::span<const TPropertyInfo> Properties() { return {}; }

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void Loaded() {}
  void SetState(uint8_t flag, bool on) { state_ = on ? state_ | flag : state_ & ~flag; }
  // Frees every owned component, last first.
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_;
  std::string name_;
  intptr_t tag_ = 0;
  uint8_t state_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> notified_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

// Makes a component that the owner frees.
template <typename Component, typename... Args>
Component& Make(TComponent& owner, Args&&... args) {
  return *new Component(&owner, std::forward<Args>(args)...);
}

// Runs `action`, unless the component went in the meantime; for code that must touch a component after an event.
class TAliveGuard {
 public:
  explicit TAliveGuard(const TComponent& component) : lifetime_(component.Lifetime()) {}
  bool Alive() const { return !lifetime_.expired(); }
  explicit operator bool() const { return Alive(); }

 private:
  std::weak_ptr<void> lifetime_;
};

// Properties by name, found in the class's table and its ancestors'.
const TPropertyInfo* FindProperty(const TComponent& component, std::string_view name);
bool HasProperty(const TComponent& component, std::string_view name, TPropertyInfo::Kind kind);
int64_t GetOrdProp(const TComponent& component, std::string_view name);
void SetOrdProp(TComponent& component, std::string_view name, int64_t value);

// A table entry for a getter and setter of a class.
template <typename Class, typename Value>
TPropertyInfo MakeProperty(const char* name, TPropertyInfo::Kind kind, Value (Class::*get)() const,
                           void (Class::*set)(Value)) {
  return {name, kind,
          [get](const TComponent& c) { return static_cast<int64_t>((static_cast<const Class&>(c).*get)()); },
          [set](TComponent& c, int64_t v) { (static_cast<Class&>(c).*set)(static_cast<Value>(v)); }};
}

}  // namespace quorvel
