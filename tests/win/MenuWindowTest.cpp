// The main window as a user meets it: a real window under Windows (or Wine).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/win/WinTestSupport.h"

namespace {

// Each test starts its own program and keeps its main window; Of maps a menu control to its real
// child window so the checks can use plain Win32 calls.
struct MenuWindow : testing::Test {
  RealProgram real;
  Menu& menu = real.program.menu;
  HWND window = nullptr;

  void SetUp() override {
    real.program.Start();
    window = FormWindow(menu);
    ASSERT_TRUE(window);
    // Lets the messages queued by Start run, so focus and texts have settled before a test reads
    // them.
    PumpFor(std::chrono::milliseconds(50));
  }
  HWND Of(const Control& c) { return ControlWindow(c); }
};

}  // namespace

TEST_F(MenuWindow, OpensCentredAtItsDesignSizeWithAFixedFrame) {
  ASSERT_TRUE(IsWindowVisible(window));
  RECT outer;
  GetWindowRect(window, &outer);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // The one-pixel tolerance allows for an odd difference being halved: a 1920-pixel screen and a
  // 601-pixel window give 659.5, so 659 or 660 both pass.
  EXPECT_NEAR(outer.left, (screenWidth - width) / 2.0, 1.0);
  EXPECT_NEAR(outer.top, (screenHeight - height) / 2.0, 1.0);
  EXPECT_NE(outer.left, Pixels(1395));

  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Pixels(8925));
  EXPECT_EQ(client.bottom, Pixels(5445));

  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // Without a minimize or maximize box or a sizing frame, the user cannot change the window's
  // size, while the caption and system menu keep its Close item.
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);  // a task-bar button
}

TEST_F(MenuWindow, ShowsItsTextsInRealControls) {
  EXPECT_EQ(WindowText(window), L"Tallivant 2.0 Setup");
  const struct {
    Control& control;
    std::wstring text;
  } expected[] = {
      {menu.Command1, L"&Which version do I currently have installed"},
      {menu.Command2, L"Install version (&97)"},
      {menu.Command3, L"Install version (2000)"},
      {menu.Command4, L"&Exit setup"},
      {menu.Label2, L"Thank you for choosing Tallivant 2.0"},
      {menu.Label3, L"And again, we thank you for choosing Tallivant 2.0"},
      {menu.Label4, L"Welcome to Tallivant 2.0 setup"},
      {menu.Label1, Wide(InstructionText())},
  };
  // An ampersand in a text marks the letter that becomes that control's access key.
  for (const auto& e : expected) EXPECT_EQ(WindowText(Of(e.control)), e.text);

  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::wstring notice = WindowText(Of(menu.Label5));
  EXPECT_EQ(notice, Wide(NoticeText(now.wYear)));
  // The last seven characters are the three of " - " and the four digits of the year.
  EXPECT_EQ(notice.substr(notice.size() - 7), L" - " + std::to_wstring(now.wYear));

  wchar_t className[16];
  GetClassNameW(Of(menu.Label1), className, 16);
  // Label1 must be a real Static control and not drawn text.
  EXPECT_STREQ(className, L"Static");
}

TEST_F(MenuWindow, LabelsUseTheirDesignFonts) {
  const struct {
    Control& control;
    int weight;
    double points;
  } expected[] = {{menu.Label4, 700, 12}, {menu.Label1, 400, 8.25}, {menu.Label5, 700, 8.25}};
  for (const auto& e : expected) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Of(e.control), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfWeight, e.weight);
    // A negative lfHeight asks for a character height; at 96 dpi, 8.25 points give -lround(8.25 *
    // 96 / 72) = -11 and 12 points give -16.
    EXPECT_EQ(font.lfHeight, -std::lround(e.points * ScreenDpi() / 72.0));
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
  }
}

TEST_F(MenuWindow, FocusStartsOnTheFirstButtonAndTabSkipsEveryLabel) {
  EXPECT_EQ(GetFocus(), Of(menu.Command1));
  const HWND cycle[] = {Of(menu.Command2), Of(menu.Command3), Of(menu.Command4), Of(menu.Command1)};
  // Tab must move only among the four buttons and wrap from Command4 back to Command1, so no label
  // is a tab stop.
  for (HWND next : cycle) {
    PostKey(GetFocus(), VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == next; })) << WindowText(next);
  }
}

