// The windows' pictures as painted, against the whole pictures that assets/make_assets.py draws
// (the build writes them to full-pictures\ beside this program) and the logo as it ships. At 96
// DPI the pictures ship in pieces, a part and a tile, and must still paint pixel for pixel the
// same, from the top-left corner, with the back colour beyond them. At a higher DPI they must
// cover the same area as at 96, scaled smoothly, with the back colour beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "assets/resource.h"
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
  GetDIBits(screen, bitmap, 0, out.height, out.pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return out;
}

Pixels32 ReadPictureFile(const std::wstring& path) {
  return PixelsOf(static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

// The logo exactly as the program carries it: this test program links the same resources.
Pixels32 ShippedLogo() {
  return PixelsOf(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// A window's client area as it paints it, asked for through WM_PRINTCLIENT.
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

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A picture's size at the DPI, as the text and the controls around it grow.
SIZE SizeAtDpi(const Pixels32& picture, int dpi) {
  return {static_cast<LONG>(std::lround(picture.width * dpi / 96.0)),
          static_cast<LONG>(std::lround(picture.height * dpi / 96.0))};
}

// The picture at another size, each new pixel the mean of the part of the picture that it covers:
// a smoothing of the test's own, to hold the program's against.
Pixels32 AreaScaled(const Pixels32& in, SIZE size) {
  const int width = size.cx, height = size.cy;
  // Per axis, the share of each source pixel in each new one.
  auto shares = [](int from, int to) {
    std::vector<std::vector<std::pair<int, double>>> out(to);
    for (int t = 0; t < to; ++t) {
      const double lo = static_cast<double>(t) * from / to, hi = static_cast<double>(t + 1) * from / to;
      for (int s = static_cast<int>(lo); s < hi && s < from; ++s)
        out[t].push_back({s, (std::min<double>(s + 1, hi) - std::max<double>(s, lo)) / (hi - lo)});
    }
    return out;
  };
  const auto across = shares(in.width, width), down = shares(in.height, height);
  std::vector<double> wide(static_cast<size_t>(width) * in.height * 3);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < width; ++x)
      for (const auto& [s, share] : across[x])
        for (int c = 0; c < 3; ++c)
          wide[(static_cast<size_t>(y) * width + x) * 3 + c] += share * Channel(in.At(s, y), 8 * c);
  Pixels32 out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (const auto& [s, share] : down[y]) sum += share * wide[(static_cast<size_t>(s) * width + x) * 3 + c];
        out.pixels[static_cast<size_t>(y) * width + x] |= static_cast<uint32_t>(std::lround(sum)) << (8 * c);
      }
  return out;
}

// How a painted area differs from the picture it should show.
struct Fit {
  int wrong = 0;  // pixels not what they may be
  std::string firstWrong;
  double worstBlock = 0;  // the largest difference of a block's mean colour, in levels
};

std::ostream& operator<<(std::ostream& out, const Fit& f) {
  return out << f.wrong << " pixels wrong" << f.firstWrong << "; worst block mean off by " << f.worstBlock;
}

// At 96 DPI the painted area must be the picture, pixel for pixel. At another DPI it must be the
// picture scaled smoothly, as any smooth scaling makes it:
// - each pixel a blend of the picture's own pixels about the place it scales back to, give or
//   take a few levels: no colour from elsewhere, such as a seam between pieces scaled apart, or
//   the back colour where the picture should be;
// - each block of about 4 x 4 of the picture's pixels of the same mean colour as the picture
//   there, give or take 24 levels: a picture left at its own size is some 60 off.
Fit Compare(const Pixels32& painted, const Pixels32& picture, int dpi) {
  Fit fit;
  const SIZE size = SizeAtDpi(picture, dpi);
  const int width = std::min<int>(painted.width, size.cx), height = std::min<int>(painted.height, size.cy);
  const int slack = dpi == 96 ? 0 : 6;
  const double ratio = 96.0 / dpi;
  auto around = [&](int at, int length) {
    if (dpi == 96) return std::pair{at, at};
    const double centre = (at + 0.5) * ratio - 0.5;
    return std::pair{std::max(0, static_cast<int>(std::floor(centre)) - 1),
                     std::min(length - 1, static_cast<int>(std::ceil(centre)) + 1)};
  };
  for (int y = 0; y < height; ++y) {
    const auto [top, bottom] = around(y, picture.height);
    for (int x = 0; x < width; ++x) {
      const auto [left, right] = around(x, picture.width);
      bool wrong = false;
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int sy = top; sy <= bottom; ++sy)
          for (int sx = left; sx <= right; ++sx) {
            lo = std::min(lo, Channel(picture.At(sx, sy), 8 * c));
            hi = std::max(hi, Channel(picture.At(sx, sy), 8 * c));
          }
        const int here = Channel(painted.At(x, y), 8 * c);
        wrong |= here < lo - slack || here > hi + slack;
      }
      if (wrong && !fit.wrong++)
        fit.firstWrong = ", the first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  if (dpi == 96) return fit;

  const Pixels32 smooth = AreaScaled(picture, size);
  const int block = static_cast<int>(std::lround(4 / ratio));
  // Whole blocks only: a sliver of a block at the edge of what is painted holds too few pixels.
  for (int top = 0; top + block <= height; top += block)
    for (int left = 0; left + block <= width; left += block) {
      const int bottom = top + block, right = left + block;
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) sum += Channel(painted.At(x, y), 8 * c) - Channel(smooth.At(x, y), 8 * c);
        fit.worstBlock = std::max(fit.worstBlock, std::abs(sum) / (block * block));
      }
    }
  return fit;
}

