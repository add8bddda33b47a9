// The data-placement window and the completion window as a user meets them: real windows, the
// real Open dialog answered from a second thread, real copies into real folders and drive roots.

// <commdlg.h> needs <windows.h> before it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/PictureScaling.h"
#include "tests/win/WinTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr wchar_t kDialogTitle[] = L"Where is the TavData.mdb file located";
// The Open dialog's file-name box and its list of file types.
constexpr int kFileNameBox = 0x47C;
constexpr int kFileTypeList = 0x470;

const wchar_t* const kDataFiles[] = {L"TavData.mdb", L"Tallivant 2.0.mde", L"TavUserData.mdb"};
const std::wstring kNoFileText =
    L"No file was selected, click the continue button on the right \r"
    L"Locate the directory that Tallivant 2.0 was installed to\r"
    L"then select the TavData.mdb file and click open\r";

// Drives that scripts/wine-session.sh maps for the tests: R: a plain folder, S: a small disk (as root only).
constexpr wchar_t kPlainDrive[] = L"R:\\";
constexpr wchar_t kSmallDisk[] = L"S:\\";

bool DriveExists(const wchar_t* root) { return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR; }

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::wstring& path, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << bytes;
  SetFileAttributesW(path.c_str(), attributes);
}

std::set<std::wstring> Names(const std::wstring& folder) {
  std::set<std::wstring> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().wstring());
  return names;
}

// Empties a folder, read-only files included.
void Empty(const std::wstring& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

// A folder of the test's own: empty at the start; at the end removed, or emptied when it is a
// drive's root.
class TestFolder {
 public:
  explicit TestFolder(std::wstring path) : path_(std::move(path)) {
    CreateDirectoryW(path_.c_str(), nullptr);
    Empty(path_);
  }
  ~TestFolder() {
    Empty(path_);
    if (path_.back() != L'\\') RemoveDirectoryW(path_.c_str());
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return Join(path_, name); }

 private:
  std::wstring path_;
};

// The contents of a distribution's data file: its own name, so a file in the wrong place shows.
std::string Sample(const wchar_t* name, size_t size = 64) {
  std::string text = "2000 edition data file " + ToUtf8(FromWide(name)) + "\n";
  text.resize(std::max(size, text.size()), '.');
  return text;
}

// A distribution folder's v2000data. Its files are read-only, as copied from a CD: a plain copy
// of a read-only file is read-only too, so the placement has to clear that.
void MakeDataFiles(const std::wstring& distribution) {
  const std::wstring data = Join(distribution, L"v2000data");
  CreateDirectoryW(data.c_str(), nullptr);
  for (const wchar_t* name : kDataFiles) WriteAll(Join(data, name), Sample(name), FILE_ATTRIBUTE_READONLY);
}

// Takes one data file out of a distribution's v2000data; gives the path where it was.
std::wstring TakeOut(const std::wstring& distribution, const wchar_t* name) {
  const std::wstring path = Join(Join(distribution, L"v2000data"), name);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
  return path;
}

// Makes a folder the current directory while it lives.
class InDirectory {
 public:
  explicit InDirectory(const std::wstring& folder) { EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str())) << folder; }
  ~InDirectory() { SetCurrentDirectoryW(previous_.c_str()); }

 private:
  std::wstring previous_ = CurrentDirectory();
};

// What the user does in the Open dialog: types entries into the file-name box one after the
// other, each confirmed with Open (a folder browses there, a file is picked); or cancels.
struct Answer {
  std::vector<std::wstring> typed;
  bool cancel = false;
};
Answer Cancel() { return {{}, true}; }
Answer Pick(const std::wstring& path) { return {{path}}; }
Answer BrowseThenPick(const std::wstring& folder, const std::wstring& path) { return {{folder, path}}; }
// Open with the file-name box as the dialog filled it.
Answer Confirm() { return {}; }

// Answers the Open dialog from a second thread while it lives, one answer per appearance; any
// further dialog is cancelled, so no test can hang in it.
class OpenDialogDriver {
 public:
  // What the dialog showed when it opened, and the folder it showed before the last entry.
  struct Visit {
    std::wstring folder, fileName, fileType, lastFolder;
  };

