#include "base/IdleHandlers.h"

#include <algorithm>

namespace duviradi {

void IdleHandlers::Add(const void* owner, Handler handler, bool in_front) {
  Entry entry{owner, std::move(handler)};
  if (in_front) {
    entries_.insert(entries_.begin(), std::move(entry));
  } else {
    entries_.push_back(std::move(entry));
  }
}

void IdleHandlers::Remove(const void* owner) {
  std::erase_if(entries_, [owner](const Entry& entry) { return entry.owner == owner; });
}

void IdleHandlers::Notify() {
  // A handler may remove itself or others; work on a copy of the list.
  const std::vector<Entry> handlers = entries_;
  for (const Entry& entry : handlers) entry.handler();
}

}  // namespace duviradi
