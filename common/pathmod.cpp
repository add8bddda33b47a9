#include "common/pathmod.h"

#include <cstdint>
#include <limits>

Text GetFolderPath(const Text& path) {
  // The scan's position is a 16-bit signed counter. A longer path does not fit it: the counter
  // stays 0, nothing is tested, and taking the result fails, which leaves it empty.
  constexpr size_t kMaxCounter = std::numeric_limits<int16_t>::max();
  int16_t counter = 0;
  if (path.size() <= kMaxCounter) counter = static_cast<int16_t>(path.size());

  // From the last character down to the first; stops on the backslash, or ends at 0.
  while (counter >= 1 && path[counter - 1] != u'\\') --counter;

  // counter - 1 characters; at 0 that would be minus one, which fails and leaves the result empty.
  if (counter < 1) return {};
  return path.substr(0, counter - 1);
}
