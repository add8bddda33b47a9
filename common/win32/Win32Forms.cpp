#include "common/win32/Win32Forms.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "assets/resource.h"
#include "common/Error.h"
#include "common/PictureScaling.h"
#include "common/win32/Win32Platform.h"
#include "common/win32/Win32Text.h"

namespace {

constexpr wchar_t kFormClass[] = L"TallivantForm";
constexpr wchar_t kPictureClass[] = L"TallivantPicture";

struct GdiDeleter {
  void operator()(void* object) const {
    if (object) DeleteObject(static_cast<HGDIOBJ>(object));
  }
};
template <typename T>
using Gdi = std::unique_ptr<std::remove_pointer_t<T>, GdiDeleter>;

COLORREF ToColorref(DesignColour colour) {
  if (colour & kSystemColourFlag) return GetSysColor(static_cast<int>(colour & 0xFF));
  return colour & 0x00FFFFFF;
}

int ToPixels(double twips, int dpi) { return static_cast<int>(std::lround(TwipsToPixels(twips, dpi))); }

HBITMAP LoadBitmapResource(HINSTANCE instance, int id) {
  if (!id) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap) GetObjectW(bitmap, sizeof info, &info);
  return {info.bmWidth, info.bmHeight};
}

// A picture as the window draws it: a detailed part, drawn at its own size from the top-left
// corner, and a tile that repeats under it over the picture's whole extent. At 96 DPI the pictures
// are drawn as they ship: the large ones mostly repeat, so they ship as a part and a tile (the
// main window's tile is under 2 KB where its whole picture would be 860 KB). At any other DPI the
// whole picture is scaled once, into a part of its own with no tile.
struct Picture {
  Gdi<HBITMAP> part;
  Gdi<HBRUSH> tile;
  SIZE size{};
};

// Draws a picture from the top-left corner, never stretched; the rest shows the back colour.
void PaintPicture(HDC dc, const RECT& area, const Picture* shown, COLORREF back) {
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  if (!shown) return;
  const Picture& picture = *shown;
  if (picture.tile) {
    // The tiles are cut to repeat from the corner.
    const RECT extent{0, 0, picture.size.cx, picture.size.cy};
    SetBrushOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &extent, picture.tile.get());
  }
  if (!picture.part) return;
  const SIZE size = BitmapSize(picture.part.get());
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture.part.get());
  BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// A bitmap of 32-bit 0x00RRGGBB pixels, top row first, that the program reads and writes itself.
struct PixelBitmap {
  Gdi<HBITMAP> bitmap;
  uint32_t* bits = nullptr;
  std::span<uint32_t> Pixels(SIZE size) const { return {bits, static_cast<size_t>(size.cx) * size.cy}; }
};

PixelBitmap CreatePixelBitmap(SIZE size, PixelBitmapMaker make) {
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  PixelBitmap out;
  void* bits = nullptr;
  out.bitmap.reset(make(format, &bits));
  out.bits = out.bitmap ? static_cast<uint32_t*>(bits) : nullptr;
  return out;
}

// The whole picture, composed from its pieces as the window would paint it at 96 DPI, then
// scaled smoothly to the DPI. Composing first leaves no seam between the part and the tile. No
// picture stays none. Where the bitmaps cannot be made (no memory for them) the picture stays
// at its own size, as at 96 DPI: smaller than the text around it, but all there.
Picture ScaledPicture(Picture shipped, int dpi, PixelBitmapMaker make) {
  const SIZE size = shipped.size, scaledSize{ScaledPixels(size.cx, dpi), ScaledPixels(size.cy, dpi)};
  if (size.cx <= 0 || size.cy <= 0 || scaledSize.cx <= 0 || scaledSize.cy <= 0) return {};
  const PixelBitmap whole = CreatePixelBitmap(size, make);
  PixelBitmap scaled = CreatePixelBitmap(scaledSize, make);
  if (!whole.bits || !scaled.bits) return shipped;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, whole.bitmap.get());
  PaintPicture(dc, RECT{0, 0, size.cx, size.cy}, &shipped, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  GdiFlush();
  ScalePixels(whole.Pixels(size), size.cx, size.cy, scaled.Pixels(scaledSize), scaledSize.cx, scaledSize.cy);
  Picture picture;
  picture.part = std::move(scaled.bitmap);
  picture.size = scaledSize;
  return picture;
}

