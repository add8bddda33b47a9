#include "common/win32/Win32Platform.h"

#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "common/Error.h"
#include "common/Form.h"
#include "common/win32/Win32Text.h"

namespace {

[[noreturn]] void ThrowLastError() { throw Error(SystemMessage(GetLastError())); }

// A path as the file functions take it past MAX_PATH: full, in the extended form ("\\?\").
// Shorter paths pass unchanged, as the user gave them.
std::wstring ExtendedPath(const std::wstring& path) {
  constexpr size_t kShortest = MAX_PATH - 12;  // CreateDirectory's limit, the lowest of them
  if (path.size() < kShortest || path.starts_with(L"\\\\?\\")) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Eight hexadecimal digits of a fresh pseudo-random number: names of temporary files.
std::wstring RandomHex() {
  static uint64_t state = [] {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
           GetTickCount64();
  }();
  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  std::wstring digits(8, L'0');
  for (int i = 7; i >= 0; --i, z >>= 4) digits[i] = L"0123456789abcdef"[z & 0xF];
  return digits;
}

// Makes a new, empty temporary file in the folder (which ends in a backslash) and gives its
// path. The name is made here rather than by GetTempFileNameW, which writes past a MAX_PATH
// buffer for a long folder under Wine.
std::wstring NewTemporaryFile(const std::wstring& folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = folder + L"tav" + RandomHex() + L".tmp";
    HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) throw Error(SystemMessage(error));
  }
  throw Error(SystemMessage(ERROR_FILE_EXISTS));
}

// Runs the shell's operations with COM started on this thread, and only then: the shell wants
// it, and starting it at program start would cost every start its DLLs.
class ComScope {
 public:
  ComScope() {
    using Init = HRESULT(WINAPI*)(void*, DWORD);
    if (auto init = SystemFunction<Init>(L"ole32.dll", "CoInitializeEx"))
      started_ = SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }
  ~ComScope() {
    using Uninit = void(WINAPI*)();
    if (started_)
      if (auto uninit = SystemFunction<Uninit>(L"ole32.dll", "CoUninitialize")) uninit();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool started_ = false;
};

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Windows 7 without update KB2533623 knows no LOAD_LIBRARY_SEARCH_* flag: load by full path.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

void* SystemFunctionAddress(const wchar_t* library, const char* function) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadSystemLibrary(library);
  return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

double Win32Screen::WidthTwips() const {
  return GetSystemMetrics(SM_CXSCREEN) * kTwipsPerInch / ScreenDpi();
}

double Win32Screen::HeightTwips() const {
  return GetSystemMetrics(SM_CYSCREEN) * kTwipsPerInch / ScreenDpi();
}

int Win32Clock::CurrentYear() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

void Win32MessageBoxes::Show(const Text& prompt) {
  // Modal to the window the user works in; with none, to every window of the program.
  HWND owner = GetActiveWindow();
  MessageBoxW(owner, Wide(prompt).c_str(), Wide(kAppTitle).c_str(), MB_OK | (owner ? 0 : MB_TASKMODAL));
}

Text Win32FileSystem::CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) ThrowLastError();
  std::wstring buffer(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, buffer.data());
  if (length == 0 || length >= size) ThrowLastError();
  buffer.resize(length);
  return FromWide(buffer);
}

