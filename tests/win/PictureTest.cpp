// The windows' backgrounds as painted, against the whole pictures that assets/make_assets.py
// draws (the build writes them to full-pictures\ beside this program): the pictures ship in
// pieces, a part and a tile, and must still paint pixel for pixel the same, from the top-left
// corner, with the back colour beyond them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/win/WinTestSupport.h"

namespace {

// Pixels as 0x00RRGGBB, top row first.
struct Pixels32 {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return format;
}

Pixels32 ReadPictureFile(const std::wstring& path) {
  Pixels32 out;
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) return out;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  out.width = info.bmWidth;
  out.height = info.bmHeight;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  BITMAPINFO format = TopDown32(out.width, out.height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, out.height, out.pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return out;
}

// The client area as the window paints its background, asked for through WM_PRINTCLIENT.
Pixels32 PaintedClientArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Pixels32 out;
  out.width = client.right;
  out.height = client.bottom;
  BITMAPINFO format = TopDown32(out.width, out.height);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, dib);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  out.pixels.assign(first, first + static_cast<size_t>(out.width) * out.height);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  return out;
}

std::wstring FullPicture(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"full-pictures\\" + name;
}

uint32_t BackColour(const Form& form) {
  const auto& back = form.Design().backColour;
  const COLORREF c = back && !(*back & kSystemColourFlag) ? *back : GetSysColor(COLOR_BTNFACE);
  return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

struct PictureCase {
  const char* name;
  std::function<Form&(Program&)> form;
  const wchar_t* picture;
  bool beyondThePicture;  // the client area made larger than the picture
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class PaintedBackground : public testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(PaintedBackground, IsTheWholePictureFromTheCornerAndTheBackColourBeyond) {
  const PictureCase& c = GetParam();
  const Pixels32 picture = ReadPictureFile(FullPicture(c.picture));
  ASSERT_GT(picture.width, 0) << "no " << ToUtf8(FromWide(FullPicture(c.picture)));

  RealProgram real;
  Form& form = c.form(real.program);
  real.program.runtime.Show(form);
  HWND window = FormWindow(form);
  ASSERT_TRUE(window);
  if (c.beyondThePicture) {
    // The window rebuilds its background for its new size.
    RECT outer{0, 0, picture.width + 37, picture.height + 23};
    AdjustWindowRectEx(&outer, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PumpFor(std::chrono::milliseconds(50));

  const Pixels32 painted = PaintedClientArea(window);
  if (c.beyondThePicture) {
    ASSERT_GT(painted.width, picture.width);
    ASSERT_GT(painted.height, picture.height);
  }
  const uint32_t back = BackColour(form);
  int differing = 0;
  std::string first;
  for (int y = 0; y < painted.height; ++y)
    for (int x = 0; x < painted.width; ++x) {
      const uint32_t want = x < picture.width && y < picture.height ? picture.At(x, y) : back;
      if (painted.At(x, y) == want) continue;
      if (!differing++)
        first = "first at (" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(painted.At(x, y)) +
                ", want " + std::to_string(want);
    }
  EXPECT_EQ(differing, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PaintedBackground,
    testing::Values(PictureCase{"Menu", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", false},
                    PictureCase{"MenuLarger", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", true},
                    PictureCase{"msgfrm", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", false},
                    PictureCase{"msgfrmLarger", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", true},
                    PictureCase{"exitsetupLarger", [](Program& p) -> Form& { return p.exitsetup; }, L"stripes.bmp",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });
