// The program's start: the Windows side of the platform, the form runtime's real windows,
// and the message loop, around the portable Program.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "app/Program.h"
#include "common/win32/Win32Forms.h"
#include "common/win32/Win32Platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictDllSearchToSystemFolder();
  // The shell, which starts the installers, wants COM on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  Win32Platform windows;
  Program program(windows.platform, nullptr);
  Win32WindowFactory factory(instance, program.runtime);
  program.runtime.SetFactory(&factory);
  program.runtime.onEnd = [] { PostQuitMessage(0); };
  program.Start();
  const int code = RunMessageLoop();
  CoUninitialize();
  return code;
}
