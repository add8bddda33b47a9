#pragma once
// pathmod: the folder part of a file path.
#include "common/Text.h"

// Every character before the path's last backslash, without that backslash. The empty text
// when the path holds no backslash, when its only backslash is its first character, and when
// it is longer than 32767 characters (the scan's position counter is 16-bit signed). Never fails.
Text GetFolderPath(const Text& path);
