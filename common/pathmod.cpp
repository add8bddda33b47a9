#include "common/pathmod.h"

#include <cstdint>
#include <limits>

Text GetFolderPath(const Text& path) {
  // The scan's position is a 16-bit signed counter. A longer path does not fit it, so it is not
  // scanned at all: the counter stays 0 and the folder is the empty text.
  constexpr size_t kMaxCounter = std::numeric_limits<int16_t>::max();
  int16_t counter = 0;
  if (path.size() <= kMaxCounter) counter = static_cast<int16_t>(path.size());

  // From the last character down to the first; stops on the backslash, or ends at 0.
  while (counter >= 1 && path[counter - 1] != u'\\') --counter;

  // No backslash found, or no scan: there is no folder part.
  if (counter < 1) return {};
  // Everything before the backslash, without it.
  return path.substr(0, counter - 1);
}
