/*
 * Tests GetSubkeyNames against a fake registry and a fake ANSI conversion. The function opens the
 * key at a root and path, enumerates subkeys by index until an enumeration fails, and returns each
 * name followed by CRLF. It closes the key on every path, including when an error is thrown, and
 * gives no text when the key does not open. The SubkeyNamesTest fixture shares one registry,
 * converter, root and path through List(). The tests check the calls the fake records in opens,
 * enums and closes, and the handles it still counts in openKeys.
 */
#include <gtest/gtest.h>

#include "common/Error.h"
#include "setup/SubkeyNames.h"
#include "tests/unit/FakeRegistry.h"
#include "tests/unit/Fakes.h"

namespace {

// Used only as a root other than the one looked up, so a key defined under it must stay unfound.
constexpr uint32_t kHkeyCurrentUser = 0x80000001u;
// The narrow form of the fixture's path, as the registry receives it and as Define matches it.
constexpr char kJetPath[] = "Software\\Microsoft\\Office\\9.0\\Access\\jet\\";

struct SubkeyNamesTest : testing::Test {
  FakeRegistry registry;
  FakeAnsi ansi;
  uint32_t root = kHkeyLocalMachine;
  Text path = u"Software\\Microsoft\\Office\\9.0\\Access\\jet\\";

  // Reads root and path when called, so a test can change them beforehand.
  std::optional<Text> List() { return GetSubkeyNames(registry, ansi, root, path); }
};

}  // namespace

// Only one open is attempted; with no handle given, nothing may be enumerated or closed.
TEST_F(SubkeyNamesTest, AKeyThatDoesNotOpenGivesNoTextAndIsNotClosed) {
  // The same path under another root must not be found: the root is passed through.
  registry.Define(kHkeyCurrentUser, kJetPath, {"4.0"});
  EXPECT_EQ(List(), std::nullopt);
  EXPECT_EQ(registry.opens.size(), 1u);
  EXPECT_TRUE(registry.enums.empty());
  EXPECT_TRUE(registry.closes.empty());
}

// Enumeration runs one index past the last name, where the fake reports the end; an empty key
// therefore gives {0}. Names keep their spaces, and the last name gets CRLF too.
TEST(SubkeyNamesListing, NamesInOrderEachWithCRLFAndOneEnumerationPastTheLast) {
  struct Case {
    std::vector<std::string> subkeys;
    Text list;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {{}, u"", {0}},
      {{"4.0"}, u"4.0\r\n", {0, 1}},
      {{"4.0", "3.5", " Engines "}, u"4.0\r\n3.5\r\n Engines \r\n", {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.subkeys));
    FakeRegistry registry;
    FakeAnsi ansi;
    registry.Define(kHkeyLocalMachine, kJetPath, c.subkeys);
    const auto list = GetSubkeyNames(registry, ansi, kHkeyLocalMachine, FromUtf8(kJetPath));
    ASSERT_TRUE(list.has_value());  // opened: a text, even when it holds no name
    EXPECT_EQ(*list, c.list);
    EXPECT_EQ(registry.EnumIndices(), c.indices);
    EXPECT_EQ(registry.opens.size(), 1u);
    EXPECT_EQ(registry.closes.size(), 1u);
    EXPECT_TRUE(registry.openKeys.empty());
  }
}

// Failing at index 2 makes three enumerations (0, 1 and 2) and keeps "A" and "B". An opened key
// gives a text, empty if it fails at index 0, never nullopt.
TEST_F(SubkeyNamesTest, AFailedEnumerationEndsTheListingWithTheNamesBeforeIt) {
  // Whatever the status: a class too long for its buffer, or access denied at the first index.
  struct Case {
    int32_t failAt, status;
    Text list;
  };
  for (const Case& c : {Case{2, kErrorMoreData, u"A\r\nB\r\n"}, Case{0, 5, u""}}) {
    SCOPED_TRACE(c.failAt);
    // A fresh registry for each case, so the call counts start at zero.
    registry = FakeRegistry();
    auto& key = registry.Define(root, kJetPath, {"A", "B", "C", "D"});
    key.failAt = c.failAt;
    key.failStatus = c.status;
    EXPECT_EQ(List(), c.list);
    EXPECT_EQ(registry.enums.size(), static_cast<size_t>(c.failAt + 1));
    EXPECT_EQ(registry.closes.size(), 1u);
    EXPECT_TRUE(registry.openKeys.empty());
  }
}

