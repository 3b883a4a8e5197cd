// Registers entries made of fuzzed pieces and looks them up again: the
// value is the pieces joined, the type is upper case, and loading a picture
// either decodes or fails with one of the two errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "splash/ResourceList.h"
#include "tests/fakes/FakePlatform.h"

using namespace duviradi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto first = input.find('\0');
  const auto second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
  if (second == std::string::npos) return 0;
  const std::string name = input.substr(0, first);
  const std::string type = input.substr(first + 1, second - first - 1);
  const std::string value = input.substr(second + 1);
  const std::size_t cut = value.size() / 3;
  ResourceList list;
  list.Register(name, type, {value.substr(0, cut), value.substr(cut)});
  const ResourceEntry* entry = list.Find(name);
  if (entry == nullptr || entry->value != value) std::abort();
  for (char c : entry->type) {
    if (c >= 'a' && c <= 'z') std::abort();
  }
  testkit::FakePlatform fake;
  try {
    LoadPicture(list, fake.pictures, name);
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    if (message != "Unknown picture extension" && message != "Not a PNG picture") std::abort();
  }
  try {
    LoadPicture(list, fake.pictures, name + "?");
  } catch (const std::runtime_error& error) {
    if (std::string(error.what()) != "Resource \"" + name + "?\" not found") std::abort();
  }
  return 0;
}
