/*
 * Checks the conversion between UTF-16, as Windows holds names, and WTF-8, which is UTF-8 that can
 * also carry unpaired surrogates. The first test runs each row in both directions, with values on
 * either side of every change in encoded length. The second goes from bytes to UTF-16 alone, since
 * malformed bytes become U+FFFD and can't be turned back.
 */
#include <gtest/gtest.h>

#include "base/Wtf8.h"

namespace duviradi {
namespace {

struct Wtf8Case {
  const char* name;
  std::u16string utf16;
  std::string wtf8;
};

// Both directions, for text Windows can hold: the two forms of each row
// turn into each other.
TEST(Wtf8Test, EveryUtf16SequenceRoundTrips) {
  const Wtf8Case cases[] = {
      {"ascii", u"C:\\a b.txt", "C:\\a b.txt"},
      {"two bytes", u"\u00e9", "\xc3\xa9"},
      {"last of one byte", u"\u007f", "\x7f"},
      {"two bytes and more", u"\u00e9!", "\xc3\xa9!"},
      {"a low after a plain unit", std::u16string{u'a', char16_t(0xDC00)}, "a\xed\xb0\x80"},
      {"two lows", std::u16string{char16_t(0xDC00), char16_t(0xDC00)}, "\xed\xb0\x80\xed\xb0\x80"},
      {"first of two bytes", u"\u0080", "\xc2\x80"},
      {"last of two bytes", u"\u07ff", "\xdf\xbf"},
      {"first of three bytes", u"\u0800", "\xe0\xa0\x80"},
      {"last before the surrogates", u"\ud7ff", "\xed\x9f\xbf"},
      {"first after the surrogates", u"\ue000", "\xee\x80\x80"},
      {"pair of the last high and first low", u"\U0010FC00", "\xf4\x8f\xb0\x80"},
      {"three bytes", u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"emoji, a pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"first beyond the plane", u"\U00010000", "\xf0\x90\x80\x80"},
      {"last of Unicode", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
      {"rare CJK in a name", u"a\U00020BB7.txt", "a\xf0\xa0\xae\xb7.txt"},
      {"lone high", std::u16string{u'a', char16_t(0xD800), u'b'},
       "a\xed\xa0\x80"
       "b"},
      {"lone low", std::u16string{char16_t(0xDC00)}, "\xed\xb0\x80"},
      {"high at the end", std::u16string{u'x', char16_t(0xDBFF)}, "x\xed\xaf\xbf"},
      {"low before high", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xed\xb0\x80\xed\xa0\x80"},
      {"high before a unit past the lows", std::u16string{char16_t(0xDBFF), char16_t(0xE000)},
       "\xed\xaf\xbf\xee\x80\x80"},
      {"high before a unit below the lows", std::u16string{char16_t(0xD800), char16_t(0xDBFF)},
       "\xed\xa0\x80\xed\xaf\xbf"},
      {"nul kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Wtf8Case& c : cases) {
    EXPECT_EQ(Wtf8FromUtf16(c.utf16), c.wtf8) << c.name;
    EXPECT_EQ(Utf16FromWtf8(c.wtf8), c.utf16) << c.name;
  }
}

// The number of replacements is part of the contract. A sequence of full length with a value out
// of range gives one: f4 90 80 80 would be 0x110000, just past the last code point. A byte that
// can't lead, or a sequence cut short, is replaced byte by byte, so e2 82 gives two.
TEST(Wtf8Test, IllFormedInputBecomesTheReplacementCharacter) {
  const struct {
    const char* name;
    std::string wtf8;
    std::u16string utf16;
  } cases[] = {
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"overlong two bytes", "\xc0\x80", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xe0\x80\x80", u"\uFFFD"},
      {"overlong four bytes", "\xf0\x80\x80\x80", u"\uFFFD"},
      {"beyond Unicode", "\xf4\x90\x80\x80", u"\uFFFD"},
      {"no such lead", "\xf5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut off", "\xe2\x82", u"\uFFFD\uFFFD"},
      {"cut off at the end of four", "x\xf0\x9f\x98", u"x\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16FromWtf8(c.wtf8), c.utf16) << c.name;
}

}  // namespace
}  // namespace duviradi
