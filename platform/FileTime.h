#pragma once

#include <cstdint>

namespace duviradi {

// A file's last-modification time in local time, at the two-second
// resolution of the file-age query.
struct FileTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Packs the fields so that a later time compares greater.
  std::int64_t Stamp() const {
    return ((((std::int64_t{year} * 16 + month) * 32 + day) * 32 + hour) * 64 + minute) * 64 + second / 2;
  }
};

}  // namespace duviradi
