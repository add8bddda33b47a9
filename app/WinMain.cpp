// The program's start: the Windows side of the platform, the form runtime's real windows,
// and the message loop, around the portable Program.
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "app/Program.h"
#include "common/Error.h"
#include "common/win32/Win32Forms.h"
#include "common/win32/Win32Platform.h"
#include "common/win32/Win32Text.h"

namespace {

int Run(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  Win32Platform windows;
  Program program(windows.platform, nullptr);
  Win32WindowFactory factory(instance, program.runtime);
  program.runtime.SetFactory(&factory);
  program.runtime.onEnd = [&program] { PostQuitMessage(program.runtime.ExitCode()); };
  program.Start();
  return RunMessageLoop();
}

// What escaped everything else is still told in the program's own box, and the program ends
// with an error code rather than being aborted by the runtime.
void Report(const Text& text) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(kAppTitle).c_str(), MB_OK | MB_TASKMODAL);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictDllSearchToSystemFolder();
  try {
    return Run(instance);
  } catch (const Error& e) {
    Report(e.Description());
  } catch (const std::exception& e) {
    Report(FromUtf8(e.what()));
  } catch (...) {
    Report(u"An unexpected error ended the program.");
  }
  return 1;
}
