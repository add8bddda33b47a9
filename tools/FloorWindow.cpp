// The floor of the start-up benchmark: a bare window program with the launcher's kind of
// manifest (common controls 6, DPI-aware, asInvoker) and a window of the main window's size at
// the screen's DPI (8925 x 5445 twips, 595 x 363 px at 96), so that at any DPI the launcher is
// held against a window as large as its own.
// Nothing a Windows program can start faster than this, with that manifest, is worth chasing.
// Like every program whose manifest names common controls 6, it loads them: without that the
// dependency would cost the floor nothing, and the floor would not be the launcher's kind.
#include <windows.h>

#include <commctrl.h>

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = Proc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = L"FloorWindow";
  RegisterClassExW(&cls);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Rounded as the launcher rounds its sizes.
  RECT outer{0, 0, MulDiv(8925, dpi, 1440), MulDiv(5445, dpi, 1440)};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, cls.lpszClassName, L"Floor", style, 93, 153, outer.right - outer.left,
                              outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
