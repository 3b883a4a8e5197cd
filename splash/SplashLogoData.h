#pragma once

#include <string_view>

namespace duviradi {

// The bytes of resources/splash_logo.png, compiled in at build time.
std::string_view SplashLogoPng();

}  // namespace duviradi
