#pragma once

#include "platform/RegionalFormats.h"

namespace duviradi::win32 {

// The user's default locale; the time is written as given, already local.
class Win32RegionalFormats : public RegionalFormats {
 public:
  std::string ShortDateText(const FileTime& time) override;
  std::string LongTimeText(const FileTime& time) override;
};

}  // namespace duviradi::win32
