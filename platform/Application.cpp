/*
 * Keeps idle handlers in the order they are called, each under an owner pointer that serves only
 * as a key.
 */
#include "platform/Platform.h"

#include <algorithm>

namespace duviradi {

void Application::AddIdleHandler(const void* owner, IdleHandler handler, bool in_front) {
  IdleEntry entry{owner, std::move(handler)};
  if (in_front) {
    idle_handlers_.insert(idle_handlers_.begin(), std::move(entry));
  } else {
    idle_handlers_.push_back(std::move(entry));
  }
}

void Application::RemoveIdleHandler(const void* owner) {
  // Drops every entry of this owner; an unknown owner changes nothing.
  std::erase_if(idle_handlers_, [owner](const IdleEntry& entry) { return entry.owner == owner; });
}

bool Application::HasIdleHandler(const void* owner) const {
  return std::any_of(idle_handlers_.begin(), idle_handlers_.end(),
                     [owner](const IdleEntry& entry) { return entry.owner == owner; });
}

void Application::NotifyIdle() {
  // A handler may remove itself or others; work on a copy of the list.
  const std::vector<IdleEntry> handlers = idle_handlers_;
  // A handler removed during this round is still called; one added waits for the next round.
  for (const IdleEntry& entry : handlers) {
    bool done = true;
    entry.handler(done);
  }
}

}  // namespace duviradi
