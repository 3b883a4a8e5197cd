#pragma once

// Failures caught where Windows called us back, kept until control is back
// in our own code.
//
// Nothing may unwind through user32's or comctl32's frames: 32-bit MinGW
// unwinds with DWARF tables that those frames lack, so an exception thrown
// in a window procedure (or in anything it calls: a paint, the idle
// handlers, the splash's handlers) would end the program in std::terminate.
// Each callback the system makes catches everything and keeps the first
// failure here; the code that called into the system (a dispatch loop, a
// modal dialog, a window creation or repaint) throws it again once that
// call has returned, and the program entry reports it like any other.

#include <exception>
#include <utility>

namespace duviradi::win32 {

class CallbackFailures {
 public:
  // The first failure is the cause; later ones are mostly its echoes.
  void Keep(std::exception_ptr failure) noexcept {
    if (!failure_) failure_ = std::move(failure);
  }
  // Throws the kept failure, if any, and forgets it.
  void RethrowKept() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  std::exception_ptr failure_;
};

}  // namespace duviradi::win32