  explicit OpenDialogDriver(std::vector<Answer> answers = {}) : answers_(std::move(answers)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~OpenDialogDriver() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Visit> Visits() {
    std::lock_guard lock(mutex_);
    return visits_;
  }

 private:
  static std::wstring Folder(HWND dialog) {
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    return folder;
  }

  void Run() {
    while (!stop_) {
      HWND dialog = FindWindowW(L"#32770", kDialogTitle);
      if (!dialog || !IsWindowVisible(dialog)) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      Visit visit{Folder(dialog),
                  WindowText(GetDlgItem(dialog, kFileNameBox)),
                  WindowText(GetDlgItem(dialog, kFileTypeList)),
                  {}};
      const size_t index = Visits().size();
      const Answer answer = index < answers_.size() ? answers_[index] : Cancel();
      for (const std::wstring& entry : answer.typed) {
        visit.lastFolder = Folder(dialog);
        SetWindowTextW(GetDlgItem(dialog, kFileNameBox), entry.c_str());
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
      if (answer.typed.empty()) SendMessageW(dialog, WM_COMMAND, answer.cancel ? IDCANCEL : IDOK, 0);
      {
        std::lock_guard lock(mutex_);
        visits_.push_back(visit);
      }
      while (IsWindow(dialog) && !stop_) std::this_thread::sleep_for(5ms);
    }
  }

  std::vector<Answer> answers_;
  std::mutex mutex_;
  std::vector<Visit> visits_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// The data-placement window's state as the real window shows it.
struct WindowState {
  std::wstring caption;
  std::wstring message;  // msglbl's text, empty while it is hidden
  bool linesShown;       // Label1 and Label2
  bool continueEnabled;
  bool operator==(const WindowState&) const = default;
};
void PrintTo(const WindowState& s, std::ostream* os) {
  *os << ToUtf8(FromWide(s.caption)) << " | msglbl \"" << ToUtf8(FromWide(s.message.substr(0, 24))) << "...\" | lines "
      << (s.linesShown ? "shown" : "hidden") << " | Continue " << (s.continueEnabled ? "enabled" : "disabled");
}
const WindowState kAsLoaded{L"Tallivant 2.0 Setup", L"Label1", false, true};
const WindowState kNoFile{L"No File Selected", kNoFileText, false, true};
const WindowState kCompletion{L"Setup Complete", L"", true, false};

struct DataPlacement : testing::Test {
  MessageBoxWatcher boxes;
  RealProgram real;
  msgfrm& form = real.program.msgfrm;
  HWND window = nullptr;

  void SetUp() override {
    // As the program runs: Menu, which carries the Open dialog, stays loaded.
    real.program.Start();
    real.program.runtime.Show(form);
    window = FormWindow(form);
    ASSERT_TRUE(window);
  }
  HWND Of(const Control& control) { return ControlWindow(control); }

  WindowState State() {
    const bool messageShown = IsWindowVisible(Of(form.msglbl));
    const bool line1 = IsWindowVisible(Of(form.Label1)), line2 = IsWindowVisible(Of(form.Label2));
    EXPECT_EQ(line1, line2);
    return {WindowText(window), messageShown ? WindowText(Of(form.msglbl)) : L"", line1 && line2,
            IsWindowEnabled(Of(form.Command1)) != FALSE};
  }

  // A click on Continue; it returns once the handler is done and the dialog closed.
  void PressContinue() {
    // Wine's BM_CLICK would click a disabled button too.
    ASSERT_TRUE(IsWindowEnabled(Of(form.Command1)));
    SendMessageW(Of(form.Command1), BM_CLICK, 0, 0);
  }

  const Text& FileName() { return real.program.menu.CommonDialog1.FileName; }

  // The three data files arrived in the folder with their sources' contents and normal
  // attributes, and nothing else is there: no temporary file is left behind.
  static void ExpectPlaced(const std::wstring& folder) {
    for (const wchar_t* name : kDataFiles) {
      const std::wstring path = Join(folder, name);
      EXPECT_EQ(ReadAll(path), Sample(name)) << path;
      const DWORD attributes = GetFileAttributesW(path.c_str());
      EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << path;
    }
    EXPECT_EQ(Names(folder), (std::set<std::wstring>(std::begin(kDataFiles), std::end(kDataFiles))));
  }
};

}  // namespace

TEST_F(DataPlacement, CancelShowsTheInstructionsAndASecondPressPlacesTheFiles) {
  TestFolder distribution(TempPath(L"dist")), target(TempPath(L"target")), decoy(TempPath(L"decoy"));
  MakeDataFiles(distribution.Path());
  WriteAll(target / L"TavData.mdb", "installed data");
  // The user browses through another distribution before picking: its files must not be used.
  CreateDirectoryW((decoy / L"v2000data").c_str(), nullptr);
  for (const wchar_t* name : kDataFiles) WriteAll(Join(decoy / L"v2000data", name), "decoy");
  InDirectory in(distribution.Path());
  EXPECT_EQ(State(), kAsLoaded);

  {
    OpenDialogDriver dialog({Cancel()});
    PostAltKey(window, L't');
    ASSERT_TRUE(PumpUntil([&] { return dialog.Visits().size() == 1 && WindowText(window) != kAsLoaded.caption; }));
    const auto visit = dialog.Visits()[0];
    EXPECT_EQ(visit.fileType, L"*.mdb");
    EXPECT_EQ(visit.folder, L"C:\\");
    EXPECT_EQ(visit.fileName, L"");
  }
  EXPECT_EQ(State(), kNoFile);
  EXPECT_EQ(FileName(), u"");
  EXPECT_EQ(CurrentDirectory(), distribution.Path());
  EXPECT_EQ(ReadAll(target / L"TavData.mdb"), "installed data");
  EXPECT_EQ(Names(target.Path()), std::set<std::wstring>{L"TavData.mdb"});
  EXPECT_TRUE(boxes.Texts().empty());

  OpenDialogDriver dialog({BrowseThenPick(decoy.Path(), target / L"TavData.mdb")});
  PressContinue();
  ASSERT_EQ(dialog.Visits().size(), 1u);
  EXPECT_EQ(dialog.Visits()[0].fileName, L"");
  EXPECT_EQ(dialog.Visits()[0].lastFolder, decoy.Path());
  EXPECT_EQ(State(), kCompletion);
  ExpectPlaced(target.Path());
  EXPECT_EQ(FileName(), FromWide(target / L"TavData.mdb"));
  EXPECT_EQ(CurrentDirectory(), distribution.Path());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DataPlacement, AMissingSourceOrAFolderInItsPlaceIsNamedAndThePickIsOfferedAgain) {
  TestFolder distribution(TempPath(L"dist")), target(TempPath(L"target"));
  MakeDataFiles(distribution.Path());
  // The checks go in the files' order: the missing file is named first, the folder on the next press.
  const std::wstring missing = TakeOut(distribution.Path(), L"Tallivant 2.0.mde");
  const std::wstring folder = TakeOut(distribution.Path(), L"TavUserData.mdb");
  CreateDirectoryW(folder.c_str(), nullptr);
  WriteAll(target / L"TavData.mdb", "installed data");
  InDirectory in(distribution.Path());
  OpenDialogDriver dialog({Pick(target / L"TavData.mdb"), Confirm(), Confirm()});

  // Each refusal is told in a plain box and leaves the window as loaded and the installation
  // untouched: not even the first file, which was there, is placed.
  const auto expectRefused = [&](const std::vector<std::wstring>& messages) {
    EXPECT_EQ(boxes.Texts(), messages);
    EXPECT_EQ(boxes.Looks(), std::vector<std::wstring>(messages.size(), L"[OK]"));  // one OK button, no icon
    EXPECT_EQ(State(), kAsLoaded);
    EXPECT_EQ(ReadAll(target / L"TavData.mdb"), "installed data");
    EXPECT_EQ(Names(target.Path()), std::set<std::wstring>{L"TavData.mdb"});
  };
  const std::wstring missingText = L"The data file was not found: " + missing;
  PressContinue();
  expectRefused({missingText});
  WriteAll(missing, Sample(L"Tallivant 2.0.mde"));
  PressContinue();
  expectRefused({missingText, L"A folder stands where the data file should be: " + folder});

  RemoveDirectoryW(folder.c_str());
  WriteAll(folder, Sample(L"TavUserData.mdb"));
  PressContinue();
  // The dialog opens on the file picked before, in its folder.
  ASSERT_EQ(dialog.Visits().size(), 3u);
  EXPECT_EQ(dialog.Visits()[2].folder, target.Path());
  EXPECT_EQ(dialog.Visits()[2].fileName, L"TavData.mdb");
  EXPECT_EQ(State(), kCompletion);
  ExpectPlaced(target.Path());
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

namespace {

// Stands in for the Open dialog, which under Wine crashes or hangs on paths past 260 characters.
struct StandInDialog : OpenFileDialog {
  std::wstring pick;
  std::optional<Text> ShowOpen(const Request&) override { return FromWide(pick); }
};

// A full path in the extended form, which the file functions take past MAX_PATH.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

// Removes a folder and all in it, however long its paths.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(Extended(folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(Extended(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(Extended(path).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(Extended(folder).c_str());
}

}  // namespace

TEST(LongFolders, TheDataFilesArePlacedInAFolderPastMaxPath) {
  TestFolder distribution(TempPath(L"dist"));
  MakeDataFiles(distribution.Path());
  InDirectory in(distribution.Path());
  const std::wstring base = TempPath(L"long");
  for (const size_t length : {250, 265, 300}) {
    SCOPED_TRACE(length);
    // Nested folders of up to 100 characters each, to exactly the length.
    std::wstring folder = base;
    RemoveTree(base);
    ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr));
    while (folder.size() < length) {
      const size_t room = length - folder.size() - 1;
      folder += L"\\" + std::wstring(std::min<size_t>(room, 100), L'f');
      ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr)) << GetLastError();
    }
    ASSERT_EQ(folder.size(), length);

    MessageBoxWatcher boxes;
    StandInDialog dialog;
    dialog.pick = folder + L"\\TavData.mdb";
    RealProgram real(&dialog);
    real.program.Start();
    msgfrm& form = real.program.msgfrm;
    real.program.runtime.Show(form);
    SendMessageW(ControlWindow(form.Command1), BM_CLICK, 0, 0);

    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{});
    EXPECT_EQ(WindowText(FormWindow(form)), L"Setup Complete");
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Extended(folder + L"\\*.*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      names.insert(entry.cFileName);
      EXPECT_EQ(entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u) << ToUtf8(FromWide(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // The three files and no temporary one.
    EXPECT_EQ(names, (std::set<std::wstring>(std::begin(kDataFiles), std::end(kDataFiles))));
    EXPECT_EQ(ReadAll(Extended(folder + L"\\TavData.mdb")), Sample(L"TavData.mdb"));
  }
  RemoveTree(base);
}

// Where the sources and the picked file lie: a folder of its own or the root of a drive.
// Outside the unnamed namespace: GoogleTest keeps a copy of each case in its own templates.
struct PlacementCase {
  const char* name;
  bool distributionAtRoot;
  bool targetAtRoot;
};

struct Placement : DataPlacement, testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, CopiesTheDataFilesWithNormalAttributes) {
  const PlacementCase& c = GetParam();
  if ((c.distributionAtRoot || c.targetAtRoot) && !DriveExists(kPlainDrive))
    GTEST_SKIP() << "drive R: is not mapped; scripts/wine-session.sh start maps it to a test folder";
  TestFolder distribution(c.distributionAtRoot ? kPlainDrive : TempPath(L"dist"));
  TestFolder target(c.targetAtRoot ? kPlainDrive : TempPath(L"target"));
  MakeDataFiles(distribution.Path());
  WriteAll(target / L"TavData.mdb", "installed data");
  InDirectory in(distribution.Path());
  OpenDialogDriver dialog({Pick(target / L"TavData.mdb")});

