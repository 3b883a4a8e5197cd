/*
 * Turns a broken-down file time into text in the user's regional format, one method for the date
 * and one for the time. Both fill a SYSTEMTIME, let Windows format it into a stack buffer and
 * narrow the result.
 */
#include "platform/win32/Win32RegionalFormats.h"

#include "platform/win32/Text.h"

namespace duviradi::win32 {
namespace {

// The day of week stays zero; Windows works it out from the date itself.
SYSTEMTIME ToSystemTime(const FileTime& time) {
  SYSTEMTIME system{};
  system.wYear = static_cast<WORD>(time.year);
  system.wMonth = static_cast<WORD>(time.month);
  system.wDay = static_cast<WORD>(time.day);
  system.wHour = static_cast<WORD>(time.hour);
  system.wMinute = static_cast<WORD>(time.minute);
  system.wSecond = static_cast<WORD>(time.second);
  return system;
}

}  // namespace

std::string Win32RegionalFormats::ShortDateText(const FileTime& time) {
  const SYSTEMTIME system = ToSystemTime(time);
  wchar_t text[128];
  const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, text, 128);
  // The returned length counts the closing null, so one comes off. Zero means failure and gives an
  // empty string.
  return length > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string{};
}

std::string Win32RegionalFormats::LongTimeText(const FileTime& time) {
  const SYSTEMTIME system = ToSystemTime(time);
  wchar_t text[128];
  const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &system, nullptr, text, 128);
  return length > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string{};
}

}  // namespace duviradi::win32
