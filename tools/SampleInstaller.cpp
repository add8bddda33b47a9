// Stands in for an edition's installer, in the sample distribution folder and in the tests.
// It appends one line (UTF-8) to "installer-ran.txt" beside itself: its own path and how it was asked
// to show its window. Unless TALLIVANT_SAMPLE_QUIET is set it also says what it is.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[32768] = {};
  GetModuleFileNameW(nullptr, path, 32768);
  std::wstring self = path;
  const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

  // UTF-8, so that the marker reads as plain text anywhere.
  const std::wstring wide = self + L"|show=" + std::to_wstring(show) + L"\r\n";
  std::string line(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), line.data(),
                      static_cast<int>(line.size()), nullptr, nullptr);
  HANDLE marker = CreateFileW((folder + L"installer-ran.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(marker, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(marker);
  }
  if (!GetEnvironmentVariableW(L"TALLIVANT_SAMPLE_QUIET", nullptr, 0))
    MessageBoxW(nullptr, (L"This sample stands in for the edition's installer in\n" + folder).c_str(),
                L"Sample installer", MB_OK);
  return 0;
}
