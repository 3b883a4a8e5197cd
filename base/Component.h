#pragma once

// Ownership tree for windows: a component destroys the components it still
// owns when it is destroyed itself.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace duviradi {

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() {
    // Newest first, as each may still refer to an older sibling.
    while (!owned_.empty()) owned_.pop_back();
  }

  template <class T, class... Args>
  T& Create(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& created = *component;
    owned_.push_back(std::move(component));
    return created;
  }

  // Destroys a component this one owns; does nothing for any other.
  void Destroy(const Component* component) {
    const auto found =
        std::find_if(owned_.begin(), owned_.end(), [component](const auto& owned) { return owned.get() == component; });
    if (found == owned_.end()) return;
    std::unique_ptr<Component> doomed = std::move(*found);
    owned_.erase(found);
  }

 private:
  std::vector<std::unique_ptr<Component>> owned_;
};

}  // namespace duviradi
