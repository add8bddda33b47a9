/*
 * Tests FormRuntime: a window is made through the factory, loaded hidden, then shown. A design's
 * state is restored on a later load, clicks reach only enabled controls, and the last unload ends
 * the program. Any error from loading, a handler or the window factory is shown in a message box
 * and ends the program with exit code 1. Probe records its Load and Unload calls and can cancel an
 * unload or fail in Load. The centring tests check the arithmetic and the order in which a form's
 * position is set.
 */
#include <gtest/gtest.h>

#include "common/Centring.h"
#include "common/Error.h"
#include "common/Form.h"
#include "tests/unit/Fakes.h"

namespace {

// Label1's design keeps it hidden, as the later-load test checks after making it visible.
const ControlDesign kControls[] = {
    {ControlKind::Button, u"Command1", u"&Go", 100, 100, 900, 300, 0},
    {ControlKind::Label, u"Label1", u"Hidden", 100, 500, 900, 300, 1, Alignment::Left, true, {}, {}, {}, false},
};
// Left 1000, Top 2000, client 4000 by 3000 twips; with the factory's 90 by 435 frame, the outer
// size is 4090 by 3435.
const FormDesign kDesign{u"Probe", u"Probe", 1000, 2000, 4000, 3000, BorderStyle::FixedSingle,
                         false, false, true, std::nullopt, PictureId::None, kControls};

struct Probe : Form {
  std::vector<std::string> events;
  int16_t cancelWith = 0;
  bool loadFails = false;
  Probe(FormRuntime& r) : Form(r, kDesign) {}
  void OnLoad() override {
    // "load-hidden" means Load ran with a window already made but not yet shown.
    events.push_back(Peer() && !static_cast<FakePeer*>(Peer())->shown ? "load-hidden" : "load");
    if (loadFails) throw Error(u"Overflow");
  }
  // Any nonzero cancelWith vetoes the unload.
  void OnUnload(int16_t& cancel) override {
    events.push_back("unload");
    cancel = cancelWith;
  }
};

struct FormRuntimeTest : testing::Test {
  FakeMessages messages;
  FakeWindowFactory factory;
  FormRuntime runtime{messages, &factory};
  int ends = 0;
  FormRuntimeTest() { runtime.onEnd = [this] { ++ends; }; }
};

}  // namespace

// Two forms, so the first unload does not end the program and only the second one does.
TEST_F(FormRuntimeTest, ShowLoadsHiddenFirstAndTheLastUnloadEndsTheProgram) {
  Probe a(runtime), b(runtime);
  a.Show();
  b.Show();
  EXPECT_EQ(a.events, std::vector<std::string>{"load-hidden"});
  EXPECT_TRUE(factory.peers[&a]->shown);
  a.Show();  // showing a shown window keeps it shown, with no second load
  EXPECT_EQ(a.events.size(), 1u);

  a.Unload();
  EXPECT_FALSE(a.Loaded());
  EXPECT_EQ(ends, 0);
  b.Unload();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(runtime.Ended());
  EXPECT_EQ(runtime.ExitCode(), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FormRuntimeTest, CancelFlagKeepsTheWindowLoaded) {
  Probe a(runtime);
  a.cancelWith = 1;
  a.Show();
  a.Unload();
  EXPECT_TRUE(a.Loaded());
  EXPECT_EQ(ends, 0);
}

TEST_F(FormRuntimeTest, ALaterLoadMakesTheWindowAnewFromItsDesign) {
  // keepAlive stays loaded so that unloading a does not end the program before a is shown again.
  Probe a(runtime), keepAlive(runtime);
  keepAlive.Show();
  a.Show();
  a.SetCaption(u"Changed");
  a.Find(u"Label1").SetVisible(true);
  a.Find(u"Command1").SetEnabled(false);
  a.Unload();
  a.Show();
  EXPECT_EQ(a.Caption(), u"Probe");
  EXPECT_FALSE(a.Find(u"Label1").Visible());
  EXPECT_TRUE(a.Find(u"Command1").Enabled());
}

TEST_F(FormRuntimeTest, ClickRunsTheHandlerOnlyOfAnEnabledControl) {
  Probe a(runtime);
  a.Show();
  int clicks = 0;
  auto& button = a.Find(u"Command1");
  button.Click = [&] { ++clicks; };
  runtime.Click(button);
  button.SetEnabled(false);
  runtime.Click(button);
  EXPECT_EQ(clicks, 1);
}

// a is never shown, so it is free to check that Show does nothing once the error has ended the
// program.
TEST_F(FormRuntimeTest, AnUntrappedErrorIsReportedAndEndsTheProgram) {
  Probe a(runtime), b(runtime);
  b.Show();
  auto& button = b.Find(u"Command1");
  button.Click = [] { throw Error(u"Path not found"); };
  runtime.Click(button);
  EXPECT_EQ(messages.shown, std::vector<Text>{u"Path not found"});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(runtime.ExitCode(), 1);
  EXPECT_FALSE(b.Loaded());
  a.Show();  // nothing loads once the program has ended
  EXPECT_FALSE(a.Loaded());
}

TEST_F(FormRuntimeTest, AnErrorInLoadIsReportedToo) {
  Probe a(runtime);
  a.loadFails = true;
  a.Show();
  EXPECT_EQ(messages.shown, std::vector<Text>{u"Overflow"});
  EXPECT_EQ(ends, 1);
}

TEST_F(FormRuntimeTest, AWindowThatCannotBeMadeIsReportedAndEndsTheProgram) {
  Probe a(runtime);
  factory.failure = u"The window Probe could not be created: Invalid window handle.";
  a.Show();
  EXPECT_EQ(messages.shown, std::vector<Text>{*factory.failure});
  EXPECT_TRUE(a.events.empty());  // no Load without a window
  EXPECT_FALSE(a.Loaded());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(runtime.ExitCode(), 1);
}

// The position is (screen - window) / 2 in float, e.g. (15360 - 14505) / 2 = 427.5, and (7200 -
// 9015) / 2 = -907.5.
TEST(Centring, KeepsHalfTwipsAndGoesNegativeOnASmallScreen) {
  const struct {
    float screen, window, position;
  } cases[] = {
      {15360, 14505, 427.5f},  // a difference of 855 twips
      {15360, 9015, 3172.5f},
      {11520, 5880, 2820.0f},
      {7200, 9015, -907.5f},  // a window wider than the screen
      {9015, 9015, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(CentredPosition(c.screen, c.window), c.position) << c.screen << " " << c.window;
}

// On a 9600 by 7200 screen, the outer 4090 by 3435 window gives Left 2755 and Top 1882.5. Each
// assignment moves the peer, so two moves are expected. Only one read of each screen dimension
// happens.
TEST_F(FormRuntimeTest, CentringSetsLeftBeforeReadingHeightsAndMovesTheRealWindow) {
  FakeScreen screen;
  screen.width = 9600;  // 640 pixels
  screen.height = 7200;
  Probe a(runtime);
  runtime.Load(a);
  CentreOnScreen(a, screen);
  EXPECT_EQ(a.Left(), (9600 - 4090) / 2.0);
  EXPECT_EQ(a.Top(), (7200 - 3435) / 2.0);
  const auto& moves = factory.peers[&a]->moves;
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], std::make_pair(2755.0, 2000.0));  // Left first, Top still the design value
  EXPECT_EQ(moves[1], std::make_pair(2755.0, 1882.5));
  EXPECT_EQ(screen.reads, 2);
}