  PressContinue();
  EXPECT_EQ(State(), kCompletion);
  ExpectPlaced(target.Path());
  EXPECT_TRUE(boxes.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, Placement,
                         testing::Values(PlacementCase{"TemporaryFolders", false, false},
                                         PlacementCase{"TargetAtADriveRoot", false, true},
                                         PlacementCase{"StartedAtADriveRoot", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataPlacement, AFullDiskLeavesTheOldFileWholeAndTheWindowReadyForAnotherTry) {
  if (!DriveExists(kSmallDisk))
    GTEST_SKIP() << "drive S: is not mapped; scripts/wine-session.sh start mounts a small disk for it only as root";
  TestFolder disk(kSmallDisk), distribution(TempPath(L"dist"));
  MakeDataFiles(distribution.Path());
  for (const wchar_t* name : kDataFiles) WriteAll(disk / name, "installed");
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(kSmallDisk, &free, nullptr, nullptr));
  // The second file does not fit: the first is placed, the second fails midway.
  const std::wstring large = Join(distribution / L"v2000data", L"Tallivant 2.0.mde");
  WriteAll(large, Sample(L"Tallivant 2.0.mde", free.QuadPart + 65536), FILE_ATTRIBUTE_READONLY);
  InDirectory in(distribution.Path());
  OpenDialogDriver dialog({Pick(disk / L"TavData.mdb")});

  PressContinue();
  EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"Tallivant 2.0.mde could not be placed in S:\\: " +
                                                     Wide(SystemMessage(ERROR_DISK_FULL))});
  EXPECT_EQ(State(), kAsLoaded);
  EXPECT_EQ(ReadAll(disk / L"TavData.mdb"), Sample(L"TavData.mdb"));
  EXPECT_EQ(ReadAll(disk / L"Tallivant 2.0.mde"), "installed");
  EXPECT_EQ(ReadAll(disk / L"TavUserData.mdb"), "installed");
  EXPECT_EQ(Names(disk.Path()), (std::set<std::wstring>(std::begin(kDataFiles), std::end(kDataFiles))));
  EXPECT_TRUE(real.program.menu.Loaded());
}

