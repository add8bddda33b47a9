/*
 * Tests the Program's windows with a FakePlatform and a FakeWindowFactory. Start loads only the
 * menu. runtime.Show loads a form and runtime.Click presses a control. runtime.onEnd counts how
 * often the program ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/Program.h"
#include "tests/unit/Fakes.h"

namespace {

// Members start in declaration order, so fake and factory exist before program takes them. The
// constructor runs Start for every test.
struct WindowsTest : testing::Test {
  FakePlatform fake;
  FakeWindowFactory factory;
  Program program{fake.platform, &factory};
  WindowsTest() { program.Start(); }
};

// The close button of each of the two windows.
const std::function<Control&(Program&)> kCloseButtons[] = {
    [](Program& p) -> Control& { return p.msgfrm.Command2; },
    [](Program& p) -> Control& { return p.exitsetup.Command1; },
};

}  // namespace

TEST_F(WindowsTest, NothingLoadsEitherWindowAtStart) {
  EXPECT_TRUE(program.menu.Loaded());
  EXPECT_FALSE(program.msgfrm.Loaded());
  EXPECT_FALSE(program.exitsetup.Loaded());
}

TEST_F(WindowsTest, BothLoadCentredInTheirDesignState) {
  program.runtime.Show(program.msgfrm);
  program.runtime.Show(program.exitsetup);
  for (const Form* form : {static_cast<const Form*>(&program.msgfrm), static_cast<const Form*>(&program.exitsetup)}) {
    SCOPED_TRACE(ToUtf8(form->Design().name));
    // Outer size 7245 + 90 by 1290 + 435 on a 15360 x 11520 screen: odd differences keep their half twip.
    EXPECT_EQ(form->Left(), 4012.5);
    // Left is (15360 − 7335) / 2 = 4012.5, and Top is (11520 − 1725) / 2 = 4897.5.
    EXPECT_EQ(form->Top(), 4897.5);
    EXPECT_TRUE(factory.peers[form]->shown);
  }

  const msgfrm& m = program.msgfrm;
  EXPECT_EQ(m.Caption(), u"Tallivant 2.0 Setup");
  EXPECT_EQ(m.msglbl.Caption(), u"Label1");
  EXPECT_TRUE(m.msglbl.Visible());
  EXPECT_FALSE(m.Label1.Visible());
  EXPECT_FALSE(m.Label2.Visible());
  EXPECT_TRUE(m.Command1.Enabled());
  EXPECT_TRUE(m.Command2.Enabled());

  const exitsetup& e = program.exitsetup;
  EXPECT_EQ(e.Caption(), u"Setup Complete");
  EXPECT_TRUE(e.Label1.Visible());
  EXPECT_TRUE(e.Label2.Visible());
  // The two windows say the same two lines.
  EXPECT_EQ(e.Label1.Caption(), m.Label1.Caption());
  EXPECT_EQ(e.Label2.Caption(), m.Label2.Caption());
  // Neither window may show a message box while it loads.
  EXPECT_TRUE(fake.messages.shown.empty());
}

// Builds a program for each close button so each case starts fresh, and hooks onEnd before Start.
TEST(Windows, CloseUnloadsAndOnlyTheLastWindowEndsTheProgram) {
  for (const auto& closeOf : kCloseButtons) {
    FakePlatform fake;
    FakeWindowFactory factory;
    Program program{fake.platform, &factory};
    int ends = 0;
    program.runtime.onEnd = [&] { ++ends; };
    program.Start();
    Control& close = closeOf(program);
    Form& form = close.Parent();
    SCOPED_TRACE(ToUtf8(form.Design().name));

    program.runtime.Show(form);
    program.runtime.Click(close);
    EXPECT_FALSE(form.Loaded());
    EXPECT_TRUE(program.menu.Loaded());
    // The menu is still loaded, so closing this form must not end the program.
    EXPECT_EQ(ends, 0);

    program.runtime.Show(form);
    program.runtime.Click(program.menu.Command4);
    // Command4 alone does not end the program while the form is loaded; closing the form
    // afterwards ends it exactly once.
    EXPECT_EQ(ends, 0);
    program.runtime.Click(close);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(fake.messages.shown.empty());
  }
}
