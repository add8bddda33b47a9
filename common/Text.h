#pragma once
// Texts are 16-bit units everywhere, so lengths count the same on Linux and on Windows,
// where they are passed to the W functions as wchar_t.
#include <string>
#include <string_view>

using Text = std::u16string;
using TextView = std::u16string_view;

// Removes blanks (character 32 only) at both ends; CR, LF and tabs stay.
Text TrimBlanks(TextView text);

// A number in decimal digits. Our own digits: the library's wide ones bring its printf along.
Text DecimalText(long long value);

// For messages of tests and errors; the program itself never needs UTF-8.
std::string ToUtf8(TextView text);
Text FromUtf8(std::string_view text);