Picture LoadPicture(HINSTANCE instance, PictureId id, int dpi, PixelBitmapMaker make) {
  struct Pieces {
    int part, tile;
    SIZE size;  // of the whole picture; without a tile, the part's own
  };
  Pieces pieces{};
  switch (id) {
    case PictureId::MenuBackground:
      pieces = {IDB_MENU_BACKGROUND_LEFT, IDB_MENU_BACKGROUND_TILE, {MENU_BACKGROUND_WIDTH, MENU_BACKGROUND_HEIGHT}};
      break;
    case PictureId::Stripes:
      pieces = {0, IDB_STRIPES_TILE, {STRIPES_WIDTH, STRIPES_HEIGHT}};
      break;
    case PictureId::Logo:
      pieces = {IDB_LOGO, 0, {}};
      break;
    case PictureId::None:
      break;
  }
  Picture picture;
  picture.part.reset(LoadBitmapResource(instance, pieces.part));
  if (const Gdi<HBITMAP> tile{LoadBitmapResource(instance, pieces.tile)})
    picture.tile.reset(CreatePatternBrush(tile.get()));
  picture.size = pieces.tile ? pieces.size : BitmapSize(picture.part.get());
  return dpi == kDesignDpi ? std::move(picture) : ScaledPicture(std::move(picture), dpi, make);
}

// The picture box: a picture drawn at its own size; it takes the focus but draws no mark of it.
struct PictureBoxData {
  const Picture* picture = nullptr;
  COLORREF back = 0;
};

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = reinterpret_cast<PictureBoxData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT area;
      GetClientRect(hwnd, &area);
      if (data) PaintPicture(dc, area, data->picture, data->back);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT area;
      GetClientRect(hwnd, &area);
      if (data) PaintPicture(reinterpret_cast<HDC>(wParam), area, data->picture, data->back);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance, WNDPROC formProc) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = formProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The sizes that Windows asks for at the display's scaling; the icon holds an image of each,
  // so none is stretched.
  form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW picture{};
  picture.cbSize = sizeof picture;
  picture.lpfnWndProc = PictureProc;
  picture.hInstance = instance;
  picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  picture.lpszClassName = kPictureClass;
  RegisterClassExW(&picture);
}

class Win32FormPeer final : public FormPeer {
 public:
  Win32FormPeer(HINSTANCE instance, FormRuntime& runtime, Form& form, PixelBitmapMaker makeBitmap);
  ~Win32FormPeer() override;

  double OuterWidthTwips() const override;
  double OuterHeightTwips() const override;
  void Move(double leftTwips, double topTwips) override;
  void CaptionChanged() override;
  void ControlChanged(const Control& control) override;
  void Show() override;

  HWND Window() const { return hwnd_; }
  HWND ControlWindow(const Control& control) const;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  HFONT FontFor(const ControlDesign& design);
  void RebuildBackground();
  int IndexOf(HWND child) const;
  void FocusFirst();

  HINSTANCE instance_;
  FormRuntime& runtime_;
  Form& form_;
  int dpi_;
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<HWND> controls_;  // parallel to the form's controls
  std::vector<std::unique_ptr<PictureBoxData>> pictureBoxes_;
  Gdi<HFONT> defaultFont_;
  std::vector<Gdi<HFONT>> fonts_;
  Picture picture_;
  Picture logo_;
  Gdi<HBITMAP> background_;  // the client area as painted: back colour and picture
  SIZE backgroundSize_{};    // the client size it was built for
  Gdi<HBRUSH> backgroundBrush_;
  std::map<COLORREF, Gdi<HBRUSH>> solidBrushes_;
  HWND lastFocus_ = nullptr;
};

