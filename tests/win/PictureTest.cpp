// The windows' pictures as painted, against the whole pictures that assets/make_assets.py draws
// (the build writes them to full-pictures\ beside this program) and the logo as it ships. At 96
// DPI the pictures ship in pieces, a part and a tile, and must still paint pixel for pixel the
// same, from the top-left corner, with the back colour beyond them. At any other DPI they must
// cover the same area as at 96, scaled smoothly, with the back colour beyond. The windows' icons
// are the sizes that Windows asks for at the DPI. The tests run at 96 DPI here, and at 120, 144
// and 192 each in a process of its own (the Dpi tests at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "assets/resource.h"
#include "tests/win/WinTestSupport.h"

namespace {

Pixels32 ReadPictureFile(const std::wstring& path) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  Pixels32 out = PixelsOf(bitmap);
  if (bitmap) DeleteObject(bitmap);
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

// The DPI that this run of the tests is for: a child run started by the Dpi tests below is told
// its DPI; a run of its own is at 96, as the test prefix is set up.
int WantedDpi() {
  const char* dpi = std::getenv("TALLIVANT_TEST_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

struct PictureCase {
  const char* name;
  std::function<Form&(Program&)> form;
  const wchar_t* picture;
  bool beyondThePicture;  // the client area made larger than the picture
  bool noMemory = false;  // the bitmaps that the pictures are scaled in cannot be made
};

// CreateDIBSection when memory runs out.
HBITMAP NoMemory(const BITMAPINFO&, void**) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class PaintedPictures : public testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(PaintedPictures, AreTheWholePicturesFromTheCornerAtTheDpiAndTheBackColourBeyond) {
  const PictureCase& c = GetParam();
  ASSERT_EQ(ScreenDpi(), WantedDpi()) << "the screen is not at the DPI that this run is for";
  // Without the memory to scale them in, the pictures show at their own size, as at 96 DPI.
  const int dpi = c.noMemory ? 96 : ScreenDpi();
  const Pixels32 picture = ReadPictureFile(FullPicture(c.picture));
  ASSERT_GT(picture.width, 0) << "no " << ToUtf8(FromWide(FullPicture(c.picture)));
  const SIZE size = SizeAtDpi(picture, dpi);

  RealProgram real(nullptr, c.noMemory ? NoMemory : MakePixelBitmap);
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
    testing::Values(
        PictureCase{"Menu", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", false},
        PictureCase{"MenuLarger", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", true},
        PictureCase{"msgfrm", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", false},
        PictureCase{"msgfrmLarger", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", true},
        PictureCase{"exitsetupLarger", [](Program& p) -> Form& { return p.exitsetup; }, L"stripes.bmp", true},
        PictureCase{"MenuWithoutMemory", [](Program& p) -> Form& { return p.menu; }, L"menu_background.bmp", false,
                    true},
        PictureCase{"msgfrmWithoutMemory", [](Program& p) -> Form& { return p.msgfrm; }, L"stripes.bmp", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The size of an icon's image.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  BITMAP bitmap{};
  if (info.hbmColor) GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  const SIZE size{bitmap.bmWidth, bitmap.bmHeight};
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return size;
}

// The sizes of the images that the program's icon resource holds, as its directory gives them.
std::vector<SIZE> IconResourceSizes() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
  if (!found) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  const DWORD length = SizeofResource(nullptr, found);
  if (!bytes || length < 6) return {};
  // A directory of 6 bytes, then an entry of 14 bytes for each image; a width of 0 means 256.
  const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
  std::vector<SIZE> sizes;
  for (WORD i = 0; i < count && 6 + 14u * (i + 1) <= length; ++i) {
    const BYTE* entry = bytes + 6 + 14 * i;
    sizes.push_back({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256});
  }
  return sizes;
}

}  // namespace

// At every DPI the windows' icons are the sizes that Windows asks for there, each loaded from an
// image of exactly its size, never stretched from another.
TEST(Icons, AreTheSystemsSizesFromImagesOfTheirOwnSize) {
  const int dpi = ScreenDpi();
  ASSERT_EQ(dpi, WantedDpi()) << "the screen is not at the DPI that this run is for";
  RealProgram real;
  real.program.Start();
  HWND window = FormWindow(real.program.menu);
  ASSERT_TRUE(window);
  const SIZE large{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  const SIZE small{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  // The system's sizes grow with the DPI: 32 and 16 at 96.
  EXPECT_EQ(large.cx, MulDiv(32, dpi, 96));
  EXPECT_EQ(small.cx, MulDiv(16, dpi, 96));

  const std::vector<SIZE> images = IconResourceSizes();
  const struct {
    const char* which;
    int index;
    SIZE wanted;
  } icons[] = {{"large", GCLP_HICON, large}, {"small", GCLP_HICONSM, small}};
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.which);
    const SIZE size = IconSize(reinterpret_cast<HICON>(GetClassLongPtrW(window, icon.index)));
    EXPECT_EQ(size.cx, icon.wanted.cx);
    EXPECT_EQ(size.cy, icon.wanted.cy);
    EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                            [&](SIZE s) { return s.cx == icon.wanted.cx && s.cy == icon.wanted.cy; }))
        << "the icon holds no image of " << icon.wanted.cx << " x " << icon.wanted.cy;
  }
}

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

// The tests of this program but the DPI runs themselves: those that a child run must run.
int TestsOfAChildRun() {
  const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  int count = 0;
  for (int i = 0; i < tests.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *tests.GetTestSuite(i);
    if (std::string(suite.name()).rfind("Dpi/", 0) != 0) count += suite.total_test_count();
  }
  return count;
}

// How a child run went: its exit code, and how many tests its report says it ran.
struct ChildRun {
  DWORD code = static_cast<DWORD>(-1);
  int tests = -1;
};

// Runs every test above in a new process of this program, with its output here. A filter that
// matched nothing would run no test and still exit 0: the count in its report tells.
ChildRun RunTestsInChild(const std::wstring& report) {
  ChildRun run;
  DeleteFileW(report.c_str());
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=-Dpi/* \"--gtest_output=json:" + report + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return run;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The report's first count is the whole run's: {"tests": 7, "failures": 0, ...
  std::ifstream in(report.c_str());
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t at = text.find("\"tests\": ");
  if (at != std::string::npos) run.tests = std::atoi(text.c_str() + at + 9);
  in.close();
  DeleteFileW(report.c_str());
  return run;
}

class AtDisplayScaling : public testing::TestWithParam<int> {};

}  // namespace

// 125%, 150% and 200% display scaling: the same tests, in a process started at that DPI.
TEST_P(AtDisplayScaling, EveryWindowShowsItsPicturesAndIconsScaled) {
  const int dpi = GetParam();
  const DpiForNewProcesses setting(static_cast<DWORD>(dpi));
  SetEnvironmentVariableW(L"TALLIVANT_TEST_DPI", std::to_wstring(dpi).c_str());
  const ChildRun run = RunTestsInChild(TempPath(L"tests at " + std::to_wstring(dpi) + L" dpi.json"));
  SetEnvironmentVariableW(L"TALLIVANT_TEST_DPI", nullptr);
  EXPECT_EQ(run.code, 0u) << "the tests at " << dpi << " DPI failed; their output is above";
  EXPECT_EQ(run.tests, TestsOfAChildRun()) << "the run at " << dpi << " DPI did not run every test";
}

INSTANTIATE_TEST_SUITE_P(Dpi, AtDisplayScaling, testing::Values(120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param); });