TEST_F(SubkeyNamesTest, PassesEachCallItsArgumentsAndLeavesItsOwnAsTheyWere) {
  registry.Define(root, kJetPath, {"3.5", "4.0"});
  List();

  ASSERT_EQ(registry.opens.size(), 1u);
  const auto& open = registry.opens[0];
  EXPECT_EQ(open.key, 0x80000002u);
  EXPECT_EQ(open.subKey, kJetPath);
  EXPECT_EQ(open.options, 0u);
  EXPECT_EQ(open.samDesired, 0x20019u);
  EXPECT_TRUE(open.resultGiven);

  ASSERT_EQ(registry.enums.size(), 3u);
  for (size_t i = 0; i < registry.enums.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& e = registry.enums[i];
    EXPECT_EQ(e.key, FakeRegistry::kFirstHandle);  // the handle that the open gave
    EXPECT_EQ(e.index, static_cast<int32_t>(i));
    EXPECT_TRUE(e.nameGiven);
    // The lengths are 2000 at every call, even after an earlier call returned a shorter name.
    EXPECT_EQ(e.nameLength, 2000u);
    EXPECT_TRUE(e.nameZeroed);  // fresh for every call, not the previous name
    EXPECT_EQ(e.reserved, 0u);
    EXPECT_TRUE(e.classGiven);
    EXPECT_EQ(e.classLength, 2000u);
    EXPECT_TRUE(e.classZeroed);
    EXPECT_TRUE(e.timeGiven);
  }
  EXPECT_EQ(registry.closes, std::vector<uint32_t>{FakeRegistry::kFirstHandle});

  // The call must leave the fixture's root and path unchanged.
  EXPECT_EQ(root, kHkeyLocalMachine);
  EXPECT_EQ(path, u"Software\\Microsoft\\Office\\9.0\\Access\\jet\\");
}

TEST_F(SubkeyNamesTest, TextsCrossTheAnsiCodePageBothWays) {
  path = u"Software\\Caf\u00E9";
  // The path and name are defined here as the bytes that FakeAnsi gives for U+00E9, so the lookup
  // must convert in both directions.
  registry.Define(root, "Software\\Caf\xE9", {"Jet\xE9"});
  EXPECT_EQ(List(), u"Jet\u00E9\r\n");
}

TEST_F(SubkeyNamesTest, TwoCallsInARowAreIndependent) {
  registry.Define(root, kJetPath, {"3.5", "4.0"});
  const auto first = List();
  const auto second = List();
  EXPECT_EQ(first, u"3.5\r\n4.0\r\n");
  EXPECT_EQ(second, first);
  // Each call opens its own handle and starts again at index 0.
  EXPECT_EQ(registry.EnumIndices(), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(registry.closes.size(), 2u);
}

TEST_F(SubkeyNamesTest, AnErrorInsideGoesToTheCallerAndStillClosesTheKey) {
  struct FailingRegistry : FakeRegistry {
    int32_t RegEnumKeyExA(uint32_t key, int32_t index, char* name, uint32_t* nameLength, uint32_t reserved,
                          char* className, uint32_t* classLength, RegFileTime* lastWriteTime) override {
      // Throws partway through the listing, after one name has been read and the key is open.
      if (index == 1) throw Error(u"Out of memory");
      return FakeRegistry::RegEnumKeyExA(key, index, name, nameLength, reserved, className, classLength, lastWriteTime);
    }
  } failing;
  failing.Define(root, kJetPath, {"3.5", "4.0"});
  EXPECT_THROW(GetSubkeyNames(failing, ansi, root, path), Error);
  EXPECT_EQ(failing.closes.size(), 1u);
  EXPECT_TRUE(failing.openKeys.empty());
}