TEST(MenuKeys, EnterPressesTheFocusedButtonWhichShowsAsTheDefaultAndEscPressesNothing) {
  // In a folder with no installers, so each install button answers with a message of its own.
  const std::wstring previous = CurrentDirectory(), empty = TempPath(L"no installers");
  CreateDirectoryW(empty.c_str(), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryW(empty.c_str()));
  // The expected messages use the directory as the process reports it after the change.
  const std::wstring here = CurrentDirectory();
  const struct {
    int tabs;  // from Command1, where the focus starts
    std::wstring message;  // the start of the first message box; none: the program ends
  } cases[] = {
      {0, L"Preparing to setup \"Tallivant 2.0\" version "},
      {1, L"setup.exe was not found in " + here + L"\\v97\\"},
      {2, L"setup.exe was not found in " + here + L"\\v2000\\"},
      {3, L""},
  };
  // A fresh program and watcher per case keep the focus starting on Command1 and the box list
  // starting empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tabs);
    MessageBoxWatcher boxes;
    RealProgram real;
    real.program.Start();
    Menu& menu = real.program.menu;
    HWND buttons[] = {ControlWindow(menu.Command1), ControlWindow(menu.Command2), ControlWindow(menu.Command3),
                      ControlWindow(menu.Command4)};
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == buttons[0]; }));
    for (int i = 1; i <= c.tabs; ++i) {
      PostKey(GetFocus(), VK_TAB);
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() == buttons[i]; }));
    }
    // Only the focused button may look like the default button, and it is the one Enter presses.
    for (HWND button : buttons) EXPECT_EQ(ShowsAsDefault(button), button == buttons[c.tabs]) << WindowText(button);

    // Esc first: once the Enter after it has been handled, Esc has been too.
    PostKey(GetFocus(), VK_ESCAPE);
    PostKey(GetFocus(), VK_RETURN);
    if (c.message.empty()) {
      // Only the Exit case ends the program, and it must end with exit code 0.
      EXPECT_TRUE(PumpUntil([&] { return real.quit; }));
      EXPECT_EQ(real.program.runtime.ExitCode(), 0);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }));
      EXPECT_EQ(boxes.Texts()[0].substr(0, c.message.size()), c.message);
      EXPECT_EQ(boxes.Looks()[0], L"[OK]");  // one OK button, no icon
      // Had the Esc posted before Enter closed the window, quit would be set here.
      EXPECT_FALSE(real.quit);
    }
  }
  SetCurrentDirectoryW(previous.c_str());
  RemoveDirectoryW(empty.c_str());
}

TEST_F(MenuWindow, ButtonsLieInFrontOfTheLabels) {
  // Label3 reaches under nothing but Label1; still, every button stands above every label.
  int position = 0, lastButton = -1, firstLabel = 1000;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT walks downward, so a smaller position lies
  // further in front; Button, Button, Button, Button, Static gives lastButton 3 and firstLabel 4.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++position) {
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    if (wcscmp(className, L"Button") == 0) lastButton = position;
    if (wcscmp(className, L"Static") == 0) firstLabel = std::min(firstLabel, position);
  }
  EXPECT_LT(lastButton, firstLabel);
}

namespace {

// What the labels held when the main window first showed, taken by a hook in this thread.
RealProgram* placeholderProgram;
// Globals, because the hook callback receives no pointer of the test's own.
std::wstring label1AtShow, label5AtShow;

// A Win32 callback: CALLBACK, which a lambda cannot give on 32-bit Windows.
LRESULT CALLBACK TakeLabelsAtShow(int code, WPARAM wParam, LPARAM lParam) {
  // For a WH_CALLWNDPROC hook, lParam points to the message about to be sent.
  const auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
  Menu& menu = placeholderProgram->program.menu;
  // A nonzero wParam means the window is being shown, and the form's window is compared only once
  // it exists, since the hook also sees messages sent while it is being created.
  if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam && FormWindow(menu) &&
      message->hwnd == FormWindow(menu)) {
    label1AtShow = WindowText(ControlWindow(menu.Label1));
    label5AtShow = WindowText(ControlWindow(menu.Label5));
  }
  // The message goes on to any other hook unchanged.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST(MenuPlaceholders, NeverReachTheScreen) {
  // At the moment the window first shows, both labels already hold their real texts.
  RealProgram program;
  placeholderProgram = &program;
  // Hooked on this thread before Start, so the first show of the window, sent during Start, is
  // seen.
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, TakeLabelsAtShow, nullptr, GetCurrentThreadId());
  program.program.Start();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(label1AtShow, Wide(InstructionText()));
  // The design text "Label5" must already be replaced at the first show.
  EXPECT_NE(label5AtShow, L"Label5");
  EXPECT_EQ(label5AtShow.rfind(L"Copyright", 0), 0u);
}

TEST(MenuExit, EveryWayOutEndsTheProgramAtOnce) {
  const struct {
    const char* how;
    std::function<void(Menu&)> act;
  } ways[] = {
      {"Exit button", [](Menu& m) { SendMessageW(ControlWindow(m.Command4), BM_CLICK, 0, 0); }},
      {"Alt+E", [](Menu& m) { PostAltKey(FormWindow(m), L'e'); }},
      {"WM_CLOSE", [](Menu& m) { PostMessageW(FormWindow(m), WM_CLOSE, 0, 0); }},
      {"Alt+F4",
       [](Menu& m) {
         // Bit 29 of lParam says Alt was down; the low bits give a repeat count of 1.
         PostMessageW(FormWindow(m), WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1u << 29 | 1));
       }},
      {"system menu Close", [](Menu& m) { PostMessageW(FormWindow(m), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& way : ways) {
    MessageBoxWatcher boxes;
    RealProgram real;
    real.program.Start();
    HWND window = FormWindow(real.program.menu);
    ASSERT_TRUE(window);
    way.act(real.program.menu);
    // Every way must set the quit flag and destroy the window without showing any message box.
    EXPECT_TRUE(PumpUntil([&] { return real.quit; })) << way.how;
    EXPECT_FALSE(IsWindow(window)) << way.how;
    EXPECT_TRUE(boxes.Texts().empty()) << way.how;  // no question asked
  }
}
