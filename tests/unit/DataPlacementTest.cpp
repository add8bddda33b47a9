/*
 * The tests press Continue on the msgfrm window of a Program built on fake platform services and
 * check the data placement that follows: the Open dialog request, the copies and attribute changes
 * the fake file system records, the message boxes shown and the window's state afterwards. Bench
 * sets up each run, with D:\Setup as the current directory, the new data files under its v2000data
 * folder and two old files in E:\Tallivant. It shows the form and then clears the recorded window
 * changes, so a test sees only what its own presses caused. Placement builds the expected
 * operation list, StateOf condenses the form into a comparable WindowState, BrowsingDialog can
 * move the current directory while the dialog is open, and RecordingFactory logs every update the
 * model sends to the window.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/Program.h"
#include "tests/unit/Fakes.h"

namespace {

// The order matters: Placement expects the files in this order, and the failure tests count on
// Tallivant 2.0.mde being the second.
const Text kDataFiles[] = {u"TavData.mdb", u"Tallivant 2.0.mde", u"TavUserData.mdb"};
const Text kStartDirectory = u"D:\\Setup";
// The start directory plus "\v2000data\", the same path AddSources uses when it stores the
// sources.
const Text kSourceFolder = u"D:\\Setup\\v2000data\\";
const Text kPick = u"E:\\Tallivant\\TavData.mdb";
// kPick up to and including its last backslash: the folder that the placement writes into.
const Text kFolder = u"E:\\Tallivant\\";
const Text kNoFileText =
    u"No file was selected, click the continue button on the right \r"
    u"Locate the directory that Tallivant 2.0 was installed to\r"
    u"then select the TavData.mdb file and click open\r";

// The copies and attribute changes of a placement, in order; the first `steps` of them.
std::vector<Text> Placement(const Text& sourceFolder, const Text& folder, size_t steps = 6) {
  // Each file gives two entries, its copy and then its attribute change, so six in all.
  std::vector<Text> operations;
  for (const Text& name : kDataFiles) {
    operations.push_back(u"copy " + sourceFolder + name + u" > " + folder + name);
    operations.push_back(u"normal " + folder + name);
  }
  // Truncates to the first steps entries. For example, 3 keeps the copy and normal of TavData.mdb
  // and the copy of Tallivant 2.0.mde, which matches a failing second copy; 4 adds that file's
  // normal, which matches a failing attribute change.
  operations.resize(steps);
  return operations;
}

struct WindowState {
  Text caption;
  Text message;
  bool messageShown, linesShown, continueEnabled;
  bool operator==(const WindowState&) const = default;
};
// gtest finds this overload to print a WindowState in failure output; only the first 20 characters
// of the message are shown.
void PrintTo(const WindowState& s, std::ostream* os) {
  *os << ToUtf8(s.caption) << " | msglbl " << (s.messageShown ? "shown" : "hidden") << " \""
      << ToUtf8(s.message.substr(0, 20)) << "...\" | lines " << (s.linesShown ? "shown" : "hidden") << " | Continue "
      << (s.continueEnabled ? "enabled" : "disabled");
}
// Also checks two things that hold in every state these tests reach: both lines are shown
// together, and Command2 stays enabled. That is why neither one is part of the state.
WindowState StateOf(const msgfrm& form) {
  EXPECT_EQ(form.Label1.Visible(), form.Label2.Visible());
  EXPECT_TRUE(form.Command2.Enabled());
  return {form.Caption(), form.msglbl.Caption(), form.msglbl.Visible(), form.Label1.Visible(),
          form.Command1.Enabled()};
}
const WindowState kAsLoaded{u"Tallivant 2.0 Setup", u"Label1", true, false, true};
const WindowState kNoFile{u"No File Selected", kNoFileText, true, false, true};
// Completion hides msglbl but keeps its caption, shows the lines and disables Continue.
const WindowState kCompletionFromLoaded{u"Setup Complete", u"Label1", false, true, false};

// An Open dialog in which the user may browse elsewhere first, which moves the process's
// current directory, as a careless dialog would.
struct BrowsingDialog : FakeOpenDialog {
  // Held by reference, so a browse changes the directory that the program itself reads.
  FakeFiles& files;
  Text browseTo;
  explicit BrowsingDialog(FakeFiles& f) : files(f) {}
  std::optional<Text> ShowOpen(const Request& request) override {
    // An empty browseTo leaves the current directory alone.
    if (!browseTo.empty()) files.currentDirectory = browseTo;
    return FakeOpenDialog::ShowOpen(request);
  }
};

// Records what the model tells the real window, in order.
struct RecordingFactory : FakeWindowFactory {
  // Shared with every peer, so the updates of all forms land in one ordered list.
  std::vector<Text> changes;
  struct Peer : FakePeer {
    std::vector<Text>& changes;
    Peer(Form& form, std::vector<Text>& c) : FakePeer(form, 90, 435), changes(c) {}
    void CaptionChanged() override { changes.push_back(u"Caption " + form.Caption()); }
    // Records only the control's design name, so the order of updates is what gets compared.
    void ControlChanged(const Control& control) override { changes.push_back(control.Design().name); }
    void Show() override {
      FakePeer::Show();
      changes.push_back(u"Show");
    }
  };
  std::unique_ptr<FormPeer> Create(Form& form) override {
    auto peer = std::make_unique<Peer>(form, changes);
    peers[&form] = peer.get();
    return peer;
  }
};

// Menu and msgfrm shown, the data files under D:\Setup\v2000data, an installation in E:\Tallivant.
struct Bench {
  FakePlatform fake;
  FakeFiles& files = fake.files;
  // Declared before platform, which takes it in place of the fake's own dialog; program comes
  // after both, since it needs them at construction.
  BrowsingDialog dialog{fake.files};
  Platform platform{fake.screen,   fake.clock, fake.messages, fake.files,
                    fake.programs, dialog,     fake.registry, fake.ansi};
  RecordingFactory factory;
  Program program{platform, &factory};
  msgfrm& form = program.msgfrm;

  Bench() {
    files.currentDirectory = kStartDirectory;
    AddSources(kStartDirectory);
    files.files[kFolder + u"TavData.mdb"] = "old TavData.mdb";
    files.files[kFolder + u"Tallivant 2.0.mde"] = "old Tallivant 2.0.mde";
    dialog.answer = kPick;
    program.Start();
    program.runtime.Show(form);
    // Clears the load-time updates, so the expected lists hold only the press's updates.
    factory.changes.clear();
  }
  void AddSources(const Text& directory) {
    // The "new" contents tell placed files apart from the "old" ones already at the destination.
    for (const Text& name : kDataFiles) files.files[directory + u"\\v2000data\\" + name] = "new " + ToUtf8(name);
  }
  void PressContinue() { program.runtime.Click(form.Command1); }
  // Still running, with both windows loaded.
  void ExpectRunning() {
    EXPECT_FALSE(program.runtime.Ended());
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(program.menu.Loaded());
  }
};

struct DataPlacementTest : testing::Test, Bench {};

}  // namespace

// Cancel, an empty name and a name of blanks are all treated as no pick.
TEST(DataPlacement, NoFilePickedShowsTheInstructionsAndTouchesNothing) {
  const struct {
    const char* what;
    std::optional<Text> answer;
  } cases[] = {
      {"cancel", std::nullopt},
      {"empty", u""},
      {"blanks only", u"   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    b.dialog.answer = c.answer;
    b.PressContinue();
    EXPECT_EQ(StateOf(b.form), kNoFile);
    EXPECT_EQ(b.form.msglbl.Caption().size(), 167u);
    // The press shows the window again before it changes the caption and the message.
    EXPECT_EQ(b.factory.changes, (std::vector<Text>{u"Show", u"Caption No File Selected", u"msglbl"}));
    EXPECT_TRUE(b.files.operations.empty());
    EXPECT_TRUE(b.fake.messages.shown.empty());
    b.ExpectRunning();

    // The same values again on another press.
    b.PressContinue();
    // A repeated press sets the same values, leaving the window unchanged.
    EXPECT_EQ(StateOf(b.form), kNoFile);
  }
}

TEST_F(DataPlacementTest, AsksThroughMenusOpenDialogWithItsThreeSettings) {
  dialog.answer.reset();
  PressContinue();
  ASSERT_EQ(dialog.requests.size(), 1u);
  const auto& request = dialog.requests[0];
  EXPECT_EQ(request.title, u"Where is the TavData.mdb file located");
  // The bare pattern serves as its own description, so the dialog lists a usable filter.
  EXPECT_EQ(request.filterDescription, u"*.mdb");
  EXPECT_EQ(request.filterPattern, u"*.mdb");
  EXPECT_EQ(request.initialDir, u"C:\\");
  EXPECT_EQ(request.fileName, u"");
  EXPECT_EQ(program.menu.CommonDialog1.DialogTitle, request.title);
  EXPECT_EQ(program.menu.CommonDialog1.FileName, u"");
}

TEST_F(DataPlacementTest, PickCopiesTheThreeFilesInOrderEachMadeNormalBeforeTheNext) {
  PressContinue();
  EXPECT_EQ(files.operations, Placement(kSourceFolder, kFolder));
  // Every destination now holds the "new" contents, including TavUserData.mdb, which did not exist
  // before.
  for (const Text& name : kDataFiles) EXPECT_EQ(files.files[kFolder + name], "new " + ToUtf8(name)) << ToUtf8(name);
  EXPECT_TRUE(fake.messages.shown.empty());

  EXPECT_EQ(StateOf(form), kCompletionFromLoaded);
  EXPECT_EQ(factory.changes,
            (std::vector<Text>{u"Caption Setup Complete", u"Label1", u"Label2", u"msglbl", u"Command1"}));
  ExpectRunning();

  // Continue is disabled now: the files are placed once per window.
  PressContinue();
  EXPECT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(files.operations.size(), 6u);
}

// Neither path is normalized. A start directory of "D:\" gives "D:\\v2000data\", because
// AddSources, like the program, appends "\v2000data\". A pick without a backslash gives the folder
// "\", and a leading blank is kept.
TEST(DataPlacement, PathsAreJoinedAsTheyStand) {
  const struct {
    const char* what;
    Text startDirectory, pick, sourceFolder, folder;
  } cases[] = {
      {"a pick at a drive's root", kStartDirectory, u"C:\\TavData.mdb", kSourceFolder, u"C:\\"},
      {"a start directory at a drive's root", u"D:\\", kPick, u"D:\\\\v2000data\\", kFolder},
      {"a pick of another name", kStartDirectory, u"E:\\Data\\Other.mdb", kSourceFolder, u"E:\\Data\\"},
      {"a network path", kStartDirectory, u"\\\\server\\share\\TavData.mdb", kSourceFolder, u"\\\\server\\share\\"},
      {"a pick without a backslash", kStartDirectory, u"TavData.mdb", kSourceFolder, u"\\"},
      {"a pick with a leading blank", kStartDirectory, u" E:\\Data\\TavData.mdb", kSourceFolder, u" E:\\Data\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    b.files.currentDirectory = c.startDirectory;
    b.AddSources(c.startDirectory);
    // A pick of another name still gets the three fixed names in its folder; this file must stay
    // untouched.
    b.files.files[u"E:\\Data\\Other.mdb"] = "mine";
    b.dialog.answer = c.pick;
    b.PressContinue();
    EXPECT_EQ(b.files.operations, Placement(c.sourceFolder, c.folder));
    EXPECT_EQ(b.files.files[u"E:\\Data\\Other.mdb"], "mine");
    EXPECT_TRUE(b.fake.messages.shown.empty());
    EXPECT_EQ(StateOf(b.form), kCompletionFromLoaded);
  }
}

// The sources stay under D:\Setup even though the dialog moved the directory to E:\Tallivant, so
// the directory must be read before the dialog opens.
TEST_F(DataPlacementTest, SourcesComeFromTheDirectoryBeforeTheDialogOpened) {
  dialog.browseTo = u"E:\\Tallivant";
  PressContinue();
  EXPECT_EQ(files.operations, Placement(kSourceFolder, kFolder));
  EXPECT_EQ(StateOf(form), kCompletionFromLoaded);
}

TEST_F(DataPlacementTest, SecondPressStartsAgainFromTheCurrentDirectoryOfThatPress) {
  dialog.answer.reset();
  PressContinue();
  ASSERT_EQ(StateOf(form), kNoFile);

  files.currentDirectory = u"F:\\Dist";
  AddSources(u"F:\\Dist");
  dialog.answer = kPick;
  PressContinue();
  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(dialog.requests[1].title, u"Where is the TavData.mdb file located");
  EXPECT_EQ(dialog.requests[1].fileName, u"");  // the cancel left FileName empty
  EXPECT_EQ(files.operations, Placement(u"F:\\Dist\\v2000data\\", kFolder));
  // The completion keeps the no-file text left in msglbl by the first press, only hidden.
  EXPECT_EQ(StateOf(form), (WindowState{u"Setup Complete", kNoFileText, false, true, false}));
}

TEST(DataPlacement, AMissingSourceIsNamedAndNothingIsTouched) {
  const struct {
    Text missing, findFailure, message;
    // With folderInstead, the file entry is still erased and a folder of the same path is added.
    bool folderInstead = false;
  } cases[] = {
      {u"TavData.mdb", u"", u"The data file was not found: D:\\Setup\\v2000data\\TavData.mdb"},
      {u"Tallivant 2.0.mde", u"", u"The data file was not found: D:\\Setup\\v2000data\\Tallivant 2.0.mde"},
      {u"TavUserData.mdb", u"", u"The data file was not found: D:\\Setup\\v2000data\\TavUserData.mdb"},
      {u"TavUserData.mdb", u"",
       u"A folder stands where the data file should be: D:\\Setup\\v2000data\\TavUserData.mdb", true},
      {u"Tallivant 2.0.mde", u"The device is not ready.",
       u"The data file D:\\Setup\\v2000data\\Tallivant 2.0.mde could not be checked: The device is not ready."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.message));
    Bench b;
    // An empty findFailure means the source is simply absent; otherwise the find itself fails with
    // that system wording.
    if (c.findFailure.empty())
      b.files.files.erase(kSourceFolder + c.missing);
    else
      b.files.failingFinds[kSourceFolder + c.missing] = c.findFailure;
    if (c.folderInstead) b.files.folders.insert(kSourceFolder + c.missing);
    b.PressContinue();
    EXPECT_EQ(b.fake.messages.shown, std::vector<Text>{c.message});
    // No operation at all, so every source is checked before the first copy; the window stays as
    // loaded.
    EXPECT_TRUE(b.files.operations.empty());
    EXPECT_EQ(b.files.files[kFolder + u"TavData.mdb"], "old TavData.mdb");
    EXPECT_EQ(StateOf(b.form), kAsLoaded);
    b.ExpectRunning();
  }
}

TEST(DataPlacement, AFailureOnTheSecondFileKeepsTheFirstAndTheWindowAsItWas) {
  const struct {
    const char* what;
    // A member pointer selects which of the fake's failure maps gets the entry, copy or
    // attributes.
    std::map<Text, Text> FakeFiles::*failures;
    size_t steps;
    Text message;
    std::string secondFile;
  } cases[] = {
      {"copy", &FakeFiles::failingCopies, 3,
       u"Tallivant 2.0.mde could not be placed in E:\\Tallivant\\: Access is denied.", "old Tallivant 2.0.mde"},
      {"attributes", &FakeFiles::failingAttributes, 4,
       u"Tallivant 2.0.mde was placed in E:\\Tallivant\\, but its attributes could not be set to normal: Access is "
       u"denied.",
       "new Tallivant 2.0.mde"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    // From the no-file state, to see that the press leaves it as it was.
    b.dialog.answer.reset();
    b.PressContinue();
    b.dialog.answer = kPick;
    (b.files.*c.failures)[kFolder + u"Tallivant 2.0.mde"] = u"Access is denied.";
    b.PressContinue();

    // Placement stops at the failing step: the first file stays placed and the third is never
    // started.
    EXPECT_EQ(b.files.operations, Placement(kSourceFolder, kFolder, c.steps));
    EXPECT_EQ(b.files.files[kFolder + u"TavData.mdb"], "new TavData.mdb");
    EXPECT_EQ(b.files.files[kFolder + u"Tallivant 2.0.mde"], c.secondFile);
    EXPECT_FALSE(b.files.files.count(kFolder + u"TavUserData.mdb"));
    EXPECT_EQ(b.fake.messages.shown, std::vector<Text>{c.message});
    // The window stays in the no-file state it had before this press, not the loaded one.
    EXPECT_EQ(StateOf(b.form), kNoFile);
    b.ExpectRunning();

    // Another try offers the last pick and, with the cause gone, completes.
    (b.files.*c.failures).clear();
    b.files.operations.clear();
    b.PressContinue();
    // The retry offers the last pick as the dialog's file name.
    EXPECT_EQ(b.dialog.requests.back().fileName, kPick);
    EXPECT_EQ(b.files.operations, Placement(kSourceFolder, kFolder));
    EXPECT_EQ(StateOf(b.form).caption, u"Setup Complete");
  }
}

TEST_F(DataPlacementTest, CloseAfterCompletionAndALaterLoadStartsAsLoaded) {
  PressContinue();
  ASSERT_EQ(StateOf(form), kCompletionFromLoaded);
  // Command2 unloads the form; a later Show loads it again with the as-loaded values, not the
  // completion ones.
  program.runtime.Click(form.Command2);
  EXPECT_FALSE(form.Loaded());
  program.runtime.Show(form);
  EXPECT_EQ(StateOf(form), kAsLoaded);
}
