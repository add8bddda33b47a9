// The edition detection and the install step against the real registry, real files, real
// processes and real message boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "setup/SubkeyNames.h"
#include "tests/win/WinTestSupport.h"

namespace {

constexpr wchar_t kOffice9Jet[] = L"Software\\Microsoft\\Office\\9.0\\Access\\jet";
constexpr wchar_t kOffice8Jet[] = L"Software\\Microsoft\\Office\\8.0\\Access\\jet";

// Writes a key's subkeys under HKLM for one test and removes the key again.
class JetKey {
 public:
  JetKey(const wchar_t* path, std::initializer_list<const wchar_t*> subkeys) : path_(path) {
    for (const wchar_t* name : subkeys) {
      HKEY key;
      const std::wstring full = path_ + L"\\" + name;
      EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(key);
    }
    if (subkeys.size() == 0) {
      HKEY key;
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
      RegCloseKey(key);
    }
  }
  ~JetKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }

 private:
  std::wstring path_;
};

void RemoveJetKeys() {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOffice9Jet);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOffice8Jet);
}

// The sample installer is built beside the tests.
std::wstring SampleInstaller() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"sample_installer.exe";
}

std::wstring TempFolder(const std::wstring& name) {
  const std::wstring folder = TempPath(name);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// A distribution folder: the installers that are asked for, as the sample installer.
std::wstring MakeDistribution(const std::wstring& folder, std::initializer_list<const wchar_t*> editions,
                              const std::wstring& installer = SampleInstaller()) {
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* edition : editions) {
    CreateDirectoryW((folder + L"\\" + edition).c_str(), nullptr);
    EXPECT_TRUE(CopyFileW(installer.c_str(), (folder + L"\\" + edition + L"\\setup.exe").c_str(), FALSE));
  }
  return folder;
}

// The marker the sample installer leaves: one UTF-8 line per run, its path and its show command.
std::wstring Marker(const std::wstring& folder) {
  std::ifstream in(std::wstring(folder + L"\\installer-ran.txt").c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Wide(FromUtf8(bytes));
}

struct InstallTest : testing::Test {
  std::wstring previousDirectory = CurrentDirectory();
  MessageBoxWatcher boxes;
  RealProgram real;
  Menu& menu = real.program.menu;
  void SetUp() override {
    RemoveJetKeys();
    real.program.Start();
  }
  void TearDown() override {
    SetCurrentDirectoryW(previousDirectory.c_str());
    RemoveJetKeys();
  }
  void Press(Control& button) {
    SendMessageW(ControlWindow(button), BM_CLICK, 0, 0);
    PumpFor(std::chrono::milliseconds(50));
  }
  void ExpectMenuStillUsable() {
    EXPECT_TRUE(menu.Loaded());
    EXPECT_TRUE(IsWindowVisible(FormWindow(menu)));
    for (Control* c : {&menu.Command1, &menu.Command2, &menu.Command3, &menu.Command4})
      EXPECT_TRUE(IsWindowEnabled(ControlWindow(*c)));
  }
};

}  // namespace

TEST(RealRegistry, ListsSubkeysAndTellsAMissingKeyFromAnEmptyOne) {
  RemoveJetKeys();
  Win32Registry registry;
  Win32AnsiCodePage ansi;
  const uint32_t root = kHkeyLocalMachine;
  const Text path9 = u"Software\\Microsoft\\Office\\9.0\\Access\\jet\\";
  EXPECT_FALSE(GetSubkeyNames(registry, ansi, root, path9).has_value());
  {
    JetKey empty(kOffice9Jet, {});
    EXPECT_EQ(GetSubkeyNames(registry, ansi, root, path9), Text());
  }
  {
    JetKey three(kOffice9Jet, {L"3.5", L"4.0", L"Engines"});
    const auto list = GetSubkeyNames(registry, ansi, root, path9);
    ASSERT_TRUE(list.has_value());
    // The registry's own order; every name ends with CR LF.
    std::set<Text> names;
    for (size_t start = 0; start < list->size();) {
      const auto end = list->find(u"\r\n", start);
      ASSERT_NE(end, Text::npos);
      names.insert(list->substr(start, end - start));
      start = end + 2;
    }
    EXPECT_EQ(names, (std::set<Text>{u"3.5", u"4.0", u"Engines"}));
    EXPECT_EQ(list->size(), 3u + 3u + 7u + 6u);
  }
}

TEST_F(InstallTest, StartsTheInstallerByItsFullPathFromAFolderWithBlanks) {
  const std::wstring base = TempFolder(L"blanks");
  // Were the path split at its first blank, this program would run instead.
  MakeDistribution(base + L"\\my dist", {L"v97"});
  CopyFileW(SampleInstaller().c_str(), (base + L"\\my.exe").c_str(), FALSE);
  SetCurrentDirectoryW((base + L"\\my dist").c_str());

  Press(menu.Command2);
  ASSERT_TRUE(PumpUntil([&] { return !Marker(base + L"\\my dist\\v97").empty(); }));
  EXPECT_EQ(Marker(base + L"\\my dist\\v97").find(L"|show=1\r\n") != std::wstring::npos, true)
      << Marker(base + L"\\my dist\\v97");
  EXPECT_EQ(Marker(base), L"");
  EXPECT_EQ(menu.VersionSelected, Text(u"v97"));
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(boxes.Texts().empty());
  ExpectMenuStillUsable();
}

