#include <gtest/gtest.h>

#include "app/Program.h"
#include "common/Error.h"
#include "setup/InstallStep.h"
#include "tests/unit/Fakes.h"

namespace {

// What fails in a step: the start of the installer, the first or the second reading of the current
// directory, or the first message box.
enum class Fault { None, Start, FirstReading, SecondReading, FirstBox };

struct FaultyMessages : FakeMessages {
  bool firstFails = false;
  int attempts = 0;
  void Show(const Text& prompt) override {
    if (attempts++ == 0 && firstFails) throw Error(u"Out of memory");
    FakeMessages::Show(prompt);
  }
};

struct InstallStep {
  FakeFiles files;
  FakeStarter programs;
  FaultyMessages messages;
  std::optional<Text> versionSelected = u"previous";

  void Run(Edition edition) { RunInstallStep(edition, files, programs, messages, versionSelected); }
};

}  // namespace

TEST(InstallStepOutcomes, Table) {
  struct Case {
    const char16_t* directory;
    Edition edition;
    const char16_t* presentFile;  // nullptr: the installer is missing
    Fault fault;
    std::vector<Text> started;
    std::vector<Text> messages;
    const char16_t* versionSelected;
  };
  const auto v97 = Edition::Access97;
  const auto v2000 = Edition::Access2000;
  const auto none = Fault::None;
  const Text wholePath = u"setup.exe was not found in C:\\Setup\\v97\\setup.exe\\";
  const Text wholePathAtRoot = u"setup.exe was not found in D:\\v2000\\setup.exe\\";
  const Case cases[] = {
      {u"C:\\Setup", v97, u"C:\\Setup\\v97\\setup.exe", none, {u"C:\\Setup\\v97\\setup.exe"}, {}, u"v97"},
      {u"C:\\Setup", v2000, u"C:\\Setup\\v2000\\setup.exe", none, {u"C:\\Setup\\v2000\\setup.exe"}, {}, u"v2000"},
      {u"C:\\Setup", v97, nullptr, none, {}, {u"setup.exe was not found in C:\\Setup\\v97\\"}, u"v97"},
      {u"C:\\Setup", v2000, nullptr, none, {}, {u"setup.exe was not found in C:\\Setup\\v2000\\"}, u"v2000"},
      // At a drive's root nothing is appended to the path, but the message keeps the reading as it is.
      {u"D:\\", v97, u"D:\\v97\\setup.exe", none, {u"D:\\v97\\setup.exe"}, {}, u"v97"},
      {u"D:\\", v97, nullptr, none, {}, {u"setup.exe was not found in D:\\\\v97\\"}, u"v97"},
      // An empty reading does not end in a backslash.
      {u"", v97, u"\\v97\\setup.exe", none, {u"\\v97\\setup.exe"}, {}, u"v97"},
      // An error before the path is composed leaves the folder as it was, and the message names no path.
      {u"C:\\Setup", v97, nullptr, Fault::FirstReading, {}, {u"setup.exe was not found in \\"}, u"previous"},
      // After it, the message names the whole path: when the start fails, the second reading of the
      // directory fails, or the not-found message itself does.
      {u"D:\\", v2000, u"D:\\v2000\\setup.exe", Fault::Start, {}, {wholePathAtRoot}, u"v2000"},
      {u"C:\\Setup", v97, nullptr, Fault::SecondReading, {}, {wholePath}, u"v97"},
      {u"C:\\Setup", v97, nullptr, Fault::FirstBox, {}, {wholePath}, u"v97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    InstallStep step;
    step.files.currentDirectory = c.directory;
    if (c.presentFile) step.files.files[c.presentFile] = "MZ";
    step.programs.fails = c.fault == Fault::Start;
    step.files.failingReading = c.fault == Fault::FirstReading ? 1 : c.fault == Fault::SecondReading ? 2 : 0;
    step.messages.firstFails = c.fault == Fault::FirstBox;
    step.Run(c.edition);
    EXPECT_EQ(step.programs.started, c.started);
    EXPECT_EQ(step.messages.shown, c.messages);
    EXPECT_EQ(step.versionSelected, c.versionSelected);
  }
}

TEST(InstallStepOnMenu, EachButtonRunsItsEditionAndTheWindowStaysUsable) {
  FakePlatform fake;
  fake.files.files = {{u"C:\\Setup\\v97\\setup.exe", ""}};
  Program program(fake.platform, nullptr);
  Menu& menu = program.menu;
  program.Start();

  // A second press while the first installer runs starts another one.
  program.runtime.Click(menu.Command2);
  program.runtime.Click(menu.Command2);
  EXPECT_EQ(fake.programs.started, (std::vector<Text>{u"C:\\Setup\\v97\\setup.exe", u"C:\\Setup\\v97\\setup.exe"}));
  EXPECT_EQ(menu.VersionSelected, u"v97");

  program.runtime.Click(menu.Command3);
  EXPECT_EQ(fake.messages.shown, std::vector<Text>{u"setup.exe was not found in C:\\Setup\\v2000\\"});
  EXPECT_EQ(menu.VersionSelected, u"v2000");

  EXPECT_FALSE(program.runtime.Ended());
  EXPECT_TRUE(menu.Loaded());
  for (Control* button : {&menu.Command1, &menu.Command2, &menu.Command3, &menu.Command4})
    EXPECT_TRUE(button->Enabled());
}
