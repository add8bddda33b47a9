/*
 * Supports the Windows tests: message pumping through DispatchFormMessage until a condition holds
 * or time runs out, pixel reads of bitmaps, screen areas and client areas as top-down 0x00RRGGBB
 * arrays via a 32-bit DIB, and posted keystrokes. MessageBoxWatcher runs a second thread that
 * finds each visible message box, records its prompt and looks under a critical section, then
 * presses OK. The thread starts in the constructor and stops when the destructor signals the event
 * and waits for it.
 */
#include "tests/win/WinTestSupport.h"

#include <cmath>
#include <thread>

#include "assets/resource.h"

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested again after the queue is drained, so messages that satisfy it return
  // true without the 10 ms wait. The result is false only when the deadline passes with the
  // condition still false.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchFormMessage(msg);
    if (condition()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  // The condition never holds, so this always pumps for the whole time.
  PumpUntil([] { return false; }, time);
}

int Pixels(double twips) { return static_cast<int>(std::lround(TwipsToPixels(twips, ScreenDpi()))); }

std::wstring WindowText(HWND hwnd) {
  // The extra character leaves room for the terminating null that GetWindowTextW writes. The
  // resize to the copied count drops it, so an empty title gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring CurrentDirectory() {
  std::wstring dir(MAX_PATH, L'\0');
  dir.resize(GetCurrentDirectoryW(MAX_PATH, dir.data()));
  return dir;
}

bool ShowsAsDefault(HWND button) { return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

std::wstring TempPath(const std::wstring& name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  return std::wstring(base) + L"tallivant " + name;
}

RECT ClientRectOnScreen(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

namespace {

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return format;
}

// Draws into a 32-bit DIB of the size and reads its pixels.
Pixels32 DrawnPixels(int width, int height, const std::function<void(HDC)>& draw) {
  Pixels32 out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  BITMAPINFO format = TopDown32(width, height);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, dib);
  draw(dc);
  // Batched GDI drawing must finish before the bits are read.
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  // The top byte is not a colour, so it is cleared for comparisons.
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = first[i] & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  return out;
}

}  // namespace

Pixels32 PixelsOf(HBITMAP bitmap) {
  Pixels32 out;
  if (!bitmap) return out;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  out.width = info.bmWidth;
  out.height = info.bmHeight;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  BITMAPINFO format = TopDown32(out.width, out.height);
  HDC screen = GetDC(nullptr);
  // GetDIBits converts the bitmap into the 32-bit top-down format, whatever depth it was made
  // with.
  GetDIBits(screen, bitmap, 0, out.height, out.pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  for (uint32_t& p : out.pixels) p &= 0xFFFFFF;
  return out;
}

Pixels32 ScreenPixels(const RECT& area) {
  return DrawnPixels(area.right - area.left, area.bottom - area.top, [&](HDC dc) {
    HDC screen = GetDC(nullptr);
    // This copies from the screen, so whatever covers the area is captured too.
    BitBlt(dc, 0, 0, area.right - area.left, area.bottom - area.top, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
  });
}

Pixels32 PaintedClientArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // The client rectangle starts at 0,0, so right and bottom are the width and height.
  return DrawnPixels(client.right, client.bottom, [&](HDC dc) {
    // PRF_ERASEBKGND has the window paint its background as well as its content.
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  });
}

Pixels32 ShippedLogo() {
  HBITMAP logo = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  Pixels32 out = PixelsOf(logo);
  if (logo) DeleteObject(logo);
  return out;
}

void PostAltKey(HWND target, wchar_t letter) {
  // Bit 29: the Alt key is down. A sent WM_SYSCHAR would skip the dialog manager.
  PostMessageW(target, WM_SYSCHAR, letter, static_cast<LPARAM>(1u << 29 | 1));
}

void PostKey(HWND target, UINT virtualKey) {
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
  // The lParam holds a repeat count of 1, and bits 30 and 31 set for a key that was down and is
  // now released.
  PostMessageW(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

MessageBoxWatcher::MessageBoxWatcher() {
  InitializeCriticalSection(&lock_);
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Run uses both the lock and the event, so the thread starts only after they exist.
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

MessageBoxWatcher::~MessageBoxWatcher() {
  SetEvent(stop_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(stop_);
  DeleteCriticalSection(&lock_);
}

std::vector<std::wstring> MessageBoxWatcher::Texts() {
  // The watcher thread appends concurrently, so the copy is taken under the lock.
  EnterCriticalSection(&lock_);
  auto copy = texts_;
  LeaveCriticalSection(&lock_);
  return copy;
}

std::vector<std::wstring> MessageBoxWatcher::Looks() {
  EnterCriticalSection(&lock_);
  auto copy = looks_;
  LeaveCriticalSection(&lock_);
  return copy;
}

namespace {

// A box's visible buttons and whether any of its statics holds an icon. A box without an icon
// still has the icon's static, empty.
std::wstring LooksOf(HWND box) {
  std::wstring buttons;
  bool icon = false;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    if (_wcsicmp(className, L"Button") == 0 && IsWindowVisible(child)) buttons += L"[" + WindowText(child) + L"]";
    if (_wcsicmp(className, L"Static") == 0 && SendMessageW(child, STM_GETICON, 0, 0)) icon = true;
  }
  // For example, "[OK][Cancel] icon".
  return icon ? buttons + L" icon" : buttons;
}

}  // namespace

DWORD WINAPI MessageBoxWatcher::Run(void* param) {
  auto* self = static_cast<MessageBoxWatcher*>(param);
  while (WaitForSingleObject(self->stop_, 20) == WAIT_TIMEOUT) {
    // "#32770" is the dialog class that message boxes use. The title must match exactly.
    HWND box = FindWindowW(L"#32770", L"Tallivant 2.0");
    if (!box || !IsWindowVisible(box)) continue;
    // The prompt is the static with id 0xFFFF.
    const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
    const std::wstring looks = LooksOf(box);
    EnterCriticalSection(&self->lock_);
    self->texts_.push_back(text);
    self->looks_.push_back(looks);
    LeaveCriticalSection(&self->lock_);
    // SendMessageW from this thread blocks until the box's own thread handles the command.
    SendMessageW(box, WM_COMMAND, IDOK, 0);
    // The wait lasts until the box is gone, so the same box is not recorded twice. It ends at once
    // if the stop event is set.
    while (IsWindow(box) && WaitForSingleObject(self->stop_, 10) == WAIT_TIMEOUT) {
    }
  }
  return 0;
}