Win32FormPeer::Win32FormPeer(HINSTANCE instance, FormRuntime& runtime, Form& form, PixelBitmapMaker makeBitmap)
    : instance_(instance), runtime_(runtime), form_(form), dpi_(ScreenDpi()) {
  RegisterClasses(instance, Proc);
  const FormDesign& design = form.Design();

  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (design.border == BorderStyle::Sizable) style |= WS_THICKFRAME;
  if (design.border == BorderStyle::FixedDialog) exStyle |= WS_EX_DLGMODALFRAME;
  if (design.minButton) style |= WS_MINIMIZEBOX;
  if (design.maxButton) style |= WS_MAXIMIZEBOX;
  if (design.showInTaskbar) {
    exStyle |= WS_EX_APPWINDOW;
  } else {
    // An owned top-level window has no task-bar button; the owner itself is never shown.
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  }

  RECT outer{0, 0, ToPixels(design.clientWidth, dpi_), ToPixels(design.clientHeight, dpi_)};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  defaultFont_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  picture_ = LoadPicture(instance, design.picture, dpi_, makeBitmap);
  // Only a window with a picture box shows the logo; the main window has none.
  for (const ControlDesign& c : design.controls)
    if (c.picture == PictureId::Logo && !logo_.part) logo_ = LoadPicture(instance, PictureId::Logo, dpi_, makeBitmap);

  hwnd_ = CreateWindowExW(exStyle, kFormClass, Wide(form.Caption()).c_str(), style, ToPixels(design.left, dpi_),
                          ToPixels(design.top, dpi_), outer.right - outer.left, outer.bottom - outer.top, owner_,
                          nullptr, instance, this);
  if (!hwnd_)
    throw Error(u"The window " + Text(design.name) + u" could not be created: " + SystemMessage(GetLastError()));
  if (!background_) RebuildBackground();  // unless creation sent a WM_SIZE already
  CreateControls();
}

Win32FormPeer::~Win32FormPeer() {
  // The window may be destroyed from inside its own handler: detach first, so that the
  // messages of its destruction no longer reach this object.
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
    DestroyWindow(hwnd_);
  }
  if (owner_) DestroyWindow(owner_);
}

void Win32FormPeer::CreateControls() {
  auto& controls = form_.Controls();
  controls_.assign(controls.size(), nullptr);
  fonts_.resize(controls.size());

  // Z-order and tab order: the controls that take the focus, by tab index, above every label,
  // so a button lies in front of a label that overlaps it and Tab skips the labels. The labels
  // keep the design's order, front first, so a label's text shows over a label beneath it.
  // Each child is made beneath those made before it, so making them in this order is enough.
  std::vector<size_t> order(controls.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const auto& da = controls[a]->Design();
    const auto& db = controls[b]->Design();
    const bool la = da.kind == ControlKind::Label, lb = db.kind == ControlKind::Label;
    if (la != lb) return lb;
    return !la && da.tabIndex < db.tabIndex;
  });

  for (size_t index : order) {
    const Control& control = *controls[index];
    const ControlDesign& d = control.Design();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (control.Visible()) style |= WS_VISIBLE;
    if (!control.Enabled()) style |= WS_DISABLED;
    const wchar_t* cls = L"STATIC";
    int width = ToPixels(d.width, dpi_), height = ToPixels(d.height, dpi_);
    const Picture* boxPicture = nullptr;
    switch (d.kind) {
      case ControlKind::Button:
        cls = L"BUTTON";
        // BS_NOTIFY: the window hears when a button gains or loses the focus (the default button).
        style |= BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
        break;
      case ControlKind::Label:
        style |= SS_NOPREFIX | (d.alignment == Alignment::Centre ? SS_CENTER : SS_LEFT);
        break;
      case ControlKind::PictureBox: {
        cls = kPictureClass;
        style |= WS_TABSTOP;
        boxPicture = d.picture == PictureId::Logo ? &logo_ : nullptr;
        if (boxPicture && d.autoSize) {
          // The box follows its picture's size at any pixel density.
          width = boxPicture->size.cx;
          height = boxPicture->size.cy;
        }
        break;
      }
    }
    HWND child = CreateWindowExW(
        0, cls, Wide(control.Caption()).c_str(), style, ToPixels(d.left, dpi_), ToPixels(d.top, dpi_), width, height,
        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), instance_, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(d)), FALSE);
    if (d.kind == ControlKind::PictureBox) {
      auto data = std::make_unique<PictureBoxData>();
      data->picture = boxPicture;
      data->back = d.backColour ? ToColorref(*d.backColour) : GetSysColor(COLOR_BTNFACE);
      SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data.get()));
      pictureBoxes_.push_back(std::move(data));
    }
    controls_[index] = child;
  }
}

HFONT Win32FormPeer::FontFor(const ControlDesign& design) {
  if (!design.font.face) return defaultFont_.get();
  LOGFONTW font{};
  font.lfHeight = -static_cast<LONG>(std::lround(design.font.points * dpi_ / 72.0));
  font.lfWeight = design.font.weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = Wide(design.font.face);
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  auto& slot = fonts_[&design - form_.Design().controls.data()];
  slot.reset(CreateFontIndirectW(&font));
  return slot.get();
}

void Win32FormPeer::RebuildBackground() {
  RECT client;
  GetClientRect(hwnd_, &client);
  backgroundSize_ = {client.right, client.bottom};
  const int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
  const FormDesign& design = form_.Design();
  const COLORREF back = design.backColour ? ToColorref(*design.backColour) : GetSysColor(COLOR_BTNFACE);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  background_.reset(CreateCompatibleBitmap(screen, width, height));
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, background_.get());
  PaintPicture(dc, RECT{0, 0, width, height}, &picture_, back);
  SelectObject(dc, old);
  DeleteDC(dc);
  backgroundBrush_.reset(CreatePatternBrush(background_.get()));
}

int Win32FormPeer::IndexOf(HWND child) const {
  const auto it = std::find(controls_.begin(), controls_.end(), child);
  return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

HWND Win32FormPeer::ControlWindow(const Control& control) const {
  auto& controls = form_.Controls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].get() == &control) return controls_[i];
  return nullptr;
}

double Win32FormPeer::OuterWidthTwips() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return (r.right - r.left) * kTwipsPerInch / dpi_;
}

double Win32FormPeer::OuterHeightTwips() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return (r.bottom - r.top) * kTwipsPerInch / dpi_;
}

