#pragma once

// The launcher's own options and the options it writes for the IDE, named
// once. Options that take a value end in "=".

#include <string_view>

namespace duviradi {

inline constexpr std::string_view kDebugOption = "--debug";
inline constexpr std::string_view kDebugLogOption = "--debug-log=";
inline constexpr std::string_view kPreviousProcessOption = "--ferraide-pid=";
inline constexpr std::string_view kNoSplashOption = "--no-splash-screen";
inline constexpr std::string_view kNoSplashShortOption = "--nsc";
inline constexpr std::string_view kPrimaryConfigPathOption = "--primary-config-path=";
inline constexpr std::string_view kPrimaryConfigPathShortOption = "--pcp=";
// Asks for a pause before the first start (the IDE passes it when it starts
// its own launcher again); it is passed on to the IDE as well.
inline constexpr std::string_view kPauseOption = "-r";
// What the IDE is always told: it must not show a splash of its own, and it
// was started by this launcher (the name is the one the IDE checks for).
inline constexpr std::string_view kLauncherFlags = " --no-splash-screen --started-by-startferraide";

}  // namespace duviradi
