/*
 * Keeps named byte entries in a list and decodes pictures out of it. Modules register entries in
 * the process-wide list; LoadPicture looks one up by name and passes its bytes to the decoder that
 * its type tag names.
 */
#include "splash/ResourceList.h"

#include <stdexcept>

#include "base/Text.h"

namespace duviradi {

// Duplicates are not refused: Find returns the first match, so a later entry of the same name
// stays hidden.
void ResourceList::Register(std::string name, std::string_view type, std::initializer_list<std::string_view> pieces) {
  std::string upper_type = UpperAsciiText(type);
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  std::string value;
  value.reserve(length);
  for (std::string_view piece : pieces) value += piece;
  entries_.push_back({std::move(name), std::move(upper_type), std::move(value)});
}

const ResourceEntry* ResourceList::Find(std::string_view name) const {
  for (const ResourceEntry& entry : entries_) {
    // The pointer leads into the vector, so a later Register may invalidate it.
    if (EqualsIgnoringAsciiCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

ResourceList& InProgramResources() {
  static ResourceList resources;
  return resources;
}

Picture LoadPicture(const ResourceList& resources, Pictures& pictures, std::string_view name) {
  const ResourceEntry* entry = resources.Find(name);
  if (entry == nullptr) throw std::runtime_error(FormatText("Resource \"%s\" not found", {name}));
  std::string_view extension = entry->type;
  // ".PNG" and "PNG" choose the same decoder.
  if (StartsWith(extension, ".")) extension.remove_prefix(1);
  auto picture = pictures.DecodePicture(std::string(extension), entry->value);
  if (!picture) throw std::runtime_error("Unknown picture extension");
  return std::move(*picture);
}

}  // namespace duviradi