void Win32FormPeer::Move(double leftTwips, double topTwips) {
  SetWindowPos(hwnd_, nullptr, ToPixels(leftTwips, dpi_), ToPixels(topTwips, dpi_), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::CaptionChanged() { SetWindowTextW(hwnd_, Wide(form_.Caption()).c_str()); }

void Win32FormPeer::ControlChanged(const Control& control) {
  HWND child = ControlWindow(control);
  if (!child) return;
  const std::wstring caption = Wide(control.Caption());
  std::wstring current(static_cast<size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
  current.resize(static_cast<size_t>(GetWindowTextW(child, current.data(), static_cast<int>(current.size()))));
  if (current != caption) SetWindowTextW(child, caption.c_str());
  // A control that loses its focus by being disabled or hidden hands it on in tab order.
  if (GetFocus() == child && (!control.Enabled() || !control.Visible())) {
    HWND next = GetNextDlgTabItem(hwnd_, child, FALSE);
    SetFocus(next != child ? next : hwnd_);
  }
  if (IsWindowEnabled(child) != static_cast<BOOL>(control.Enabled())) EnableWindow(child, control.Enabled());
  const bool visible = (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible != control.Visible()) ShowWindow(child, control.Visible() ? SW_SHOWNA : SW_HIDE);
}

void Win32FormPeer::Show() {
  if (IsWindowVisible(hwnd_)) return;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  FocusFirst();
}

void Win32FormPeer::FocusFirst() {
  HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first) SetFocus(first);
}

LRESULT CALLBACK Win32FormPeer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* peer = static_cast<Win32FormPeer*>(create->lpCreateParams);
    peer->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return peer ? peer->Handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client;
      GetClientRect(hwnd_, &client);
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, background_.get());
      BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      return 1;
    }
    case WM_SIZE:
      // The first show sends one too, for the size the background was built for: build it once.
      // A minimised window's empty client area keeps the background for its return.
      if (wParam != SIZE_MINIMIZED && (LOWORD(lParam) != backgroundSize_.cx || HIWORD(lParam) != backgroundSize_.cy)) {
        RebuildBackground();
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND child = reinterpret_cast<HWND>(lParam);
      const int index = IndexOf(child);
      if (index < 0) break;
      const ControlDesign& d = form_.Controls()[index]->Design();
      SetTextColor(dc, d.foreColour ? ToColorref(*d.foreColour) : GetSysColor(COLOR_BTNTEXT));
      if (d.kind == ControlKind::Label && !d.transparent) {
        const COLORREF back = d.backColour ? ToColorref(*d.backColour) : GetSysColor(COLOR_BTNFACE);
        SetBkColor(dc, back);
        auto& brush = solidBrushes_[back];
        if (!brush) brush.reset(CreateSolidBrush(back));
        return reinterpret_cast<LRESULT>(brush.get());
      }
      // Transparent: the window's own background shows behind the text, the label's back
      // colour never does. The brush is the painted client area, aligned to the child.
      SetBkMode(dc, TRANSPARENT);
      RECT r;
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
      SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
      return reinterpret_cast<LRESULT>(backgroundBrush_.get());
    }
    case WM_COMMAND: {
      const int index = static_cast<int>(LOWORD(wParam)) - kFirstControlId;
      auto& controls = form_.Controls();
      const WORD code = HIWORD(wParam);
      // As in every Windows dialog, the push button with the focus shows as the default one, and
      // the dialog manager's Enter presses it. With the focus elsewhere no button is the default,
      // so Enter sends IDOK, which is no control's id here, and presses nothing.
      if ((code == BN_SETFOCUS || code == BN_KILLFOCUS) && lParam) {
        HWND button = reinterpret_cast<HWND>(lParam);
        const DWORD kept = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & 0xFFFF & ~BS_TYPEMASK;
        SendMessageW(button, BM_SETSTYLE, kept | (code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
        return 0;
      }
      if (code == BN_CLICKED && index >= 0 && index < static_cast<int>(controls.size())) {
        // The handler may unload this form: touch nothing of this object afterwards.
        runtime_.Click(*controls[index]);
      }
      return 0;
    }
    case DM_GETDEFID: {
      // The dialog manager asks for the default button when the focus moves by Tab and on
      // Enter: it is the push button with the focus, or none.
      HWND focus = GetFocus();
      const int index = IndexOf(focus);
      if (index >= 0 && form_.Controls()[index]->Design().kind == ControlKind::Button)
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      return 0;
    }
    case WM_CLOSE:
      runtime_.Unload(form_);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (!HIWORD(wParam)) {
        if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_))
          SetFocus(lastFocus_);
        else
          FocusFirst();
      }
      return 0;
    case WM_SETFOCUS:
      FocusFirst();
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool IsFormWindow(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return wcscmp(name, kFormClass) == 0;
}

Win32FormPeer* PeerOf(const Form& form) { return dynamic_cast<Win32FormPeer*>(form.Peer()); }

}  // namespace

HBITMAP MakePixelBitmap(const BITMAPINFO& format, void** bits) {
  return CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, bits, nullptr, 0);
}

Win32WindowFactory::Win32WindowFactory(HINSTANCE instance, FormRuntime& runtime, PixelBitmapMaker makeBitmap)
    : instance_(instance), runtime_(runtime), makeBitmap_(makeBitmap) {}

std::unique_ptr<FormPeer> Win32WindowFactory::Create(Form& form) {
  return std::make_unique<Win32FormPeer>(instance_, runtime_, form, makeBitmap_);
}

HWND FormWindow(const Form& form) {
  auto* peer = PeerOf(form);
  return peer ? peer->Window() : nullptr;
}

HWND ControlWindow(const Control& control) {
  auto* peer = PeerOf(control.Parent());
  return peer ? peer->ControlWindow(control) : nullptr;
}

void DispatchFormMessage(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IsFormWindow(root) && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchFormMessage(msg);
  return static_cast<int>(msg.wParam);
}