TEST_F(InstallTest, ReportsAMissingInstallerAndOneThatIsNoProgram) {
  const std::wstring dist = TempFolder(L"missing");
  CreateDirectoryW((dist + L"\\v2000").c_str(), nullptr);
  std::ofstream(std::wstring(dist + L"\\v2000\\setup.exe").c_str()) << "not a program";
  SetCurrentDirectoryW(dist.c_str());

  PostAltKey(FormWindow(menu), L'9');  // the access key of "Install version (&97)"
  ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() == 1; }));
  Press(menu.Command3);
  ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() == 2; }));
  EXPECT_EQ(boxes.Texts()[0], L"setup.exe was not found in " + dist + L"\\v97\\");
  EXPECT_EQ(boxes.Texts()[1], L"setup.exe was not found in " + dist + L"\\v2000\\setup.exe\\");
  EXPECT_EQ(menu.VersionSelected, Text(u"v2000"));
  ExpectMenuStillUsable();
}

TEST_F(InstallTest, AtTheRootOfADriveNothingIsAppendedToTheDirectory) {
  // Drive T: is a test folder of its own, mapped by the test session.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(L"T:\\", ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  MakeDistribution(L"T:", {L"v97"});
  ASSERT_TRUE(SetCurrentDirectoryW(L"T:\\"));
  EXPECT_EQ(CurrentDirectory(), L"T:\\");

  Press(menu.Command2);
  ASSERT_TRUE(PumpUntil([&] { return !Marker(L"T:\\v97").empty(); }));
  EXPECT_EQ(Marker(L"T:\\v97").rfind(L"T:\\v97\\setup.exe|", 0), 0u) << Marker(L"T:\\v97");

  Press(menu.Command3);
  ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() == 1; }));
  EXPECT_EQ(boxes.Texts()[0], L"setup.exe was not found in T:\\\\v2000\\");
}

TEST_F(InstallTest, DetectionAnnouncesTheEditionThenRunsItsInstallStep) {
  const std::wstring dist = MakeDistribution(TempFolder(L"detect"), {L"v97", L"v2000"});
  SetCurrentDirectoryW(dist.c_str());
  const struct {
    std::initializer_list<const wchar_t*> office9, office8;
    const wchar_t* edition;
    bool byAccessKey;  // Alt+W, the access key of "&Which version do I currently have installed"; else a click
  } cases[] = {
      {{}, {}, L"97", false},
      {{L"4.0"}, {L"3.5"}, L"2000", true},
      {{}, {L"3.5"}, L"97", true},
      {{}, {L"4.0"}, L"2000", false},
  };
  size_t expectedBoxes = 0;
  for (const auto& c : cases) {
    RemoveJetKeys();
    std::optional<JetKey> key9, key8;
    if (c.office9.size()) key9.emplace(kOffice9Jet, c.office9);
    if (c.office8.size()) key8.emplace(kOffice8Jet, c.office8);
    const std::wstring folder = dist + L"\\v" + c.edition;
    DeleteFileW((folder + L"\\installer-ran.txt").c_str());

    if (c.byAccessKey)
      PostAltKey(FormWindow(menu), L'w');
    else
      Press(menu.Command1);
    ++expectedBoxes;
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() == expectedBoxes; }));
    EXPECT_EQ(boxes.Texts().back(), std::wstring(L"Preparing to setup \"Tallivant 2.0\" version ") + c.edition);
    EXPECT_TRUE(PumpUntil([&] { return !Marker(folder).empty(); })) << c.edition;
    EXPECT_EQ(menu.VersionSelected, FromWide(std::wstring(L"v") + c.edition));
  }
  ExpectMenuStillUsable();
}