TEST_F(DataPlacement, InTheCompletionStateTabMovesBetweenThePictureAndClose) {
  TestFolder distribution(TempPath(L"dist")), target(TempPath(L"target"));
  MakeDataFiles(distribution.Path());
  InDirectory in(distribution.Path());
  OpenDialogDriver dialog({Pick(target / L"TavData.mdb")});

  PressContinue();
  ASSERT_EQ(State(), kCompletion);
  // Continue had the focus when it was disabled: the focus went on to the next control.
  EXPECT_EQ(GetFocus(), Of(form.Command2));
  for (HWND next : {Of(form.Picture1), Of(form.Command2)}) {
    PostKey(GetFocus(), VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == next; })) << WindowText(next);
  }
}

// Both windows' frames, focus and keys, in one table.
struct WindowCase {
  const char* name;
  Form& (*of)(Program&);
  bool sizable;
  // From the control that has the focus when the window opens, Tab by Tab, back to it.
  std::vector<const char16_t*> tabCycle;
  // Tabs from the first control to the Close button.
  size_t tabsToClose;
};

struct ShownWindow : testing::TestWithParam<WindowCase> {
  MessageBoxWatcher boxes;
  // Cancels any Open dialog, so that a wrong press cannot hold the test.
  OpenDialogDriver dialogs;
  RealProgram real;
  Form& form = GetParam().of(real.program);
  HWND window = nullptr;

