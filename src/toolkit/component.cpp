#include "toolkit/component.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace quorvel {

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info{"TComponent", nullptr, &TComponent::Properties};
  return info;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  DestroyComponents();
  // Those who asked are told; each forgets us, and we forget them.
  while (!notified_.empty()) {
    TComponent* other = notified_.back();
    notified_.pop_back();
    std::erase(other->notified_, this);
    other->Notification(this, TOperation::opRemove);
  }
  if (TComponent* owner = owner_) {
    owner->RemoveComponent(this);
    owner->Notification(this, TOperation::opRemove);
  }
}

bool TComponent::InheritsFrom(std::string_view class_name) const {
  for (const TClassInfo* info = &ClassInfo(); info; info = info->Parent) {
    if (SameText(info->Name, class_name)) return true;
  }
  return false;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* component : components_) {
    if (SameText(component->Name(), name)) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
  if (Loading()) component->state_ |= csLoading;
}

void TComponent::RemoveComponent(TComponent* component) {
  std::erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    RemoveComponent(last);
    delete last;
  }
}

void TComponent::BeginLoading() {
  state_ |= csLoading;
  for (TComponent* component : components_) component->BeginLoading();
}

void TComponent::EndLoading() {
  // Loaded runs on the owned components first and on the owner last, with every flag already down.
  std::vector<TComponent*> all{this};
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->state_ &= ~csLoading;
    for (TComponent* component : all[i]->components_) all.push_back(component);
  }
  std::vector<std::weak_ptr<void>> lives;
  for (TComponent* component : all) lives.push_back(component->Lifetime());
  for (size_t i = all.size(); i-- > 0;) {
    if (!lives[i].expired()) all[i]->Loaded();
  }
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(notified_.begin(), notified_.end(), other) == notified_.end()) {
    notified_.push_back(other);
    other->notified_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  std::erase(notified_, other);
  std::erase(other->notified_, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::Free() {
  delete this;
}

const TPropertyInfo* FindProperty(const TComponent& component, std::string_view name) {
  for (const TClassInfo* info = &component.ClassInfo(); info; info = info->Parent) {
    for (const TPropertyInfo& property : info->Properties()) {
      if (SameText(property.Name, name)) return &property;
    }
    // A class that adds no table of its own shares its parent's function; it is searched once.
    while (info->Parent && info->Parent->Properties == info->Properties) info = info->Parent;
  }
  return nullptr;
}

bool HasProperty(const TComponent& component, std::string_view name, TPropertyInfo::Kind kind) {
  const TPropertyInfo* property = FindProperty(component, name);
  return property && property->Type == kind;
}

int64_t GetOrdProp(const TComponent& component, std::string_view name) {
  const TPropertyInfo* property = FindProperty(component, name);
  if (!property) throw Error("没有属性 " + std::string(name));
  return property->Get(component);
}

void SetOrdProp(TComponent& component, std::string_view name, int64_t value) {
  const TPropertyInfo* property = FindProperty(component, name);
  if (!property) throw Error("没有属性 " + std::string(name));
  property->Set(component, value);
}

}  // namespace quorvel
