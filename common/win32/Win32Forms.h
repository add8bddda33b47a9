#pragma once
// Renders the form model as real windows: each form a top-level window, each control a real
// child window, so screen readers and UI automation see every text.
#include <windows.h>

#include "common/Form.h"

// Makes a bitmap that a window's pictures are composed and scaled in at a DPI other than 96, and
// gives its pixels: CreateDIBSection. Tests give one that fails, as it does when memory runs out.
using PixelBitmapMaker = HBITMAP (*)(const BITMAPINFO& format, void** bits);
HBITMAP MakePixelBitmap(const BITMAPINFO& format, void** bits);

class Win32WindowFactory : public WindowFactory {
 public:
  Win32WindowFactory(HINSTANCE instance, FormRuntime& runtime, PixelBitmapMaker makeBitmap = MakePixelBitmap);
  std::unique_ptr<FormPeer> Create(Form& form) override;

 private:
  HINSTANCE instance_;
  FormRuntime& runtime_;
  PixelBitmapMaker makeBitmap_;
};

// Control ids start above IDOK and IDCANCEL, which Enter and Esc send when no button is the
// default one.
inline constexpr int kFirstControlId = 3;

// The real windows behind a loaded form; null when it is not loaded.
HWND FormWindow(const Form& form);
HWND ControlWindow(const Control& control);

// Gives one message to the form it is for, through the dialog manager so that Tab and the
// access keys work, or dispatches it.
void DispatchFormMessage(MSG& msg);

// Runs the message loop until the program ends (the runtime's onEnd posts WM_QUIT).
int RunMessageLoop();
