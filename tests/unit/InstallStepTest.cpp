#include <gtest/gtest.h>

#include "app/Program.h"
#include "common/Error.h"
#include "setup/InstallStep.h"
#include "tests/unit/Fakes.h"

namespace {

struct InstallStep {
  FakeFiles files;
  FakeStarter programs;
  FakeMessages messages;
  std::optional<Text> versionSelected = u"previous";

  void Run(Edition edition) { RunInstallStep(edition, files, programs, messages, versionSelected); }
};

}  // namespace

TEST(InstallStepOutcomes, Table) {
  struct Case {
    const char16_t* directory;
    Edition edition;
    const char16_t* presentFile;  // nullptr: the installer is missing
    bool startFails;
    std::vector<Text> started;
    std::vector<Text> messages;
  };
  const auto v97 = Edition::Access97;
  const auto v2000 = Edition::Access2000;
  const Case cases[] = {
      {u"C:\\Setup", v97, u"C:\\Setup\\v97\\setup.exe", false, {u"C:\\Setup\\v97\\setup.exe"}, {}},
      {u"C:\\Setup", v2000, u"C:\\Setup\\v2000\\setup.exe", false, {u"C:\\Setup\\v2000\\setup.exe"}, {}},
      {u"C:\\Setup", v97, nullptr, false, {}, {u"setup.exe was not found in C:\\Setup\\v97\\"}},
      {u"C:\\Setup", v2000, nullptr, false, {}, {u"setup.exe was not found in C:\\Setup\\v2000\\"}},
      // At a drive's root nothing is appended to the path, but the message keeps the reading as it is.
      {u"D:\\", v97, u"D:\\v97\\setup.exe", false, {u"D:\\v97\\setup.exe"}, {}},
      {u"D:\\", v97, nullptr, false, {}, {u"setup.exe was not found in D:\\\\v97\\"}},
      {u"D:\\", v2000, u"D:\\v2000\\setup.exe", true, {}, {u"setup.exe was not found in D:\\v2000\\setup.exe\\"}},
      // An empty reading does not end in a backslash.
      {u"", v97, u"\\v97\\setup.exe", false, {u"\\v97\\setup.exe"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.directory) + " " + (c.presentFile ? ToUtf8(c.presentFile) : "missing"));
    InstallStep step;
    step.files.currentDirectory = c.directory;
    if (c.presentFile) step.files.files[c.presentFile] = "MZ";
    step.programs.fails = c.startFails;
    step.Run(c.edition);
    EXPECT_EQ(step.programs.started, c.started);
    EXPECT_EQ(step.messages.shown, c.messages);
    // Set whether the installer then starts, is missing or fails.
    EXPECT_EQ(step.versionSelected, c.edition == v97 ? u"v97" : u"v2000");
  }
}

TEST(InstallStepErrors, BeforeThePathIsComposedTheMessageNamesNoPath) {
  InstallStep step;
  step.files.currentDirectoryFails = true;
  step.Run(Edition::Access97);
  EXPECT_EQ(step.messages.shown, std::vector<Text>{u"setup.exe was not found in \\"});
  EXPECT_EQ(step.versionSelected, u"previous");
  EXPECT_TRUE(step.programs.started.empty());
}

TEST(InstallStepErrors, AfterThePathIsComposedTheMessageNamesTheWholePath) {
  // The second reading of the directory fails, or the not-found message itself does.
  struct SecondReadingFails : FakeFiles {
    int readings = 0;
    Text CurrentDirectory() override {
      if (++readings == 2) throw Error(u"Device unavailable");
      return FakeFiles::CurrentDirectory();
    }
  };
  struct FirstBoxFails : FakeMessages {
    void Show(const Text& prompt) override {
      if (attempts++ == 0) throw Error(u"Out of memory");
      FakeMessages::Show(prompt);
    }
    int attempts = 0;
  };
  const std::vector<Text> expected{u"setup.exe was not found in C:\\Setup\\v97\\setup.exe\\"};
  {
    SecondReadingFails files;
    FakeStarter programs;
    FakeMessages messages;
    std::optional<Text> versionSelected;
    RunInstallStep(Edition::Access97, files, programs, messages, versionSelected);
    EXPECT_EQ(messages.shown, expected);
  }
  {
    FakeFiles files;
    FakeStarter programs;
    FirstBoxFails messages;
    std::optional<Text> versionSelected;
    RunInstallStep(Edition::Access97, files, programs, messages, versionSelected);
    EXPECT_EQ(messages.shown, expected);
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

  // Its error trap holds on a press too: the program does not end.
  fake.files.currentDirectoryFails = true;
  program.runtime.Click(menu.Command3);
  EXPECT_EQ(fake.messages.shown, std::vector<Text>{u"setup.exe was not found in \\"});
  fake.files.currentDirectoryFails = false;
  program.runtime.Click(menu.Command3);
  EXPECT_EQ(menu.VersionSelected, u"v2000");

  EXPECT_FALSE(program.runtime.Ended());
  EXPECT_TRUE(menu.Loaded());
  for (Control* button : {&menu.Command1, &menu.Command2, &menu.Command3, &menu.Command4})
    EXPECT_TRUE(button->Enabled());
}