  void SetUp() override {
    real.program.Start();
    real.program.runtime.Show(form);
    window = FormWindow(form);
    ASSERT_TRUE(window);
  }
  HWND Of(const char16_t* name) { return ControlWindow(form.Find(name)); }
};

TEST_P(ShownWindow, OpensCentredWithItsFrameAndTheWholeLogo) {
  RECT outer;
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2.0, 1.0);
  EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2.0, 1.0);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Pixels(7245));
  EXPECT_EQ(client.bottom, Pixels(1290));

  const LONG style = GetWindowLongW(window, GWL_STYLE), exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  const LONG sizing = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  const HWND owner = GetWindow(window, GW_OWNER);
  if (GetParam().sizable) {
    EXPECT_EQ(style & sizing, sizing);
    // A task-bar button: an unowned window that asks for one.
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_EQ(owner, nullptr);
  } else {
    EXPECT_EQ(style & sizing, 0);
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    // No task-bar button: owned by a window that is never shown, and not asking for one.
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
  }
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);

  // The logo box takes the logo's size at the DPI.
  const Pixels32 logo = ShippedLogo();
  ASSERT_GT(logo.width, 0);
  RECT picture;
  GetClientRect(Of(u"Picture1"), &picture);
  EXPECT_EQ(picture.right, ScaledPixels(logo.width, ScreenDpi()));
  EXPECT_EQ(picture.bottom, ScaledPixels(logo.height, ScreenDpi()));
}

