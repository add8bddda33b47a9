/*
 * Tests how the Access edition is chosen from the engine versions listed under the Office 9.0 and
 * 8.0 Jet keys, and what the detection button then does. DecideEdition is driven directly by a
 * table of listing texts and by a test under a decimal-comma locale. DetectEditionAndInstall is
 * driven with a lambda lister and a message recorder that share one event log, so the order of
 * reads, the announcement and the install can be checked. ProgramWithRegistry then runs the whole
 * program against a FakeRegistry, checking which keys are opened, which installer starts and what
 * VersionSelected becomes.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "app/Program.h"
#include "setup/Edition.h"
#include "setup/SubkeyNames.h"
#include "tests/unit/FakeRegistry.h"
#include "tests/unit/Fakes.h"

namespace {

// The trailing backslash is part of each path: FakeRegistry finds a key only by an exact (root,
// path) match, and the lister test compares paths exactly.
constexpr char kOffice9[] = "Software\\Microsoft\\Office\\9.0\\Access\\jet\\";
constexpr char kOffice8[] = "Software\\Microsoft\\Office\\8.0\\Access\\jet\\";
// The announcement expected before each install, as shown in a message box.
constexpr char16_t kPreparing97[] = u"Preparing to setup \"Tallivant 2.0\" version 97";
constexpr char16_t kPreparing2000[] = u"Preparing to setup \"Tallivant 2.0\" version 2000";

// Edition values are mapped to strings so that EXPECT_STREQ prints a readable name on failure; any
// value other than Access97 reads as "2000".
const char* EditionName(Edition edition) { return edition == Edition::Access97 ? "97" : "2000"; }

// One listing text, with names separated by CR LF as DecideEdition receives it, and the edition it
// must yield.
struct DecisionCase {
  const char16_t* list;
  Edition edition;
};

const DecisionCase kDecisionCases[] = {
    // Nothing listed.
    {u"", Edition::Access97},
    {u"   ", Edition::Access97},
    // One name, read as a number with the white space around it ignored; exact comparison.
    {u"3.5\r\n", Edition::Access97},
    {u"3.5", Edition::Access97},
    {u"3.50\r\n", Edition::Access97},
    {u"0.35e1\r\n", Edition::Access97},
    {u"+3.5\r\n", Edition::Access97},
    {u"  3.5  \r\n", Edition::Access97},
    {u"\t3.5\t\r\n", Edition::Access97},
    {u"3.51\r\n", Edition::Access2000},
    {u"3.4999999\r\n", Edition::Access2000},
    {u"4.0\r\n", Edition::Access2000},
    {u"4\r\n", Edition::Access2000},
    {u"-3.5\r\n", Edition::Access2000},
    // Several names: any other version means a newer Access.
    {u"3.5\r\n3.5\r\n", Edition::Access97},
    {u"3.5\r\n4.0\r\n", Edition::Access2000},
    {u"4.0\r\n3.5\r\n", Edition::Access2000},
    // Names that are no number are passed over.
    {u"Engines\r\n", Edition::Access97},
    {u"   \r\n", Edition::Access97},
    {u"3.5.1\r\n", Edition::Access97},
    {u"inf\r\n", Edition::Access97},
    {u"nan\r\n", Edition::Access97},
    {u"\uFF14.0\r\n", Edition::Access97},  // full-width digit
    {u"Engines\r\n4.0\r\n", Edition::Access2000},
};

}  // namespace

// Each case is traced with its listing in UTF-8, so a failure names the text that was decided.
TEST(EditionDecision, Table) {
  for (const auto& c : kDecisionCases) {
    SCOPED_TRACE(ToUtf8(c.list));
    EXPECT_STREQ(EditionName(DecideEdition(c.list)), EditionName(c.edition));
  }
}

// Looks for an installed locale whose decimal point is a comma; setlocale returns null for one
// that is not installed.
TEST(EditionDecision, APointIsTheDecimalSeparatorWhateverTheLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
  const char* found = nullptr;
  for (const char* name : commaLocales) {
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      found = name;
      break;
    }
  }
  // A locale may have been set whose decimal point is not a comma, so "C" is restored before
  // skipping.
  if (!found) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // Both decisions are made while the comma locale is active; the expected 97 and 2000 hold only
  // if "3.5" and "3.51" are read with a point as the separator.
  const Edition with35 = DecideEdition(u"3.5\r\n");
  const Edition with351 = DecideEdition(u"3.51\r\n");
  // "C" is restored before the expectations, so a failing check cannot leave the comma locale to
  // later tests.
  std::setlocale(LC_ALL, "C");
  EXPECT_STREQ(EditionName(with35), "97");
  EXPECT_STREQ(EditionName(with351), "2000");
}

TEST(EditionDetection, BlanksAloneCountAsNothingAndTheAnnouncementComesFirst) {
  std::vector<std::string> events;
  // The lister gets the root as a number and the key path; its result stands for the key's listing
  // text.
  const auto lister = [&](const uint32_t& root, const Text& keyPath) -> std::optional<Text> {
    events.push_back("list " + std::to_string(root) + " " + ToUtf8(keyPath));
    // Blanks alone count as nothing listed, so the 8.0 key is read next.
    return keyPath == FromUtf8(kOffice9) ? u"   " : u"4.0\r\n";
  };
  // Prompts go into the same log as the listings and the install, so their relative order is
  // checked.
  struct Messages : MessageBoxes {
    std::vector<std::string>& events;
    explicit Messages(std::vector<std::string>& e) : events(e) {}
    void Show(const Text& prompt) override { events.push_back(ToUtf8(prompt)); }
  } messages(events);
  DetectEditionAndInstall(lister, messages,
                          [&](Edition edition) { events.push_back(std::string("install ") + EditionName(edition)); });
  // 0x80000002 is the value of HKEY_LOCAL_MACHINE; it appears in decimal, as std::to_string writes
  // the root.
  const std::string hklm = std::to_string(0x80000002u);
  EXPECT_EQ(events, (std::vector<std::string>{"list " + hklm + " " + kOffice9, "list " + hklm + " " + kOffice8,
                                              ToUtf8(kPreparing2000), "install 2000"}));
}

namespace {

// The program with a registry of the test's own; both installers present under C:\Setup.
struct ProgramWithRegistry {
  // Members are built in declaration order, so the fakes and the registry exist before platform
  // refers to them, and platform before program.
  FakePlatform fake;
  FakeRegistry registry;
  // All services come from FakePlatform except the registry, which is replaced by this struct's
  // FakeRegistry.
  Platform platform{fake.screen,   fake.clock,      fake.messages, fake.files,
                    fake.programs, fake.openDialog, registry,      fake.ansi};
  Program program{platform, nullptr};
  Menu& menu = program.menu;

  ProgramWithRegistry() {
    // Both installers exist before Start, so either edition can start its setup.exe.
    fake.files.files = {{u"C:\\Setup\\v97\\setup.exe", ""}, {u"C:\\Setup\\v2000\\setup.exe", ""}};
    program.Start();
  }
  // Command1 is the detection button; the click goes through the runtime as a user's press would.
  void Detect() { program.runtime.Click(menu.Command1); }
};

}  // namespace

// Office 8.0 is opened only when the 9.0 key is missing or lists no subkeys. In the blank-name
// case, the name "  " counts as listed, so 8.0 is never read; DecideEdition passes over blanks, so
// the result is 97.
TEST(EditionDetection, ReadsOffice9ThenOffice8OnlyWhenNothingIsListed) {
  using Names = std::optional<std::vector<std::string>>;
  const Names noKey;
  const auto keyWith = [](std::vector<std::string> names) { return Names(std::move(names)); };
  struct Case {
    const char* what;
    Names office9, office8;
    std::vector<std::string> opened;
    Edition edition;
  };
  const Case cases[] = {
      {"neither key", noKey, noKey, {kOffice9, kOffice8}, Edition::Access97},
      {"both keys without subkeys", keyWith({}), keyWith({}), {kOffice9, kOffice8}, Edition::Access97},
      {"9.0 lists another version", keyWith({"4.0"}), keyWith({"3.5"}), {kOffice9}, Edition::Access2000},
      {"9.0 lists 3.5", keyWith({"3.5"}), keyWith({"4.0"}), {kOffice9}, Edition::Access97},
      {"only 8.0, with 3.5", noKey, keyWith({"3.5"}), {kOffice9, kOffice8}, Edition::Access97},
      {"8.0 after an empty 9.0", keyWith({}), keyWith({"4.0"}), {kOffice9, kOffice8}, Edition::Access2000},
      {"a blank name still counts as listed", keyWith({"  "}), keyWith({"4.0"}), {kOffice9}, Edition::Access97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh program and registry, so recorded opens, messages and starts do not
    // carry over.
    ProgramWithRegistry p;
    if (c.office9) p.registry.Define(kHkeyLocalMachine, kOffice9, *c.office9);
    if (c.office8) p.registry.Define(kHkeyLocalMachine, kOffice8, *c.office8);
    p.Detect();

    EXPECT_EQ(p.registry.OpenedPaths(), c.opened);
    // Every open must be against HKEY_LOCAL_MACHINE.
    for (const auto& open : p.registry.opens) EXPECT_EQ(open.key, kHkeyLocalMachine);
    const bool is97 = c.edition == Edition::Access97;
    EXPECT_EQ(p.fake.messages.shown, std::vector<Text>{is97 ? kPreparing97 : kPreparing2000});
    EXPECT_EQ(p.fake.programs.started,
              std::vector<Text>{is97 ? u"C:\\Setup\\v97\\setup.exe" : u"C:\\Setup\\v2000\\setup.exe"});
    // After the install step, the menu stays loaded and the program keeps running.
    EXPECT_EQ(p.menu.VersionSelected, is97 ? u"v97" : u"v2000");
    EXPECT_TRUE(p.menu.Loaded());
    EXPECT_FALSE(p.program.runtime.Ended());
  }
}

TEST(EditionDetection, AMissingInstallerIsReportedAfterTheAnnouncement) {
  ProgramWithRegistry p;
  // The files are cleared after the constructor's Start, so the menu is up but neither installer
  // exists.
  p.fake.files.files.clear();
  p.registry.Define(kHkeyLocalMachine, kOffice9, {"4.0"});
  p.Detect();
  EXPECT_EQ(p.fake.messages.shown,
            (std::vector<Text>{kPreparing2000, u"setup.exe was not found in C:\\Setup\\v2000\\"}));
  EXPECT_TRUE(p.fake.programs.started.empty());
  EXPECT_EQ(p.menu.VersionSelected, u"v2000");
  EXPECT_TRUE(p.menu.Loaded());
  EXPECT_FALSE(p.program.runtime.Ended());
}

// The registry changes between two presses, and the second press must see 4.0: nothing from the
// first read is kept.
TEST(EditionDetection, EachPressReadsTheRegistryAnew) {
  ProgramWithRegistry p;
  p.Detect();
  p.registry.Define(kHkeyLocalMachine, kOffice9, {"4.0"});
  p.Detect();
  EXPECT_EQ(p.fake.messages.shown, (std::vector<Text>{kPreparing97, kPreparing2000}));
  EXPECT_EQ(p.fake.programs.started, (std::vector<Text>{u"C:\\Setup\\v97\\setup.exe", u"C:\\Setup\\v2000\\setup.exe"}));
}
