#pragma once

#include <string_view>

namespace duviradi {

// The bytes of resources/splash_logo.png and splash_logo_2x.png, compiled
// in at build time.
std::string_view SplashLogoPng();
std::string_view SplashLogo2xPng();

}  // namespace duviradi