// Pixels of the painted area that are not the back colour, right of and below the picture.
int WrongBeyond(const Pixels32& painted, SIZE picture, uint32_t back) {
  int wrong = 0;
  for (int y = 0; y < painted.height; ++y)
    for (int x = 0; x < painted.width; ++x)
      if ((x >= picture.cx || y >= picture.cy) && painted.At(x, y) != back) ++wrong;
  return wrong;
}

std::wstring FullPicture(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"full-pictures\\" + name;
}

uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

uint32_t BackColour(const Form& form) {
  const auto& back = form.Design().backColour;
  return Rgb(back && !(*back & kSystemColourFlag) ? *back : GetSysColor(COLOR_BTNFACE));
}

// The DPI that this run of the tests is for: a child run started by DpiRuns below is told its DPI;
// a run of its own is at 96, as the test prefix is set up.
int WantedDpi() {
  const char* dpi = std::getenv("TALLIVANT_TEST_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

struct PictureCase {
  const char* name;
  std::function<Form&(Program&)> form;
  const wchar_t* picture;
  bool beyondThePicture;  // the client area made larger than the picture
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class PaintedPictures : public testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(PaintedPictures, AreTheWholePicturesFromTheCornerAtTheDpiAndTheBackColourBeyond) {
  const PictureCase& c = GetParam();
  const int dpi = ScreenDpi();
  ASSERT_EQ(dpi, WantedDpi()) << "the screen is not at the DPI that this run is for";
  const Pixels32 picture = ReadPictureFile(FullPicture(c.picture));
  ASSERT_GT(picture.width, 0) << "no " << ToUtf8(FromWide(FullPicture(c.picture)));
  const SIZE size = SizeAtDpi(picture, dpi);

  RealProgram real;
  Form& form = c.form(real.program);
  real.program.runtime.Show(form);
  HWND window = FormWindow(form);
  ASSERT_TRUE(window);
  if (c.beyondThePicture) {
    // The window rebuilds its background for its new size. Past the screen's size too: without
    // SWP_NOSENDCHANGING the default handling would keep the window within the screen.
    RECT outer{0, 0, size.cx + 37, size.cy + 23};
    AdjustWindowRectEx(&outer, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  }
  PumpFor(std::chrono::milliseconds(50));

  const Pixels32 painted = PaintedClientArea(window);
  if (c.beyondThePicture) {
    ASSERT_GT(painted.width, size.cx);
    ASSERT_GT(painted.height, size.cy);
  }
  const Fit background = Compare(painted, picture, dpi);
  EXPECT_EQ(background.wrong, 0) << "background: " << background;
  EXPECT_LT(background.worstBlock, 24) << "background: " << background;
  EXPECT_EQ(WrongBeyond(painted, size, BackColour(form)), 0);

  // The logo box takes the logo's size at the DPI and shows all of it.
  for (const auto& control : form.Controls()) {
    if (control->Design().picture != PictureId::Logo) continue;
    const Pixels32 logo = ShippedLogo();
    const Pixels32 box = PaintedClientArea(ControlWindow(*control));
    EXPECT_EQ(box.width, SizeAtDpi(logo, dpi).cx);
    EXPECT_EQ(box.height, SizeAtDpi(logo, dpi).cy);
    const Fit shown = Compare(box, logo, dpi);
    EXPECT_EQ(shown.wrong, 0) << "logo: " << shown;
    EXPECT_LT(shown.worstBlock, 24) << "logo: " << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PaintedPictures,
    testing::Values(PictureCase{"Menu", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", false},
                    PictureCase{"MenuLarger", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", true},
                    PictureCase{"msgfrm", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", false},
                    PictureCase{"msgfrmLarger", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", true},
                    PictureCase{"exitsetupLarger", [](Program& p) -> Form& { return p.exitsetup; }, L"stripes.bmp",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Wine gives a process the DPI that HKCU\Control Panel\Desktop\LogPixels holds when the process
// starts. Set for the processes started while it lives; the value before is put back after.
class DpiForNewProcesses {
 public:
  explicit DpiForNewProcesses(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof before_;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~DpiForNewProcesses() {
    if (had_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), sizeof before_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  DWORD before_ = 0;
  bool had_ = false;
};

// Runs the picture tests above in a new process of this program, with its output here.
DWORD RunPictureTestsInChild() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=Windows/PaintedPictures.*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return static_cast<DWORD>(-1);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

class AtDisplayScaling : public testing::TestWithParam<int> {};

}  // namespace

// 125%, 150% and 200% display scaling: the same picture tests, in a process started at that DPI.
TEST_P(AtDisplayScaling, EveryWindowShowsItsPicturesScaled) {
  const int dpi = GetParam();
  const DpiForNewProcesses setting(static_cast<DWORD>(dpi));
  SetEnvironmentVariableW(L"TALLIVANT_TEST_DPI", std::to_wstring(dpi).c_str());
  const DWORD code = RunPictureTestsInChild();
  SetEnvironmentVariableW(L"TALLIVANT_TEST_DPI", nullptr);
  EXPECT_EQ(code, 0u) << "the picture tests at " << dpi << " DPI failed; their output is above";
}

INSTANTIATE_TEST_SUITE_P(Dpi, AtDisplayScaling, testing::Values(120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param); });
