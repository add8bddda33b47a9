/*
 * Tests Text helpers: space trimming, decimal formatting and UTF-8 conversion.
 */
#include <gtest/gtest.h>

#include "common/Text.h"

// Only spaces are removed; tabs, CR and LF at either end stay.
TEST(TrimBlanks, RemovesOnlySpacesAtBothEnds) {
  const struct {
    Text in, out;
  } cases[] = {
      {u"", u""},
      {u"   ", u""},
      {u"  3.5\r\n  ", u"3.5\r\n"},
      {u"\r\n", u"\r\n"},
      {u"\t a b \t", u"\t a b \t"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.in), c.out) << ToUtf8(c.in);
}

TEST(DecimalText, WritesDigitsAndSign) {
  const struct {
    // Covers the most negative long long, whose magnitude has no positive long long, written as
    // -9223372036854775807 - 1 because the larger literal does not fit.
    long long in;
    Text out;
  } cases[] = {
      {0, u"0"},
      {7, u"7"},
      {2026, u"2026"},
      {-40, u"-40"},
      {4294967295, u"4294967295"},
      {-9223372036854775807 - 1, u"-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.in), c.out) << c.in;
}

TEST(Utf8, RoundTripsBeyondAscii) {
  // The last character lies outside the BMP, so it is a surrogate pair in UTF-16.
  const Text text = u"Copyright \u00A9 caf\u00E9 \u20AC \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u00A9"), "\xC2\xA9");
}
