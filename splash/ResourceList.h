#pragma once

// The process-wide list of named, typed byte entries that the program
// carries inside itself.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Pictures.h"

namespace duviradi {

struct ResourceEntry {
  std::string name;
  std::string type;  // upper case
  std::string value;
};

class ResourceList {
 public:
  void Register(std::string name, std::string_view type, std::initializer_list<std::string_view> pieces);
  // Compares names without regard to letter case.
  const ResourceEntry* Find(std::string_view name) const;
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<ResourceEntry> entries_;
};

// The one list of the process; it exists before any module registers in it.
ResourceList& InProgramResources();

// Decodes the picture of an entry, choosing the decoder by its type tag.
// Throws std::runtime_error "Resource "<name>" not found" or
// "Unknown picture extension".
Picture LoadPicture(const ResourceList& resources, Pictures& pictures, std::string_view name);

}  // namespace duviradi
