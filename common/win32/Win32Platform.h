#pragma once
// The platform services implemented with the Windows API.
#include <windows.h>

#include "common/Services.h"

// Dots per inch of the screen; the program is system-DPI aware, so one value serves all.
int ScreenDpi();

class Win32Screen : public Screen {
 public:
  double WidthTwips() const override;
  double HeightTwips() const override;
};

class Win32Clock : public Clock {
 public:
  int CurrentYear() const override;
};

class Win32MessageBoxes : public MessageBoxes {
 public:
  void Show(const Text& prompt) override;
};

class Win32FileSystem : public FileSystem {
 public:
  Text CurrentDirectory() override;
  Text FindFile(const Text& path) override;
  bool FolderExists(const Text& path) override;
  void ReplaceFileWithCopy(const Text& source, const Text& destination) override;
  void SetNormalAttributes(const Text& path) override;
};

class Win32ProgramStarter : public ProgramStarter {
 public:
  double Start(const Text& programPath) override;
};

class Win32OpenFileDialog : public OpenFileDialog {
 public:
  std::optional<Text> ShowOpen(const Request& request) override;
};

// The three registry functions, bound by name from advapi32.dll in the system folder.
class Win32Registry : public RegistryApi {
 public:
  int32_t RegOpenKeyExA(uint32_t key, const char* subKey, uint32_t options, uint32_t samDesired,
                        uint32_t* result) override;
  int32_t RegEnumKeyExA(uint32_t key, int32_t index, char* name, uint32_t* nameLength, uint32_t reserved,
                        char* className, uint32_t* classLength, RegFileTime* lastWriteTime) override;
  int32_t RegCloseKey(uint32_t key) override;

 private:
  void Bind();
  using OpenFn = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
  using EnumFn = LONG(WINAPI*)(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPSTR, LPDWORD, PFILETIME);
  using CloseFn = LONG(WINAPI*)(HKEY);
  OpenFn open_ = nullptr;
  EnumFn enum_ = nullptr;
  CloseFn close_ = nullptr;
};

class Win32AnsiCodePage : public AnsiCodePage {
 public:
  std::string ToAnsi(const Text& text) override;
  Text FromAnsi(std::string_view bytes) override;
};

struct Win32Platform {
  Win32Screen screen;
  Win32Clock clock;
  Win32MessageBoxes messages;
  Win32FileSystem files;
  Win32ProgramStarter programs;
  Win32OpenFileDialog openDialog;
  Win32Registry registry;
  Win32AnsiCodePage ansi;
  Platform platform{screen, clock, messages, files, programs, openDialog, registry, ansi};
};

// Loads a DLL from the system folder only, never from the program's or the current folder.
HMODULE LoadSystemLibrary(const wchar_t* name);
// A function of a system DLL, which is loaded on first use; null when it is not there.
void* SystemFunctionAddress(const wchar_t* library, const char* function);
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* function) {
  return reinterpret_cast<Function>(SystemFunctionAddress(library, function));
}

// Where the program starts: a distribution folder (a download, a shared drive) must not be
// able to plant a DLL, so only the system folder is searched for DLLs loaded later.
void RestrictDllSearchToSystemFolder();
