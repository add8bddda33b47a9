#pragma once
// Texts to and from the W functions: wchar_t is 16 bits on Windows, like the core's char16_t.
#include <windows.h>

#include <string>

#include "common/Text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring Wide(TextView text) { return std::wstring(text.begin(), text.end()); }
inline Text FromWide(std::wstring_view text) { return Text(text.begin(), text.end()); }

// The system's own wording of an error code, without its trailing line end.
Text SystemMessage(DWORD code);
