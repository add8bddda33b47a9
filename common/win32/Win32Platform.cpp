#include "common/win32/Win32Platform.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "common/Error.h"
#include "common/Form.h"
#include "common/win32/Win32Text.h"

namespace {

[[noreturn]] void ThrowLastError() { throw Error(SystemMessage(GetLastError())); }

}  // namespace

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
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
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

void Win32FileSystem::ReplaceFileWithCopy(const Text& source, const Text& destination) {
  // The copy goes to a temporary file beside the target and replaces it by a rename, so a
  // copy that fails midway (full disk, locked or read-only target) leaves the target whole.
  const std::wstring target = Wide(destination);
  const auto slash = target.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
  wchar_t temporary[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folder.c_str(), L"tav", 0, temporary)) ThrowLastError();
  DWORD error = ERROR_SUCCESS;
  if (!CopyFileW(Wide(source).c_str(), temporary, FALSE) ||
      !MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error == ERROR_SUCCESS) return;
  SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temporary);
  throw Error(SystemMessage(error));
}

void Win32FileSystem::SetNormalAttributes(const Text& path) {
  if (!SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL)) ThrowLastError();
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
  if (!ShellExecuteExW(&info)) ThrowLastError();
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
  if (GetOpenFileNameW(&ofn)) return FromWide(file.data());
  if (const DWORD error = CommDlgExtendedError())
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
  HMODULE advapi = LoadLibraryExW(L"advapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!advapi) ThrowLastError();
  open_ = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "RegOpenKeyExA")));
  enum_ = reinterpret_cast<EnumFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "RegEnumKeyExA")));
  close_ = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "RegCloseKey")));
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
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
