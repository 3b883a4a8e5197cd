#pragma once

// Where the parts below the debug output (the configuration folder, a build
// folder and its trial) send their debug lines: one line at a time, or a
// format whose "%s" places take the values in order. Without a writer the
// lines go nowhere.

#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/Text.h"

namespace duviradi {

class DebugLine {
 public:
  using Writer = std::function<void(std::string_view line)>;

  DebugLine() = default;
  // Anything that takes a line is a debug line.
  template <class Write, class = std::enable_if_t<!std::is_same_v<std::decay_t<Write>, DebugLine> &&
                                                  std::is_invocable_v<Write&, std::string_view>>>
  DebugLine(Write write) : write_(std::move(write)) {}  // NOLINT(google-explicit-constructor)

  void operator()(std::string_view line) const {
    if (write_) write_(line);
  }
  void Say(std::string_view format, std::initializer_list<std::string_view> values) const {
    if (write_) write_(FormatText(format, values));
  }

 private:
  Writer write_;
};

}  // namespace duviradi