Text Win32FileSystem::FindFile(const Text& path) {
  const DWORD attributes = GetFileAttributesW(ExtendedPath(Wide(path)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
        error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE)
      return {};
    throw Error(SystemMessage(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  const auto slash = path.find_last_of(u"\\/:");
  return slash == Text::npos ? path : path.substr(slash + 1);
}

bool Win32FileSystem::FolderExists(const Text& path) {
  const DWORD attributes = GetFileAttributesW(ExtendedPath(Wide(path)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Win32FileSystem::ReplaceFileWithCopy(const Text& source, const Text& destination) {
  // The copy goes to a temporary file beside the target and replaces it by a rename, so a
  // copy that fails midway (full disk, locked or read-only target) leaves the target whole.
  const std::wstring target = Wide(destination);
  const auto slash = target.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L".\\" : target.substr(0, slash + 1);
  const std::wstring temporary = ExtendedPath(NewTemporaryFile(folder));
  DWORD error = ERROR_SUCCESS;
  if (!CopyFileW(ExtendedPath(Wide(source)).c_str(), temporary.c_str(), FALSE) ||
      !MoveFileExW(temporary.c_str(), ExtendedPath(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error == ERROR_SUCCESS) return;
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temporary.c_str());
  throw Error(SystemMessage(error));
}

void Win32FileSystem::SetNormalAttributes(const Text& path) {
  if (!SetFileAttributesW(ExtendedPath(Wide(path)).c_str(), FILE_ATTRIBUTE_NORMAL)) ThrowLastError();
}

double Win32ProgramStarter::Start(const Text& programPath) {
  // The path goes to the shell as a file, never through a command line that Windows would
  // split at a blank; and the shell, unlike CreateProcess, lets the elevation prompt appear
  // for a program named setup.exe.
  const std::wstring file = Wide(programPath);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.hwnd = GetActiveWindow();
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  using Execute = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
  const auto execute = SystemFunction<Execute>(L"shell32.dll", "ShellExecuteExW");
  if (!execute) ThrowLastError();
  const ComScope com;
  if (!execute(&info)) ThrowLastError();
  DWORD id = 0;
  if (info.hProcess) {
    id = GetProcessId(info.hProcess);
    CloseHandle(info.hProcess);
  }
  return id;
}

std::optional<Text> Win32OpenFileDialog::ShowOpen(const Request& request) {
  std::wstring filter = Wide(request.filterDescription);
  filter.push_back(L'\0');
  filter += Wide(request.filterPattern);
  filter.push_back(L'\0');
  const bool hasFilter = !request.filterPattern.empty();

  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = Wide(request.fileName);
  if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
  const std::wstring title = Wide(request.title);
  const std::wstring initialDir = Wide(request.initialDir);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = hasFilter ? filter.c_str() : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The install step and the data placement read the current directory: the dialog must not move it.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  using Open = BOOL(WINAPI*)(OPENFILENAMEW*);
  using LastError = DWORD(WINAPI*)();
  const auto open = SystemFunction<Open>(L"comdlg32.dll", "GetOpenFileNameW");
  const auto lastError = SystemFunction<LastError>(L"comdlg32.dll", "CommDlgExtendedError");
  if (!open || !lastError) ThrowLastError();
  if (open(&ofn)) return FromWide(file.data());
  if (const DWORD error = lastError())
    throw Error(u"The Open dialog failed (error " + DecimalText(error) + u")");
  return std::nullopt;
}

namespace {

// Keys are 32-bit values in the core. A predefined root such as HKEY_LOCAL_MACHINE is a
// sign-extended 32-bit value on 64-bit Windows; opened keys are handles, which stay below 2^24.
HKEY ToHkey(uint32_t key) { return reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(key))); }

}  // namespace

void Win32Registry::Bind() {
  if (open_) return;
  open_ = SystemFunction<OpenFn>(L"advapi32.dll", "RegOpenKeyExA");
  enum_ = SystemFunction<EnumFn>(L"advapi32.dll", "RegEnumKeyExA");
  close_ = SystemFunction<CloseFn>(L"advapi32.dll", "RegCloseKey");
  if (!open_ || !enum_ || !close_) {
    open_ = nullptr;
    ThrowLastError();
  }
}

int32_t Win32Registry::RegOpenKeyExA(uint32_t key, const char* subKey, uint32_t options, uint32_t samDesired,
                                     uint32_t* result) {
  Bind();
  HKEY opened = nullptr;
  const LONG status = open_(ToHkey(key), subKey, options, samDesired, &opened);
  if (status == ERROR_SUCCESS) *result = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(opened));
  return status;
}

int32_t Win32Registry::RegEnumKeyExA(uint32_t key, int32_t index, char* name, uint32_t* nameLength,
                                     uint32_t reserved, char* className, uint32_t* classLength,
                                     RegFileTime* lastWriteTime) {
  Bind();
  DWORD nameLen = *nameLength;
  DWORD classLen = *classLength;
  FILETIME time{lastWriteTime->low, lastWriteTime->high};
  const LONG status = enum_(ToHkey(key), static_cast<DWORD>(index), name, &nameLen,
                            reinterpret_cast<LPDWORD>(static_cast<uintptr_t>(reserved)), className, &classLen, &time);
  *nameLength = nameLen;
  *classLength = classLen;
  *lastWriteTime = {time.dwLowDateTime, time.dwHighDateTime};
  return status;
}

int32_t Win32Registry::RegCloseKey(uint32_t key) {
  Bind();
  return close_(ToHkey(key));
}

std::string Win32AnsiCodePage::ToAnsi(const Text& text) {
  if (text.empty()) return {};
  const std::wstring wide = Wide(text);
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

Text Win32AnsiCodePage::FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), size);
  return FromWide(out);
}

void RestrictDllSearchToSystemFolder() {
  SetDllDirectoryW(L"");  // takes the current folder out of the search
  // Looked up, not imported: Windows 7 without update KB2533623 lacks it, and a program that
  // imports it would not start there at all. Without it, the libraries this program loads
  // later come by full path from the system folder all the same (LoadSystemLibrary).
  using SetDefault = BOOL(WINAPI*)(DWORD);
  if (auto setDefault = SystemFunction<SetDefault>(L"kernel32.dll", "SetDefaultDllDirectories"))
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
