#include <gtest/gtest.h>

#include "common/pathmod.h"

namespace {

// A path of exactly the given length: the prefix, then x's, then the suffix.
Text PathOfLength(size_t length, const Text& prefix, const Text& suffix = u"") {
  return prefix + Text(length - prefix.size() - suffix.size(), u'x') + suffix;
}

}  // namespace

TEST(GetFolderPath, TakesEverythingBeforeTheLastBackslash) {
  const struct {
    Text path, folder;
  } cases[] = {
      {u"C:\\data\\TavData.mdb", u"C:\\data"},
      {u"C:\\TavData.mdb", u"C:"},  // a drive's root: the drive alone
      {u"C:\\data\\", u"C:\\data"},  // the last character is the backslash
      {u"C:\\data\\\\TavData.mdb", u"C:\\data\\"},  // only the last of two is dropped
      {u"\\\\server\\share\\TavData.mdb", u"\\\\server\\share"},  // both leading backslashes kept
      {u" C:\\data\\TavData.mdb ", u" C:\\data"},  // nothing trimmed
      {u"\\TavData.mdb", u""},  // zero characters before position 1
      {u"\\", u""},
      {u"TavData.mdb", u""},
      {u"C:/data/TavData.mdb", u""},  // a forward slash is no separator
      {u"", u""},
      // The counter is 16-bit signed: 32767 characters are scanned, one more is not.
      {PathOfLength(32767, u"C:\\data\\"), u"C:\\data"},
      {PathOfLength(32767, u"", u"\\"), Text(32766, u'x')},
      {PathOfLength(32768, u"C:\\data\\"), u""},
      {PathOfLength(32768, u"", u"\\"), u""},
      // 65546 would wrap to 10 in 16 bits, just past a backslash.
      {PathOfLength(65546, u"C:\\data\\\\"), u""},
  };
  for (const auto& c : cases) {
    const Text path = c.path;
    EXPECT_EQ(GetFolderPath(path), c.folder) << "length " << c.path.size() << ": " << ToUtf8(c.path.substr(0, 40));
    EXPECT_EQ(path, c.path);
  }
}