namespace {

struct FoundWindow {
  DWORD process;
  HWND window = nullptr;
};

// A Win32 callback: CALLBACK, which a lambda cannot give on 32-bit Windows.
BOOL CALLBACK TakeMenuOf(HWND hwnd, LPARAM param) {
  auto* found = reinterpret_cast<FoundWindow*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == found->process && IsWindowVisible(hwnd) && WindowText(hwnd) == L"Tallivant 2.0 Setup") {
    found->window = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindMenuOf(DWORD process) {
  FoundWindow found{process};
  EnumWindows(TakeMenuOf, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

std::wstring Beside(const std::wstring& path, const wchar_t* name) {
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// The program that the end-to-end test starts: the one built beside the tests, or the one that
// TALLIVANT_PROGRAM names (the 32-bit release, driven from a 64-bit test program under WoW64).
std::wstring ProgramUnderTest() {
  wchar_t named[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"TALLIVANT_PROGRAM", named, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return named;
  return Beside(SampleInstaller(), L"TallivantSetup.exe");
}

// Writes a Jet version under Office 9.0 in one registry view, as an Office of that bitness does.
void WriteJetVersion(REGSAM view) {
  HKEY key;
  const std::wstring path = std::wstring(kOffice9Jet) + L"\\4.0";
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Removes the Jet keys from both views: a 64-bit process's plain RegDeleteTreeW reaches only its own.
void RemoveJetKeysOfBothViews() {
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY office;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office", 0, KEY_ALL_ACCESS | view, &office) !=
        ERROR_SUCCESS)
      continue;
    RegDeleteTreeW(office, L"9.0\\Access\\jet");
    RegDeleteTreeW(office, L"8.0\\Access\\jet");
    RegCloseKey(office);
  }
}

// The started program, ended if a failed check leaves it running, so that no later test meets its windows.
struct StartedProgram {
  PROCESS_INFORMATION process{};
  ~StartedProgram() {
    if (!process.hProcess) return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
};

}  // namespace

TEST(EndToEnd, TheProgramReadsItsOwnRegistryViewStartsTheInstallerAndExits) {
  const std::wstring program = ProgramUnderTest();
  DWORD binaryType = 0;
  ASSERT_TRUE(GetBinaryTypeW(program.c_str(), &binaryType)) << "no program at " << program;
  // A 32-bit program reads the 32-bit view, where 32-bit Office registers; a 64-bit one the other.
  const REGSAM ownView = binaryType == SCS_64BIT_BINARY ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  const REGSAM otherView = ownView == KEY_WOW64_64KEY ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;

  // The distribution folder as it ships, made of the build that made the program.
  RemoveJetKeysOfBothViews();
  const std::wstring dist =
      MakeDistribution(TempFolder(L"end to end"), {L"v97", L"v2000"}, Beside(program, L"sample_installer.exe"));
  CreateDirectoryW((dist + L"\\v2000data").c_str(), nullptr);
  for (const wchar_t* name : {L"TavData.mdb", L"Tallivant 2.0.mde", L"TavUserData.mdb"})
    std::ofstream(std::wstring(dist + L"\\v2000data\\" + name).c_str()) << "sample data";
  ASSERT_TRUE(CopyFileW(program.c_str(), (dist + L"\\TallivantSetup.exe").c_str(), FALSE));
  const std::wstring started = dist + L"\\TallivantSetup.exe";

  MessageBoxWatcher boxes;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  StartedProgram run;
  PROCESS_INFORMATION& process = run.process;
  std::wstring commandLine = L"\"" + started + L"\"";
  ASSERT_TRUE(CreateProcessW(started.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dist.c_str(),
                             &startup, &process));
  HWND menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (menu = FindMenuOf(process.dwProcessId)) != nullptr; }, std::chrono::seconds(30)));

  RECT outer;
  GetWindowRect(menu, &outer);
  EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2.0, 1.0);
  EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2.0, 1.0);

  const struct {
    const char* keys;
    REGSAM view;
    const wchar_t* edition;
    const wchar_t* notStarted;
  } cases[] = {
      {"Access 2000 in the program's own view", ownView, L"2000", L"v97"},
      {"Access 2000 only in the other view", otherView, L"97", L"v2000"},
  };
  HWND which = FindWindowExW(menu, nullptr, L"Button", L"&Which version do I currently have installed");
  ASSERT_TRUE(which);
  for (const auto& c : cases) {
    RemoveJetKeysOfBothViews();
    WriteJetVersion(c.view);
    const std::wstring folder = dist + L"\\v" + c.edition;
    for (const std::wstring& edition : {folder, dist + L"\\" + c.notStarted})
      DeleteFileW((edition + L"\\installer-ran.txt").c_str());
    const size_t boxesBefore = boxes.Texts().size();

    PostMessageW(which, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !Marker(folder).empty(); }, std::chrono::seconds(20))) << c.keys;
    ASSERT_EQ(boxes.Texts().size(), boxesBefore + 1) << c.keys;
    EXPECT_EQ(boxes.Texts().back(), std::wstring(L"Preparing to setup \"Tallivant 2.0\" version ") + c.edition)
        << c.keys;
    EXPECT_EQ(boxes.Looks().back(), L"[OK]") << c.keys;  // one OK button, no icon
    EXPECT_EQ(Marker(dist + L"\\" + c.notStarted), L"") << c.keys;
    EXPECT_TRUE(IsWindowVisible(menu)) << c.keys;
  }

  HWND exit = FindWindowExW(menu, nullptr, L"Button", L"&Exit setup");
  ASSERT_TRUE(exit);
  PostMessageW(exit, BM_CLICK, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  RemoveJetKeysOfBothViews();
}
