#pragma once

// Dates and times as the user's regional settings write them.

#include <string>

#include "platform/FileTime.h"

namespace duviradi {

class RegionalFormats {
 public:
  virtual ~RegionalFormats() = default;
  virtual std::string ShortDateText(const FileTime& time) = 0;
  virtual std::string LongTimeText(const FileTime& time) = 0;
};

}  // namespace duviradi
