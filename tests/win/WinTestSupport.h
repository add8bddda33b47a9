#pragma once
// What the Windows tests share: the program on real windows in this process, message pumping,
// keys as a user types them, and the message boxes read and closed from a second thread.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "common/win32/Win32Forms.h"
#include "common/win32/Win32Platform.h"
#include "common/win32/Win32Text.h"

// The program as WinMain starts it, on the real platform; or with a stand-in for the Open
// dialog, to give it paths that the real one cannot show, or for the bitmaps that the pictures
// are scaled in.
struct RealProgram {
  Win32Platform windows;
  Platform platform;
  Program program{platform, nullptr};
  Win32WindowFactory factory;
  bool quit = false;
  explicit RealProgram(OpenFileDialog* openDialog = nullptr, PixelBitmapMaker makeBitmap = MakePixelBitmap)
      : platform{windows.screen,   windows.clock,    windows.messages,
                 windows.files,    windows.programs, openDialog ? *openDialog : windows.openDialog,
                 windows.registry, windows.ansi},
        factory{GetModuleHandleW(nullptr), program.runtime, makeBitmap} {
    program.runtime.SetFactory(&factory);
    program.runtime.onEnd = [this] { quit = true; };
  }
};

// Pumps this thread's messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
void PumpFor(std::chrono::milliseconds time);

// Twips as whole pixels at the screen's DPI, as the windows are laid out.
int Pixels(double twips);

std::wstring WindowText(HWND hwnd);
std::wstring CurrentDirectory();
// Whether a push button shows as the window's default one.
bool ShowsAsDefault(HWND button);
// A path in the temporary folder for a test's own file or folder: "tallivant NAME".
std::wstring TempPath(const std::wstring& name);
RECT ClientRectOnScreen(HWND hwnd);

// Pixels as 0x00RRGGBB, top row first.
struct Pixels32 {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// A bitmap's pixels; none for no bitmap.
Pixels32 PixelsOf(HBITMAP bitmap);
// An area of the screen as drawn there.
Pixels32 ScreenPixels(const RECT& area);
// A window's client area as it paints it, asked for through WM_PRINTCLIENT.
Pixels32 PaintedClientArea(HWND window);
// The logo exactly as the program carries it: the test programs link the same resources.
Pixels32 ShippedLogo();

// Keys posted into the message queue, as the keyboard would deliver them.
void PostAltKey(HWND target, wchar_t letter);
void PostKey(HWND target, UINT virtualKey);

// Closes the message boxes titled "Tallivant 2.0" that appear while it lives, pressing OK on
// each, and keeps their texts and looks. A box of another title is never found, so a test that
// waits for it fails.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher();
  ~MessageBoxWatcher();
  std::vector<std::wstring> Texts();
  // Each box's buttons by their captions, and " icon" where it shows one: "[OK]" for a box with
  // one OK button and no icon.
  std::vector<std::wstring> Looks();

 private:
  static DWORD WINAPI Run(void* self);
  HANDLE thread_ = nullptr;
  HANDLE stop_ = nullptr;
  CRITICAL_SECTION lock_;
  std::vector<std::wstring> texts_;
  std::vector<std::wstring> looks_;
};