TEST_P(ShownWindow, FocusStartsOnThePictureAndTabSkipsTheLabels) {
  const auto& cycle = GetParam().tabCycle;
  EXPECT_EQ(GetFocus(), Of(cycle[0]));
  for (size_t i = 1; i < cycle.size(); ++i) {
    PostKey(GetFocus(), VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Of(cycle[i]); })) << ToUtf8(cycle[i]);
  }
}

TEST_P(ShownWindow, EnterAndEscOnThePicturePressNothing) {
  ASSERT_EQ(GetFocus(), Of(u"Picture1"));
  const std::wstring caption = WindowText(window);
  PostKey(GetFocus(), VK_RETURN);
  PostKey(GetFocus(), VK_ESCAPE);
  // Once the Tab posted after them has moved the focus, both keys have been handled.
  PostKey(GetFocus(), VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return !form.Loaded() || GetFocus() == Of(GetParam().tabCycle[1]); }));
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(WindowText(window), caption);
  EXPECT_TRUE(dialogs.Visits().empty());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_P(ShownWindow, OnCloseEnterPressesItAndCloseShowsAsTheDefault) {
  const auto& cycle = GetParam().tabCycle;
  for (size_t i = 1; i <= GetParam().tabsToClose; ++i) {
    PostKey(GetFocus(), VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Of(cycle[i]); }));
  }
  HWND close = GetFocus();
  ASSERT_EQ(WindowText(close), L"&Close");
  for (const char16_t* name : cycle) {
    EXPECT_EQ(ShowsAsDefault(Of(name)), Of(name) == close) << ToUtf8(name);
  }
  PostKey(close, VK_ESCAPE);
  PostKey(close, VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return !form.Loaded(); }));
  EXPECT_TRUE(real.program.menu.Loaded());
  EXPECT_TRUE(dialogs.Visits().empty());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_P(ShownWindow, AltCClosesItAndTheProgramGoesOn) {
  PostAltKey(window, L'c');
  ASSERT_TRUE(PumpUntil([&] { return !form.Loaded(); }));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(real.program.menu.Loaded());
  EXPECT_TRUE(IsWindowVisible(FormWindow(real.program.menu)));
  EXPECT_FALSE(real.quit);
  EXPECT_TRUE(dialogs.Visits().empty());
  EXPECT_TRUE(boxes.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, ShownWindow,
                         testing::Values(WindowCase{"msgfrm",
                                                    [](Program& p) -> Form& { return p.msgfrm; },
                                                    true,
                                                    {u"Picture1", u"Command1", u"Command2", u"Picture1"},
                                                    2},
                                         WindowCase{"exitsetup",
                                                    [](Program& p) -> Form& { return p.exitsetup; },
                                                    false,
                                                    {u"Picture1", u"Command1", u"Picture1"},
                                                    1}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A 24-bit BMP file, which every picture viewer reads.
void SaveBmp(const Pixels32& picture, const std::wstring& path) {
  const int stride = (picture.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{sizeof info, picture.width, picture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * picture.height;
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  std::string row(stride, '\0');
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) std::memcpy(&row[x * 3], &picture.pixels[y * picture.width + x], 3);
    out.write(row.data(), stride);
  }
}

// A window on the screen, drawn: its outer rectangle, where its client area lies in it, and the
// client area's background as the window paints it itself (which the picture tests hold against
// the pictures at every DPI).
struct DrawnWindow {
  Pixels32 picture;
  POINT client;
  Pixels32 painted;

  explicit DrawnWindow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT inner = ClientRectOnScreen(window);
    client = {inner.left - outer.left, inner.top - outer.top};
    // The virtual screen shows what was drawn a moment later, the title bar last of all (black
    // until then): wait until it is there and the picture no longer changes.
    Pixels32 last;
    EXPECT_TRUE(PumpUntil(
        [&] {
          Pixels32 now = ScreenPixels(outer);
          const bool settled = now.pixels == last.pixels && now.At(now.width / 2, client.y / 2) != 0;
          last = std::move(now);
          return settled;
        },
        10s));
    picture = std::move(last);
    painted = PaintedClientArea(window);
  }
  // A pixel of the client area as the screen shows it.
  uint32_t At(int x, int y) const { return picture.At(client.x + x, client.y + y); }
  RECT Of(HWND child) const {
    RECT r = ClientRectOnScreen(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Where the visible windows lie, from the first on in the Z-order's direction given.
  std::vector<RECT> Visible(HWND first, UINT direction) const {
    std::vector<RECT> out;
    for (HWND w = first; w; w = GetWindow(w, direction))
      if (IsWindowVisible(w)) out.push_back(Of(w));
    return out;
  }
  static bool Inside(const std::vector<RECT>& areas, int x, int y) {
    return std::any_of(areas.begin(), areas.end(), [&](const RECT& r) { return PtInRect(&r, POINT{x, y}); });
  }

  // Where no control covers the client area, the screen shows the window's background.
  void ExpectBackgroundWhereUncovered(HWND window) const {
    const std::vector<RECT> controls = Visible(GetWindow(window, GW_CHILD), GW_HWNDNEXT);
    int wrong = 0;
    for (int y = 0; y < painted.height; ++y)
      for (int x = 0; x < painted.width; ++x) wrong += !Inside(controls, x, y) && At(x, y) != painted.At(x, y);
    EXPECT_EQ(wrong, 0) << WindowText(window);
  }

  // Where a transparent label is the front window, most of it shows the window's background
  // there: the pixels of its text are the rest. A background colour of another place would show
  // the picture shifted; the label's own back colour would show in place of the picture.
  void ExpectBackgroundBehind(HWND label) const {
    const RECT r = Of(label);
    const std::vector<RECT> inFront = Visible(GetWindow(label, GW_HWNDPREV), GW_HWNDPREV);
    std::set<uint32_t> backgroundColours;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) backgroundColours.insert(painted.At(x, y));
    int wrong = 0, background = 0, front = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        if (Inside(inFront, x, y)) continue;
        ++front;
        const uint32_t pixel = At(x, y);
        if (pixel == painted.At(x, y))
          ++background;
        else if (backgroundColours.count(pixel))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << WindowText(label);
    EXPECT_GT(background, front / 2) << WindowText(label);
  }

  // A control in front of all that it overlaps: the picture box, or a button in front of the
  // labels that reach under it. The screen shows all of it as it paints itself, pixel for pixel.
  void ExpectWhole(HWND control) const {
    const Pixels32 expected = PaintedClientArea(control);
    const RECT r = Of(control);
    ASSERT_GT(expected.width, 0);
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
      for (int x = 0; x < expected.width; ++x) differing += At(r.left + x, r.top + y) != expected.At(x, y);
    EXPECT_EQ(differing, 0) << WindowText(control);
  }

  void Save(const std::wstring& name) const { SaveBmp(picture, name + L".bmp"); }
};

}  // namespace

// Pictures of the windows for people to look at, and what only a drawn window shows, at the DPI
// of the screen. Headless, windows are drawn nowhere: scripts/screenshots.sh runs these tests on
// a virtual screen, in the folder where the pictures go, at 96 and 144 DPI. The pictures' names
// end in the DPI they were drawn at: menu-144.bmp.
std::wstring PictureName(const std::wstring& folder, const std::wstring& window) {
  return Join(folder, window + L"-" + std::to_wstring(ScreenDpi()));
}

TEST(Screenshots, MainWindow) {
  if (!GetEnvironmentVariableW(L"TALLIVANT_SCREENSHOTS", nullptr, 0))
    GTEST_SKIP() << "windows are drawn only on the virtual screen of scripts/screenshots.sh";
  RealProgram real;
  real.program.Start();
  Menu& menu = real.program.menu;
  HWND window = FormWindow(menu);
  ASSERT_TRUE(window);
  const DrawnWindow drawn(window);
  drawn.Save(PictureName(CurrentDirectory(), L"menu"));
  drawn.ExpectBackgroundWhereUncovered(window);
  for (const Control* label : {&menu.Label1, &menu.Label2, &menu.Label3, &menu.Label4})
    drawn.ExpectBackgroundBehind(ControlWindow(*label));
  drawn.ExpectWhole(ControlWindow(menu.Command1));
}

TEST(Screenshots, DataPlacementWindowInItsThreeStatesAndTheCompletionWindow) {
  if (!GetEnvironmentVariableW(L"TALLIVANT_SCREENSHOTS", nullptr, 0))
    GTEST_SKIP() << "windows are drawn only on the virtual screen of scripts/screenshots.sh";
  const std::wstring pictures = CurrentDirectory();
  TestFolder distribution(TempPath(L"dist")), target(TempPath(L"target"));
  MakeDataFiles(distribution.Path());
  InDirectory in(distribution.Path());
  RealProgram real;
  msgfrm& form = real.program.msgfrm;
  real.program.runtime.Show(form);
  HWND window = FormWindow(form);
  ASSERT_TRUE(window);

  {
    const DrawnWindow loaded(window);
    loaded.Save(PictureName(pictures, L"msgfrm-as-loaded"));
    loaded.ExpectBackgroundWhereUncovered(window);
    loaded.ExpectWhole(ControlWindow(form.Picture1));
    loaded.ExpectBackgroundBehind(ControlWindow(form.msglbl));
  }
  {
    OpenDialogDriver dialog({Cancel()});
    SendMessageW(ControlWindow(form.Command1), BM_CLICK, 0, 0);
    const DrawnWindow noFile(window);
    noFile.Save(PictureName(pictures, L"msgfrm-no-file"));
    noFile.ExpectBackgroundBehind(ControlWindow(form.msglbl));
  }
  {
    OpenDialogDriver dialog({Pick(target / L"TavData.mdb")});
    SendMessageW(ControlWindow(form.Command1), BM_CLICK, 0, 0);
    ASSERT_EQ(WindowText(window), L"Setup Complete");
    const DrawnWindow complete(window);
    complete.Save(PictureName(pictures, L"msgfrm-complete"));
    complete.ExpectBackgroundWhereUncovered(window);
    complete.ExpectBackgroundBehind(ControlWindow(form.Label1));
    complete.ExpectBackgroundBehind(ControlWindow(form.Label2));
  }

  exitsetup& done = real.program.exitsetup;
  real.program.runtime.Show(done);
  ASSERT_TRUE(FormWindow(done));
  const DrawnWindow completion(FormWindow(done));
  completion.Save(PictureName(pictures, L"exitsetup"));
  completion.ExpectBackgroundWhereUncovered(FormWindow(done));
  completion.ExpectWhole(ControlWindow(done.Picture1));
  completion.ExpectBackgroundBehind(ControlWindow(done.Label1));
  completion.ExpectBackgroundBehind(ControlWindow(done.Label2));
  // Where the labels reach under Close, the button is drawn in front of them.
  completion.ExpectWhole(ControlWindow(done.Command1));
}
